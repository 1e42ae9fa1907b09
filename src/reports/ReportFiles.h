#pragma once

#include <QSaveFile>
#include <QString>
#include <functional>

class TLogStore;
struct TQso;

// The QSOs a report carries, in log order: those without a time or a frequency are left out.
void ForEachReportedQso(const TLogStore &log, const std::function<void(const TQso &)> &write);

// The report file of a station: program folder + call + ".cbr". Characters that a file name
// cannot hold ("/" of a portable call, and any other separator or control character) become "_",
// so the file always lands inside the program folder.
QString ReportFileName(const QString &programFolder, const QString &call, const QString &extension);

// Writes a text file line by line: UTF-8 without a byte-order mark, CR LF after every line,
// overwriting an existing file. The text goes to a temporary file beside it that takes the name
// only in Close(), when it is whole: a failure (a full disk, a killed program) leaves the file that
// was there before, never a cut one under the real name. Throws TKordvexError with the system's
// message on a failure.
class TReportWriter
{
public:
    explicit TReportWriter(const QString &fileName);

    void Line(const QString &text);
    void Close();

private:
    [[noreturn]] void Fail() const;

    QSaveFile m_file;
};
