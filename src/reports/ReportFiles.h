#pragma once

#include "Qso.h"

#include <QList>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <functional>

class QThread;

class TLogStore;

// The QSOs a report carries, in log order: those without a time or a frequency are left out.
// Every QSO counts, whatever its position: 65535 means "the last" or "append" on the wire only.
void ForEachReportedQso(const QList<TQso> &qsos, const std::function<void(const TQso &)> &write);
// Every QSO of the store, in log order. Throws TStoreError when the log cannot be read whole.
QList<TQso> StoredQsos(const TLogStore &log);

// What report names and headers show for a call or contest that was never set.
inline const QString UnsetSettingText = QStringLiteral("{}");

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

// Writes reports one after the other on a thread of its own, from a copy of the log taken when
// asked, so that the windows never wait for the disk. What a write ended with comes back on the
// thread that made the worker. The destructor waits for the writes already asked for.
class TReportWorker : public QObject
{
    Q_OBJECT

public:
    explicit TReportWorker(QObject *parent = nullptr);
    ~TReportWorker() override;

    // write runs on the worker's thread and throws TKordvexError on a failure; done then gets
    // the error text (empty: written), on this object's thread.
    void Run(std::function<void()> write, std::function<void(const QString &error)> done = {});
    // The same for a report of these QSOs, the log as it is now. The worker's own copy of them is
    // made at once on a thread of its own, not when the write's turn comes: until then the log's
    // list would be shared, and the next QSO logged would copy the whole log on the window thread.
    void Run(QList<TQso> qsos, std::function<void(const QList<TQso> &qsos)> write,
             std::function<void(const QString &error)> done = {});
    // Writes asked for and not yet ended.
    int Pending() const { return m_pending; }
    // Waits until every write asked for has ended (their done is still to come).
    void WaitIdle();

private:
    QThread *m_thread;
    QObject *m_runner; // lives on m_thread
    int m_pending = 0;
};
