#include "LogMemo.h"

#include "LogLines.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

class TLogGutter : public QWidget
{
public:
    explicit TLogGutter(TLogMemo *memo)
        : QWidget(memo)
        , m_memo(memo)
    {
        setObjectName(QStringLiteral("LogGutter"));
    }
    QSize sizeHint() const override { return {m_memo->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *event) override { m_memo->PaintGutter(event); }

private:
    TLogMemo *m_memo;
};

namespace {

constexpr int MinimumGutterWidth = 48;
constexpr int MarkSide = 12;
constexpr int GutterMargin = 3;
constexpr int NumberDigits = 4;
// The longest line a QSO can give: date and time 16, frequency 6, mode 4, call and both exchanges
// 16 each, points 5 and multiplier plus bonus 6, and 8 separators.
constexpr int WidestLineCharacters = 92;

} // namespace

QPixmap LogMarkPicture(int picture)
{
    QPixmap pixmap(MarkSide, MarkSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor multi(0xD0, 0x20, 0x20);
    const QColor bonus(0x20, 0x60, 0xD0);
    const QRectF disc(1, 1, MarkSide - 2, MarkSide - 2);
    switch (picture) {
    case 0: // multiplier: a red disc
        p.setBrush(multi);
        p.drawEllipse(disc);
        break;
    case 1: // bonus: a blue diamond
        p.setBrush(bonus);
        p.drawPolygon(QPolygonF{{MarkSide / 2.0, 0.5},
                                {MarkSide - 0.5, MarkSide / 2.0},
                                {MarkSide / 2.0, MarkSide - 0.5},
                                {0.5, MarkSide / 2.0}});
        break;
    case 3: { // repeat: a grey ring crossed out
        QPen pen(QColor(0x80, 0x80, 0x80), 1.6);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
        p.drawLine(QPointF(3, 3), QPointF(MarkSide - 3, MarkSide - 3));
        break;
    }
    default: // both: a disc, red on the left and blue on the right
        p.setBrush(multi);
        p.drawChord(disc, 90 * 16, 180 * 16);
        p.setBrush(bonus);
        p.drawChord(disc, -90 * 16, 180 * 16);
        break;
    }
    return pixmap;
}

TLogMemo::TLogMemo(const TLogLines &lines, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_lines(lines)
    , m_gutter(new TLogGutter(this))
{
    setObjectName(QStringLiteral("LogMemo"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    setFont(font);
    // Every line whole, without a scroll bar across the only line of a short log.
    setMinimumWidth(
        GutterWidth() +
        fontMetrics().horizontalAdvance(QString(WidestLineCharacters, QLatin1Char('W'))) +
        2 * (frameWidth() + int(document()->documentMargin())) +
        verticalScrollBar()->sizeHint().width());

    connect(this, &QPlainTextEdit::blockCountChanged, this, &TLogMemo::UpdateGutterWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &TLogMemo::UpdateGutter);
    connect(&lines, &TLogLines::Reloaded, this, &TLogMemo::Reload);
    connect(&lines, &TLogLines::LineAppended, this, &TLogMemo::InsertLine);
    connect(&lines, &TLogLines::LineInserted, this, &TLogMemo::InsertLine);
    connect(&lines, &TLogLines::LineChanged, this, &TLogMemo::ChangeLine);
    connect(&lines, &TLogLines::LineRemoved, this, &TLogMemo::RemoveLine);
    connect(&lines, &TLogLines::SelectionChanged, this, &TLogMemo::ShowSelection);
    // The text starts right of the gutter from the first line on: the block count does not change
    // (and tells nothing) while the log holds one QSO or none.
    UpdateGutterWidth();
    Reload();
}

int TLogMemo::CaretLine() const
{
    return textCursor().blockNumber() + 1;
}

void TLogMemo::CaretToEnd()
{
    // The start of the last line: the caret at its end would scroll the view sideways, cutting
    // off the date of every line.
    moveCursor(QTextCursor::End);
    moveCursor(QTextCursor::StartOfBlock);
    ensureCursorVisible();
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

int TLogMemo::GutterWidth() const
{
    const int digits = qMax(NumberDigits, int(QString::number(blockCount()).size()));
    const int width = GutterMargin + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits +
                      GutterMargin + MarkSide + GutterMargin;
    return qMax(MinimumGutterWidth, width);
}

void TLogMemo::UpdateGutterWidth()
{
    setViewportMargins(GutterWidth(), 0, 0, 0);
}

void TLogMemo::UpdateGutter(const QRect &rect, int dy)
{
    if (dy != 0)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

void TLogMemo::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_gutter->setGeometry(QRect(area.left(), area.top(), GutterWidth(), area.height()));
}

void TLogMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Insert:
            return emit AddRequested();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return emit EditRequested();
        case Qt::Key_Delete:
            return emit DeleteRequested();
        default:
            break;
        }
    }
    const int line = CaretLine();
    QPlainTextEdit::keyPressEvent(event);
    if (CaretLine() != line)
        emit Clicked();
}

void TLogMemo::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    emit Clicked();
}

void TLogMemo::PaintGutter(QPaintEvent *event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const int numbersWidth = GutterWidth() - MarkSide - 2 * GutterMargin;
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top()) {
            const int line = block.blockNumber() + 1;
            painter.drawText(0, top, numbersWidth, height, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(line));
            const TLogMark mark = m_lines.Mark(line);
            if (mark != TLogMark::None)
                painter.drawPixmap(numbersWidth + GutterMargin, top + (height - MarkSide) / 2,
                                   LogMarkPicture(int(mark)));
        }
        block = block.next();
        top += height;
    }
}

void TLogMemo::Reload()
{
    QStringList texts;
    texts.reserve(m_lines.Count());
    for (int line = 1; line <= m_lines.Count(); ++line)
        texts << m_lines.Text(line);
    setPlainText(texts.join(QLatin1Char('\n')));
    ShowSelection();
}

// The document holds one line per QSO; an empty log leaves it one empty block.

void TLogMemo::InsertLine(int line)
{
    const QString text = m_lines.Text(line);
    const int before = m_lines.Count() - 1;
    QTextCursor cursor(document());
    if (before == 0) {
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    } else if (line > before) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(text);
    } else {
        cursor.setPosition(document()->findBlockByNumber(line - 1).position());
        cursor.insertText(text);
        cursor.insertBlock();
    }
    ShowSelection();
}

void TLogMemo::ChangeLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(m_lines.Text(line));
    m_gutter->update();
}

void TLogMemo::RemoveLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    QTextCursor cursor(document());
    if (m_lines.Count() == 0) {
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else if (block.next().isValid()) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        // The last line takes the line break before it.
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    ShowSelection();
}

void TLogMemo::ShowSelection()
{
    QList<QTextEdit::ExtraSelection> selections;
    const int line = m_lines.SelectedLine();
    if (line >= 1 && line <= m_lines.Count()) {
        QTextEdit::ExtraSelection selected;
        selected.cursor = QTextCursor(document()->findBlockByNumber(line - 1));
        selected.format.setBackground(Qt::black);
        selected.format.setForeground(QColor(255, 255, 0));
        selected.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections << selected;
        // The caret stays on the highlighted line, so that the keys act on the line that is seen
        // (an insertion before the caret would otherwise push it one line down).
        if (CaretLine() != line) {
            QTextCursor caret(document()->findBlockByNumber(line - 1));
            setTextCursor(caret);
        }
    }
    setExtraSelections(selections);
    m_gutter->update();
}
