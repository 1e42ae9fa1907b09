#pragma once

#include <QFlags>
#include <QMargins>
#include <QRect>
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

// Left and top are those of the window's frame, title bar included, as Save keeps them. A place
// kept on a bigger screen, or on a screen that is no longer there, is brought wholly onto the
// screen the window is on now.
void Restore(QWidget &window, const TIniStore &ini, const QString &section, Properties properties);
void Save(const QWidget &window, TIniStore &ini, const QString &section, Properties properties);

// Whether a window that waits hidden until called was open when the program ended; it opens again
// at the next start.
void SaveOpen(const QWidget &window, TIniStore &ini, const QString &section);
bool WasOpen(const TIniStore &ini, const QString &section);

// The frame rectangle moved, and cut where it is bigger, so that it lies wholly in area.
QRect WhollyInside(const QRect &frame, const QRect &area);
// The frame the window manager draws around the window: the real one once it is shown, a title bar
// and thin borders before.
QMargins FrameMargins(const QWidget &window);
// The free area (without panels) of the screen that holds most of the rectangle, or of the primary
// screen when none does.
QRect ScreenAreaFor(const QRect &frame);
// Moves the window, and makes a resizable one smaller where it must, so that it is wholly on its
// screen with its frame.
void KeepOnScreen(QWidget &window);
// Puts the window's frame (title bar included) at this place, and keeps it there once the window
// manager has framed the window: a window whose native window was made before it was placed would
// otherwise stand by its inner top left, one title bar lower or higher at every start.
void MoveFrame(QWidget &window, const QPoint &position);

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
