/*
 * Reads the report parts of a contest definition XML file. ForEachSection finds each element
 * directly under the root whose ID attribute equals the contest ID and passes each of its children
 * with the wanted tag to a visitor, in which the readers fill their results. AdifStationOf builds
 * the ADIF station data on ReadCabrilioInfo.
 */
#include "ContestReportInfo.h"

#include "ReportFiles.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <functional>

namespace {

// Calls visit for every child element named `section` (any case) of the chosen contest.
void ForEachSection(const QString &fileName, const QString &contestId, const QString &section,
                    const std::function<void(const QDomElement &)> &visit)
{
    QFile file(fileName);
    QDomDocument document;
    // A file that does not open or does not parse visits nothing, so the caller keeps its
    // defaults.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return;
    for (QDomElement contest = document.documentElement().firstChildElement(); !contest.isNull();
         contest = contest.nextSiblingElement()) {
        // attribute() gives an empty string for a missing attribute, so without hasAttribute an
        // empty contestId would match every contest without an ID.
        if (!contest.hasAttribute(QStringLiteral("ID")) ||
            contest.attribute(QStringLiteral("ID")) != contestId)
            continue;
        for (QDomElement child = contest.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            if (child.tagName().toLower() == section)
                visit(child);
    }
}

} // namespace

TErmakGroup CheckLogGroup()
{
    // oper CHECKLOG is the value WriteErmak turns into its CHECKLOG category line.
    return {QCoreApplication::translate("TContestReportInfo", "Отчет для контроля"),
            QStringLiteral("ALL"),
            QStringLiteral("MIXED"),
            QStringLiteral("HIGH"),
            QStringLiteral("CHECKLOG"),
            QString(),
            QString()};
}

TCabrilioInfo ReadCabrilioInfo(const QString &fileName, const QString &contestId)
{
    TCabrilioInfo info;
    // Several matching elements each overwrite the three values; the last one wins.
    ForEachSection(fileName, contestId, QStringLiteral("cabrilio"), [&](const QDomElement &e) {
        info.name = e.attribute(QStringLiteral("name"));
        info.email = e.attribute(QStringLiteral("email"));
        info.url = e.attribute(QStringLiteral("url"));
    });
    return info;
}

TErmakInfo ReadErmakInfo(const QString &fileName, const QString &contestId)
{
    TErmakInfo info;
    info.groups << CheckLogGroup();
    ForEachSection(fileName, contestId, QStringLiteral("ermak"), [&](const QDomElement &e) {
        info.contest = e.attribute(QStringLiteral("contest"));
        info.email = e.attribute(QStringLiteral("email"));
        info.url = e.attribute(QStringLiteral("url"));
        // Group elements in order, so that the list and the entries always agree; comments and
        // other elements between them take no entry.
        for (QDomElement g = e.firstChildElement(); !g.isNull() && info.groups.size() <= 24;
             g = g.nextSiblingElement()) {
            if (g.tagName().toLower() != QLatin1String("group"))
                continue;
            TErmakGroup group;
            const QDomNamedNodeMap attributes = g.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomAttr a = attributes.item(i).toAttr();
                const QString name = a.name().toLower();
                // Every value but the display name is cut to 32 characters; unknown attributes are
                // passed over.
                const QString value = a.value().left(32);
                if (name == QLatin1String("name"))
                    group.displayName = a.value();
                else if (name == QLatin1String("band"))
                    group.band = value;
                else if (name == QLatin1String("mode"))
                    group.mode = value;
                else if (name == QLatin1String("power"))
                    group.power = value;
                else if (name == QLatin1String("overlay"))
                    group.overlay = value;
                else if (name == QLatin1String("oper"))
                    group.oper = value;
                else if (name == QLatin1String("trener"))
                    group.trainer = value;
            }
            info.groups << group;
        }
    });
    return info;
}

TAdifStation AdifStationOf(const QString &contestFile, const QString &contestId,
                           const QString &call)
{
    auto known = [](const QString &text) {
        const QString value = text.trimmed();
        return value == UnsetSettingText ? QString() : value;
    };
    TAdifStation station;
    // The contest file is read only for a known contest ID, and what is kept is the contest's
    // Cabrillo name, not the ID.
    if (!known(contestId).isEmpty())
        station.contestId = known(ReadCabrilioInfo(contestFile, contestId).name);
    station.stationCall = known(call).toUpper();
    return station;
}
