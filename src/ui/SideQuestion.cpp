#include "SideQuestion.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>

bool TSideQuestions::ConfirmOkCancel(Kind kind, const QString &text, Default button)
{
    return Ask(kind, text, QMessageBox::Ok, QMessageBox::Cancel, button);
}

bool TSideQuestions::ConfirmYesCancel(Kind kind, const QString &text, Default button)
{
    return Ask(kind, text, QMessageBox::Yes, QMessageBox::Cancel, button);
}

bool TSideQuestions::ConfirmYesNo(Kind kind, const QString &text, Default button)
{
    return Ask(kind, text, QMessageBox::Yes, QMessageBox::No, button);
}

bool TSideQuestions::Ask(Kind kind, const QString &text, int yes, int no, Default button)
{
    const QMessageBox::Icon icon = kind == Kind::Error      ? QMessageBox::Critical
                                   : kind == Kind::Warning  ? QMessageBox::Warning
                                   : kind == Kind::Question ? QMessageBox::Question
                                   : kind == Kind::Plain    ? QMessageBox::NoIcon
                                                            : QMessageBox::Information;
    const auto yesButton = QMessageBox::StandardButton(yes);
    const auto noButton = QMessageBox::StandardButton(no);
    QPointer<QMessageBox> box =
        new QMessageBox(icon, QStringLiteral("KORDVEX"), text, yesButton | noButton, m_owner);
    box->setObjectName(QStringLiteral("SideQuestion"));
    box->setWindowModality(Qt::NonModal);
    // Shown without taking the keyboard from the window the operator types in.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setDefaultButton(button == Default::Cancel ? noButton : yesButton);
    box->setEscapeButton(noButton);
    if (m_owner)
        box->move(m_owner->mapToGlobal(QPoint(20, 20)));
    QEventLoop wait;
    QObject::connect(box, &QMessageBox::finished, &wait, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &wait, &QEventLoop::quit);
    box->show();
    wait.exec();
    if (!box)
        return false; // its window went away: nothing was agreed
    const bool agreed = box->clickedButton() == box->button(yesButton);
    box->deleteLater();
    return agreed;
}
