#pragma once

#include <QLineEdit>

class QKeyEvent;
class QLabel;

// The controls of the QSO entry window and their look.

// An edit box that does not select its whole text when it takes the focus: the operator goes on
// typing where the caret is.
class TEntryEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

// The box shows and keeps its text in capitals, as typed or as set.
void ShowInCapitals(QLineEdit &edit);

// A bold font of the given pixel size; the first installed family of the list, else the default.
QFont BoldFont(int pixels, const QStringList &families = {});

// Text and background of an edit box or a label.
void SetColours(QWidget &widget, const QColor &text, const QColor &background);

QLabel *NamedLabel(QWidget *parent, const char *name, const QString &text);
// A label in a sunken frame, as a static text.
QLabel *StaticText(QWidget *parent, const char *name, const QString &text);
// Bold yellow text on black, for the transceiver and sub-round indicators.
QLabel *YellowOnBlack(QLabel *label);

// The classic keyboard's virtual key code for the keys the key map asks for by number: digits
// 48-57, letters 65-90, "/" 191, "[" 219, "]" 221; 0 for every other key.
constexpr int VkSlash = 191;
constexpr int VkBracketLeft = 219;
constexpr int VkBracketRight = 221;
int VirtualKey(const QKeyEvent &event);
