#include "ScriptedPrompts.h"

QStringList TScriptedPrompts::Texts() const
{
    QStringList texts;
    for (const Shown &s : shown)
        texts << s.text;
    return texts;
}

void TScriptedPrompts::Inform(const QString &text)
{
    shown.append({QStringLiteral("inform"), text});
}

bool TScriptedPrompts::NextConfirm()
{
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

bool TScriptedPrompts::ConfirmOkCancel(Kind, const QString &text, Default button)
{
    shown.append({QStringLiteral("okcancel"), text, button == Default::Cancel});
    return NextConfirm();
}

bool TScriptedPrompts::ConfirmYesCancel(Kind, const QString &text, Default button)
{
    shown.append({QStringLiteral("yescancel"), text, button == Default::Cancel});
    return NextConfirm();
}

bool TScriptedPrompts::ConfirmYesNo(Kind, const QString &text, Default button)
{
    shown.append({QStringLiteral("yesno"), text, button == Default::Cancel});
    return NextConfirm();
}

std::optional<QString> TScriptedPrompts::AskText(const QString &, const QString &label,
                                                 const QString &)
{
    shown.append({QStringLiteral("ask"), label});
    if (textAnswers.isEmpty())
        return std::nullopt;
    return textAnswers.takeFirst();
}

QString TScriptedPrompts::ChooseOpenFile(const QString &folder, const QString &)
{
    shown.append({QStringLiteral("file"), folder});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}
