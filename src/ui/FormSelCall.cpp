#include "FormSelCall.h"

#include "FormState.h"
#include "OperatorRegister.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormSelCall::TFormSelCall(const TOperatorRegister &operators, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_operators(operators)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("FormSelCall"));
    setWindowTitle(tr("Select CALL"));
    m_list->setObjectName(QStringLiteral("lb"));
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    connect(ok, &QPushButton::clicked, this, &TFormSelCall::btOkClick);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFormSelCall::btOkClick);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(ok);
    resize(260, 320);
    FormState::CentreOnScreen(*this);
}

QString TFormSelCall::Choose()
{
    m_result.clear();
    QStringList lines;
    m_operators.ListOperators(lines);
    if (lines.isEmpty())
        return {};
    m_list->clear();
    m_list->addItems(lines);
    m_list->setCurrentRow(0);
    exec();
    return m_result;
}

void TFormSelCall::btOkClick()
{
    // With nothing selected the picker answers no call.
    const QListWidgetItem *item = m_list->currentItem();
    m_result = item ? item->text().section(QLatin1Char(','), 0, 0) : QString();
    accept();
}
