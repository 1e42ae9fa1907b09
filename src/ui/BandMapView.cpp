/*
 * Draws one band of SpotBands as a vertical scale, with each mark's call to the right of it and a
 * line joining the call to its frequency. Layout fills m_rects through YOf, which depends on the
 * widget's height and font, so SetBand and resizeEvent both redo the layout. paintEvent and
 * mouseDoubleClickEvent then read m_rects by the same index as m_marks.
 */
#include "BandMapView.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Margin = 8;
constexpr int ScaleX = 62; // the scale's line; frequencies to its left, calls to its right

} // namespace

TBandMapView::TBandMapView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BandMap"));
    setMinimumSize(170, 240);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

QColor TBandMapView::WorthColour(TRules::TWorth worth)
{
    switch (worth) {
    case TRules::TWorth::NewMulti:
        return QColor(200, 0, 0);
    case TRules::TWorth::NewQso:
        return QColor(0, 0, 160);
    case TRules::TWorth::Repeat:
        break;
    }
    return QColor(150, 150, 150);
}

void TBandMapView::SetBand(int band, const QList<TMark> &marks)
{
    // An out-of-range index goes to the nearest band, so -1 becomes 0.
    m_band = std::clamp(band, 0, int(SpotBands.size()) - 1);
    m_marks = marks;
    Layout();
    update();
}

int TBandMapView::YOf(int freq) const
{
    const TSpotBand &band = SpotBands[size_t(m_band)];
    // Example: a height of 400 and a line of 16 give top 16 and bottom 384, so a frequency halfway
    // through the band lands at 200. Frequencies outside the band stay at the top or the bottom.
    const int top = Margin + fontMetrics().height() / 2;
    const int bottom = height() - Margin - fontMetrics().height() / 2;
    const double share = double(freq - band.from) / double(band.to - band.from);
    return top + int(std::clamp(share, 0.0, 1.0) * (bottom - top));
}

void TBandMapView::Layout()
{
    m_rects.clear();
    const int line = fontMetrics().height();
    int next = 0;
    for (const TMark &mark : m_marks) {
        // Calls are placed in list order, never above the previous call's bottom. With a line of
        // 16, a call at 100 takes 100 to 115, so a call wanted at 105 goes to 116.
        const int y = std::max(YOf(mark.spot.freq) - line / 2, next);
        const QRect rect(ScaleX + 14, y, fontMetrics().horizontalAdvance(mark.spot.call) + 4, line);
        m_rects << rect;
        next = rect.bottom() + 1;
    }
}

QRect TBandMapView::MarkRect(int i) const
{
    return i >= 0 && i < m_rects.size() ? m_rects[i] : QRect();
}

void TBandMapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void TBandMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TSpotBand &band = SpotBands[size_t(m_band)];
    painter.setPen(Qt::black);
    painter.drawLine(ScaleX, YOf(band.from), ScaleX, YOf(band.to));
    // Labels far enough apart to be read (1, 2, 5, 10 ... kHz), a tick between two labels.
    const int line = fontMetrics().height();
    const double pixelsPerUnit = double(YOf(band.to) - YOf(band.from)) / (band.to - band.from);
    int step = 10;
    for (const int candidate : {10, 20, 50, 100, 200, 500, 1000, 2000, 5000}) {
        step = candidate;
        // Example: 1.84 pixels per unit and a line of 16 need 40 pixels, so 10 and 20 fail and 50
        // is chosen. When no candidate is wide enough, the step stays at 5000.
        if (candidate * pixelsPerUnit >= 2.5 * line)
            break;
    }
    // Ticks start at band.from rounded up to a multiple of half a step, so 1001 with a step of 50
    // gives 1025.
    for (int f = (band.from + step / 2 - 1) / (step / 2) * (step / 2); f <= band.to;
         f += step / 2) {
        const int y = YOf(f);
        const bool label = f % step == 0;
        painter.drawLine(ScaleX - (label ? 6 : 3), y, ScaleX, y);
        if (label)
            painter.drawText(QRect(0, y - line / 2, ScaleX - 8, line),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(f / 10));
    }
    for (qsizetype i = 0; i < m_marks.size() && i < m_rects.size(); ++i) {
        const QColor colour = WorthColour(m_marks[i].worth);
        painter.setPen(colour);
        const QRect &rect = m_rects[i];
        painter.drawLine(ScaleX, YOf(m_marks[i].spot.freq), rect.left() - 2, rect.center().y());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, m_marks[i].spot.call);
    }
}

void TBandMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first rectangle holding the point wins, and a click on no call goes on to QWidget.
    for (qsizetype i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(event->position().toPoint())) {
            emit SpotChosen(m_marks[i].spot.call, m_marks[i].spot.freq);
            return;
        }
    QWidget::mouseDoubleClickEvent(event);
}
