#pragma once

#include <QWidget>

class QToolButton;

// A pair of arrow buttons that step a position between a lowest and a highest value, without a
// box of their own: the window shows what the position means.
class TUpDown : public QWidget
{
    Q_OBJECT

public:
    TUpDown(int min, int max, QWidget *parent = nullptr);

    int Position() const { return m_position; }
    // Kept within the range; emits nothing.
    void SetPosition(int position);

    QToolButton *DownButton() const { return m_down; }
    QToolButton *UpButton() const { return m_up; }

signals:
    // An arrow moved the position.
    void Clicked(int position);

private:
    void Step(int delta);

    int m_min, m_max;
    int m_position;
    QToolButton *m_down;
    QToolButton *m_up;
};
