#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TLogBook;
struct TLogChange;
struct TQso;

// The picture in the gutter of a log line.
enum class TLogMark : qint8 {
    None = -1,
    Multi = 0,  // the QSO brought a multiplier
    Bonus = 1,  // a bonus
    Both = 2,   // both
    Repeat = 3, // the QSO repeats an earlier one and counts nothing
};
TLogMark MarkOf(const TQso &qso, bool repeat = false);

// The lines of the log view: line n shows the QSO at position n, as text without marks and with at
// most one mark picture. They follow every change of the log book, so that inserted and deleted
// lines move the later lines and their marks with them, and QSOs scored again show their points.
class TLogLines : public QObject
{
    Q_OBJECT

public:
    explicit TLogLines(const TLogBook &log, QObject *parent = nullptr);

    // Rebuilds every line from the log book.
    void LoadLogView();

    int Count() const { return int(m_lines.size()); }
    // Line numbers start at 1; outside 1..Count() the text is empty and there is no mark.
    QString Text(int line) const;
    TLogMark Mark(int line) const;

    // The line last clicked, drawn apart from the others; 0 for none.
    int SelectedLine() const { return m_selected; }
    void SelectLine(int line);

signals:
    void Reloaded();
    void LineAppended(int line); // the new last line
    void LineInserted(int line); // the lines from there on moved down by one
    void LineChanged(int line);
    void LineRemoved(int line); // the lines below moved up by one
    void SelectionChanged(int previous, int current);

private:
    struct TLine
    {
        QString text;
        TLogMark mark = TLogMark::None;
    };
    static TLine LineOf(const TQso &qso, bool repeat);
    void LogChanged(const TLogChange &change);

    const TLogBook &m_log;
    QList<TLine> m_lines; // line n at index n - 1
    int m_selected = 0;
};
