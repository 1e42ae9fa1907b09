#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

constexpr int Side = 24;

void DrawFile(QPainter &p)
{
    p.setBrush(QColor(0xF0, 0xC0, 0x40));
    p.drawRect(3, 7, 18, 13);
    p.drawRect(3, 4, 8, 4);
}

void DrawSetup(QPainter &p)
{
    p.setBrush(QColor(0x80, 0x80, 0x90));
    QPainterPath gear;
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        gear.addEllipse(QPointF(12 + 8 * qCos(angle), 12 + 8 * qSin(angle)), 2.5, 2.5);
    }
    gear.addEllipse(QPointF(12, 12), 7, 7);
    p.drawPath(gear.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 12), 3, 3);
}

void DrawBoard(QPainter &p)
{
    p.setBrush(QColor(0x20, 0x60, 0x20));
    p.drawRect(2, 4, 20, 16);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(5, 9, 19, 9);
    p.drawLine(5, 13, 19, 13);
    p.drawLine(5, 17, 14, 17);
}

void DrawCluster(QPainter &p)
{
    p.setPen(QPen(QColor(0x30, 0x30, 0xA0), 2));
    p.drawLine(12, 6, 12, 22);
    p.drawLine(12, 22, 7, 22);
    p.drawLine(12, 22, 17, 22);
    p.drawArc(QRect(6, 0, 12, 12), 30 * 16, 120 * 16);
    p.drawArc(QRect(2, -4, 20, 20), 40 * 16, 100 * 16);
}

void DrawGrayLine(QPainter &p)
{
    p.setBrush(QColor(0x60, 0xA0, 0xF0));
    p.drawEllipse(2, 2, 20, 20);
    p.setBrush(QColor(0x30, 0x30, 0x40));
    p.drawChord(QRect(2, 2, 20, 20), 90 * 16, 180 * 16);
}

} // namespace

QIcon ToolIcon(TToolPicture picture)
{
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    switch (picture) {
    case TToolPicture::File:
        DrawFile(painter);
        break;
    case TToolPicture::Setup:
        DrawSetup(painter);
        break;
    case TToolPicture::Board:
        DrawBoard(painter);
        break;
    case TToolPicture::Cluster:
        DrawCluster(painter);
        break;
    case TToolPicture::GrayLine:
        DrawGrayLine(painter);
        break;
    }
    return QIcon(pixmap);
}
