#include "FormState.h"

#include "IniStore.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace FormState {

void Restore(QWidget &window, const TIniStore &ini, const QString &section, Properties properties)
{
    auto read = [&](const char *key, int fallback) {
        bool ok = false;
        const int value = ini.Value(section, QLatin1String(key)).toInt(&ok);
        return ok ? value : fallback;
    };
    QPoint position = window.pos();
    if (properties & Left)
        position.setX(read("Left", position.x()));
    if (properties & Top)
        position.setY(read("Top", position.y()));
    window.move(position);
    QSize size = window.size();
    if (properties & Width)
        size.setWidth(read("Width", size.width()));
    if (properties & Height)
        size.setHeight(read("Height", size.height()));
    window.resize(size);
}

void Save(const QWidget &window, TIniStore &ini, const QString &section, Properties properties)
{
    if (properties & Left)
        ini.SetValue(section, QStringLiteral("Left"), window.x());
    if (properties & Top)
        ini.SetValue(section, QStringLiteral("Top"), window.y());
    if (properties & Width)
        ini.SetValue(section, QStringLiteral("Width"), window.width());
    if (properties & Height)
        ini.SetValue(section, QStringLiteral("Height"), window.height());
    ini.Sync();
}

void CentreOnScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

void CentreOn(QWidget &window, const QWidget &owner)
{
    const QRect area = owner.frameGeometry();
    window.move(area.center() - window.rect().center());
}

void KeepClearOfToolBar(QWidget &window)
{
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top != &window && top->objectName() == QLatin1String("MainForm"))
            KeepClearOf(window, *top);
}

void KeepClearOf(QWidget &window, const QWidget &other)
{
    if (!other.isVisible() || !window.frameGeometry().intersects(other.frameGeometry()))
        return;
    // The frame's title bar above the window's own top.
    const int frameTop = window.y() - window.frameGeometry().y();
    window.move(window.x(), other.frameGeometry().bottom() + 1 + frameTop);
}

} // namespace FormState
