#include "EntryControls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QValidator>

namespace {

class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

void TEntryEdit::focusInEvent(QFocusEvent *event)
{
    // Tab would select everything; any other reason leaves the text as it is.
    QFocusEvent plain(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&plain);
}

void ShowInCapitals(QLineEdit &edit)
{
    edit.setValidator(new TUpperCaseValidator(&edit));
}

QFont BoldFont(int pixels, const QStringList &families)
{
    QFont font;
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

void SetColours(QWidget &widget, const QColor &text, const QColor &background)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QLabel *NamedLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel *StaticText(QWidget *parent, const char *name, const QString &text)
{
    QLabel *label = NamedLabel(parent, name, text);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *YellowOnBlack(QLabel *label)
{
    SetColours(*label, Qt::yellow, Qt::black);
    label->setFont(BoldFont(13));
    label->setMargin(2);
    return label;
}

int VirtualKey(const QKeyEvent &event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return VkSlash;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VkBracketLeft;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VkBracketRight;
    default:
        break;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // the same numbers as the virtual key codes
    return 0;
}
