#pragma once

#include <QDialog>

class QListWidget;
class TOperatorRegister;

// A small list of the operator register to pick a call from.
class TFormSelCall : public QDialog
{
    Q_OBJECT

public:
    explicit TFormSelCall(const TOperatorRegister &operators, QWidget *parent = nullptr);

    // Shows the list modally; the chosen call, or an empty text when there is none to choose.
    QString Choose();

    void btOkClick();

private:
    const TOperatorRegister &m_operators;
    QListWidget *m_list;
    QString m_result;
};
