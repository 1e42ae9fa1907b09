#include "QtPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>

#include <algorithm>

namespace {

// The caption of every message box. Not the application's display name: on X11 Qt appends that to
// every window title, and the windows' own captions are exact.
const QString BoxTitle = QStringLiteral("KORDVEX");

QMessageBox::Icon IconOf(TPrompts::Kind kind)
{
    switch (kind) {
    case TPrompts::Kind::Information:
        return QMessageBox::Information;
    case TPrompts::Kind::Warning:
        return QMessageBox::Warning;
    case TPrompts::Kind::Question:
        return QMessageBox::Question;
    case TPrompts::Kind::Error:
        return QMessageBox::Critical;
    case TPrompts::Kind::Plain:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

bool Ask(QWidget *parent, TPrompts::Kind kind, const QString &text, QMessageBox::StandardButton yes,
         TPrompts::Default button, QMessageBox::StandardButton no = QMessageBox::Cancel)
{
    QMessageBox box(IconOf(kind), BoxTitle, text, yes | no, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(button == TPrompts::Default::Cancel ? no : yes);
    box.setEscapeButton(no);
    return box.exec() == yes;
}

} // namespace

void TQtPrompts::Inform(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, BoxTitle, text, QMessageBox::Ok, m_parent);
    // Texts come from files, peers and servers too (an update notice, a file name): shown as
    // they are, never as markup or links.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TQtPrompts::ConfirmOkCancel(Kind kind, const QString &text, Default button)
{
    return Ask(m_parent, kind, text, QMessageBox::Ok, button);
}

bool TQtPrompts::ConfirmYesCancel(Kind kind, const QString &text, Default button)
{
    return Ask(m_parent, kind, text, QMessageBox::Yes, button);
}

bool TQtPrompts::ConfirmYesNo(Kind kind, const QString &text, Default button)
{
    return Ask(m_parent, kind, text, QMessageBox::Yes, button, QMessageBox::No);
}

std::optional<QString> TQtPrompts::AskText(const QString &title, const QString &label,
                                           const QString &initial)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    // Wide enough to see a long message whole while it is edited.
    dialog.setMinimumWidth(std::clamp(
        dialog.fontMetrics().horizontalAdvance(initial + QStringLiteral("WWWW")), 560, 1000));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString TQtPrompts::ChooseOpenFile(const QString &folder, const QString &filter)
{
    // The program's filters are written "Name|*.ext"; Qt wants "Name (*.ext)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    QFileDialog dialog(m_parent, tr("Выберите файл"), folder);
    // Qt's own dialog, which speaks the program's language, not the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::Russian, QLocale::Russia)); // the dates of the files
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
