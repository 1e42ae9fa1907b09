#include "UpDown.h"

#include <QBoxLayout>
#include <QToolButton>
#include <algorithm>

TUpDown::TUpDown(Qt::Orientation orientation, int minimum, int maximum, bool wrap, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_wrap(wrap)
    , m_position(minimum)
    , m_next(new QToolButton(this))
    , m_previous(new QToolButton(this))
{
    const bool vertical = orientation == Qt::Vertical;
    m_next->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    m_previous->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
    // The arrows never take the focus from the boxes the operator types in.
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton *button : {m_next, m_previous}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        button->setFixedSize(vertical ? QSize(18, 14) : QSize(16, 22));
        button->setIconSize(QSize(8, 8));
    }
    connect(m_next, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { Step(-1); });

    auto *layout =
        new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (vertical) {
        layout->addWidget(m_next);
        layout->addWidget(m_previous);
    } else {
        layout->addWidget(m_previous);
        layout->addWidget(m_next);
    }
}

void TUpDown::SetPosition(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
}

void TUpDown::Step(int delta)
{
    int position = m_position + delta;
    if (m_wrap) {
        if (position > m_maximum)
            position = m_minimum;
        else if (position < m_minimum)
            position = m_maximum;
    }
    SetPosition(position);
    emit Clicked();
}
