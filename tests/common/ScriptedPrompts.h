#pragma once

#include "Prompts.h"

#include <QList>
#include <QStringList>

// Answers the program's questions from a script and records every text it was shown.
class TScriptedPrompts : public TPrompts
{
public:
    struct Shown
    {
        QString kind; // "inform", "okcancel", "yescancel", "yesno", "ask", "file"
        QString text;
        bool cancelByDefault = false; // a question whose default button is Cancel
    };

    QList<Shown> shown;
    QList<bool> confirmAnswers; // taken in order; an empty script answers Cancel
    QStringList textAnswers;    // for AskText; empty script cancels
    QStringList fileAnswers;    // for ChooseOpenFile; empty script chooses nothing

    QStringList Texts() const;

    void Inform(const QString &text) override;
    bool ConfirmOkCancel(Kind kind, const QString &text, Default button) override;
    bool ConfirmYesCancel(Kind kind, const QString &text, Default button) override;
    bool ConfirmYesNo(Kind kind, const QString &text, Default button) override;
    std::optional<QString> AskText(const QString &title, const QString &label,
                                   const QString &initial) override;
    QString ChooseOpenFile(const QString &folder, const QString &filter) override;

private:
    bool NextConfirm();
};
