/*
 * Answers the TPrompts questions with Qt's modal message boxes, text input dialog and file dialog,
 * each opened over the widget given at construction, or as a top-level window when there is none.
 */
#pragma once

#include "Prompts.h"

#include <QCoreApplication>

class QWidget;

// Message boxes, input boxes and file dialogs of the running program.
class TQtPrompts : public TPrompts
{
    // Gives this non-QObject class tr(), with the class name as its translation context.
    Q_DECLARE_TR_FUNCTIONS(TQtPrompts)

public:
    explicit TQtPrompts(QWidget *parent = nullptr)
        : m_parent(parent)
    {}

    void Inform(const QString &text) override;
    bool ConfirmOkCancel(Kind kind, const QString &text, Default button) override;
    bool ConfirmYesCancel(Kind kind, const QString &text, Default button) override;
    bool ConfirmYesNo(Kind kind, const QString &text, Default button) override;
    std::optional<QString> AskText(const QString &title, const QString &label,
                                   const QString &initial) override;
    QString ChooseOpenFile(const QString &folder, const QString &filter) override;

private:
    QWidget *m_parent;
};
