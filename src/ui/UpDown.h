#pragma once

#include <QWidget>

class QToolButton;

// A pair of arrow buttons that step a position within a range, with or without wrapping round,
// and report every click. Vertical: the upper arrow steps up; horizontal: the right arrow does.
class TUpDown : public QWidget
{
    Q_OBJECT

public:
    TUpDown(Qt::Orientation orientation, int minimum, int maximum, bool wrap,
            QWidget *parent = nullptr);

    int Position() const { return m_position; }
    void SetPosition(int position); // kept within the range

    QToolButton *NextButton() const { return m_next; }
    QToolButton *PreviousButton() const { return m_previous; }

signals:
    // An arrow was clicked; the position has already moved (when it could).
    void Clicked();

private:
    void Step(int delta);

    int m_minimum, m_maximum;
    bool m_wrap;
    int m_position;
    QToolButton *m_next;
    QToolButton *m_previous;
};
