#pragma once

#include <QPlainTextEdit>

class TLogLines;

// The read-only text of the log view: one line per QSO, with a gutter of line numbers and mark
// pictures, and the selected line in yellow on black. It mirrors a TLogLines line by line.
class TLogMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TLogMemo(const TLogLines &lines, QWidget *parent = nullptr);

    // The line of the caret, 1 for an empty view.
    int CaretLine() const;
    // Puts the caret at the end of the text and scrolls there.
    void CaretToEnd();

    int GutterWidth() const;
    QWidget *Gutter() const { return m_gutter; }

signals:
    // The operator put the caret on a line: a mouse click, or the arrow and page keys.
    void Clicked();
    // The keys of the log view's commands on the caret's line: Insert adds a QSO before it, Enter
    // edits it, Delete deletes it.
    void AddRequested();
    void EditRequested();
    void DeleteRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TLogGutter;
    void PaintGutter(QPaintEvent *event);
    void UpdateGutterWidth();
    void UpdateGutter(const QRect &rect, int dy);
    void Reload();
    void InsertLine(int line);
    void ChangeLine(int line);
    void RemoveLine(int line);
    void ShowSelection();

    const TLogLines &m_lines;
    QWidget *m_gutter;
};

// Picture 0 (multiplier), 1 (bonus), 2 (both) or 3 (repeat) of the gutter marks, drawn at run time.
QPixmap LogMarkPicture(int picture);
