#pragma once

#include "Errors.h"

#include <QString>
#include <functional>
#include <optional>

// Every message box, question and file dialog of the program goes through this interface, so that
// the logic below the windows can ask the operator without knowing any widget, and tests can
// answer from a script.
class TPrompts
{
public:
    enum class Kind { Information, Warning, Question, Error, Plain }; // Plain: without an icon
    // The button that Enter presses: questions that destroy something default to Cancel, so that
    // Enter alone never erases.
    enum class Default { Confirm, Cancel };

    virtual ~TPrompts() = default;

    // A plain message with an OK button.
    virtual void Inform(const QString &text) = 0;
    // A box of the given kind with OK and Cancel; true for OK.
    virtual bool ConfirmOkCancel(Kind kind, const QString &text,
                                 Default button = Default::Confirm) = 0;
    // A box with Yes and Cancel; true for Yes.
    virtual bool ConfirmYesCancel(Kind kind, const QString &text,
                                  Default button = Default::Confirm) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool ConfirmYesNo(Kind kind, const QString &text,
                              Default button = Default::Confirm) = 0;
    // A line of text, or nothing when the operator cancels.
    virtual std::optional<QString> AskText(const QString &title, const QString &label,
                                           const QString &initial) = 0;
    // An existing file to open; empty when none was chosen.
    virtual QString ChooseOpenFile(const QString &folder, const QString &filter) = 0;
};

// Runs a command of the operator's; a failure is shown to the operator instead of escaping into
// the event loop. True when the command succeeded.
inline bool RunShowingFailure(TPrompts &prompts, const std::function<void()> &work)
{
    try {
        work();
    } catch (const TKordvexError &error) {
        prompts.Inform(error.Text());
        return false;
    }
    return true;
}
