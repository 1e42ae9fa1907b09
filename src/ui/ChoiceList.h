#pragma once

#include <QKeyEvent>
#include <QListWidget>
#include <functional>

// A list whose line is chosen with Enter as with a double-click: the row goes to choose.
class TChoiceList : public QListWidget
{
public:
    explicit TChoiceList(std::function<void(int row)> choose, QWidget *parent = nullptr)
        : QListWidget(parent)
        , m_choose(std::move(choose))
    {
        connect(this, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem *item) { m_choose(row(item)); });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentRow() >= 0) {
            m_choose(currentRow());
            return;
        }
        QListWidget::keyPressEvent(event);
    }

private:
    std::function<void(int row)> m_choose;
};
