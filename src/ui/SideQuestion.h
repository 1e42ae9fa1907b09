#pragma once

#include "Prompts.h"

#include <QPointer>

class QWidget;

// Questions that come from the network while the operator is logging (the logs differ, a peer
// offers its log). They are asked in a box beside the entry window that does not take the
// keyboard: the operator goes on typing QSOs and answers with the mouse (or by clicking into the
// box first) when there is a moment. The caller waits for the answer as for any question, while
// the windows, the network and the timers go on. Messages, texts and files go to the ordinary
// prompts.
class TSideQuestions : public TPrompts
{
public:
    TSideQuestions(TPrompts &ordinary, QWidget *owner)
        : m_ordinary(ordinary)
        , m_owner(owner)
    {}

    void Inform(const QString &text) override { m_ordinary.Inform(text); }
    bool ConfirmOkCancel(Kind kind, const QString &text, Default button) override;
    bool ConfirmYesCancel(Kind kind, const QString &text, Default button) override;
    bool ConfirmYesNo(Kind kind, const QString &text, Default button) override;
    std::optional<QString> AskText(const QString &title, const QString &label,
                                   const QString &initial) override
    {
        return m_ordinary.AskText(title, label, initial);
    }
    QString ChooseOpenFile(const QString &folder, const QString &filter) override
    {
        return m_ordinary.ChooseOpenFile(folder, filter);
    }

private:
    bool Ask(Kind kind, const QString &text, int yes, int no, Default button);

    TPrompts &m_ordinary;
    QPointer<QWidget> m_owner;
};
