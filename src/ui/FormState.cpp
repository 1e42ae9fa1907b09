#include "FormState.h"

#include "IniStore.h"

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

} // namespace FormState
