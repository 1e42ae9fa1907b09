#include "UpDown.h"

#include <QHBoxLayout>
#include <QToolButton>

TUpDown::TUpDown(int min, int max, QWidget *parent)
    : QWidget(parent)
    , m_min(min)
    , m_max(max)
    , m_position(min)
    , m_down(new QToolButton(this))
    , m_up(new QToolButton(this))
{
    m_down->setArrowType(Qt::LeftArrow);
    m_up->setArrowType(Qt::RightArrow);
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setObjectName(QStringLiteral("up"));
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(m_up, &QToolButton::clicked, this, [this] { Step(+1); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_down);
    layout->addWidget(m_up);
}

void TUpDown::SetPosition(int position)
{
    m_position = qBound(m_min, position, m_max);
}

void TUpDown::Step(int delta)
{
    // The arrows stop at the ends.
    const int next = qBound(m_min, m_position + delta, m_max);
    if (next == m_position)
        return;
    m_position = next;
    emit Clicked(m_position);
}
