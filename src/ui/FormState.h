#pragma once

#include <QFlags>
#include <QString>

class QWidget;
class TIniStore;

// Keeps a window's position and size in its INI section between runs.
namespace FormState {

enum Property {
    Left = 0x1,
    Top = 0x2,
    Width = 0x4,
    Height = 0x8,
};
Q_DECLARE_FLAGS(Properties, Property)

void Restore(QWidget &window, const TIniStore &ini, const QString &section, Properties properties);
void Save(const QWidget &window, TIniStore &ini, const QString &section, Properties properties);

// Puts a window in the middle of the screen: where a dialog opens until the operator has put it
// somewhere else (Restore afterwards).
void CentreOnScreen(QWidget &window);

// Puts a window in the middle of another one (a dialog over the window it belongs to).
void CentreOn(QWidget &window, const QWidget &owner);

// Moves a window that would cover another one (the tool bar's buttons) just below it.
void KeepClearOf(QWidget &window, const QWidget &other);
// The same for the program's tool bar (the window named "MainForm"), wherever it is.
void KeepClearOfToolBar(QWidget &window);

} // namespace FormState

Q_DECLARE_OPERATORS_FOR_FLAGS(FormState::Properties)
