#include "UpdateFiles.h"

#include "ConfigStore.h"
#include "ContestFile.h"
#include "Errors.h"
#include "Folders.h"
#include "ReferenceFiles.h"
#include "XmlTree.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// More contests than this in one file is no contest file, and each is loaded on its own.
constexpr int MaxContestsPerFile = 256;

// Files of the station's own that no server replaces.
bool IsStationFile(const QString &name)
{
    for (const char *own : {"kordvex.ini", "kordvex.lock", "update.xml"})
        if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void RemoveFiles(const QString &folder, const QString &pattern)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({pattern}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

std::optional<QString> AttributeAnyCase(const TXmlElement &element, const QString &name)
{
    for (const TXmlAttribute &a : element.attributes)
        if (a.name.compare(name, Qt::CaseInsensitive) == 0)
            return a.value;
    return std::nullopt;
}

QString LeftOut(const QString &name, const QString &why)
{
    return QStringLiteral("Left out: %1 (%2)").arg(name, why);
}

} // namespace

QString VersionKeyOf(const QString &name)
{
    return name + QStringLiteral("_version");
}

QString ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

bool IsCountryFileName(const QString &name)
{
    return name.compare(CountryFileName, Qt::CaseInsensitive) == 0;
}

QString InstalledPathOf(const TFolders &folders, const QString &name)
{
    const bool data = IsContestFileName(name) || IsCountryFileName(name);
    return (data ? folders.dataFolder : folders.programFolder) + name;
}

QString DownloadPathOf(const TFolders &folders, const QString &name)
{
    return folders.programFolder + name + QStringLiteral(".tmp");
}

void CleanUpdateLeftovers(const TFolders &folders)
{
    RemoveFiles(folders.programFolder, QStringLiteral("*.tmp"));
    RemoveFiles(folders.programFolder, QStringLiteral("*.old"));
    RemoveFiles(folders.dataFolder, QStringLiteral("*.old"));
}

void StoreContestVersions(TConfigStore &config, const QString &dataFolder)
{
    const QDir dir(dataFolder);
    for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        TXmlElement root;
        if (!ReadXmlFile(dir.filePath(name), root).isEmpty() ||
            root.name != QLatin1String("contest_rules"))
            continue;
        const std::optional<QString> version = AttributeAnyCase(root, QStringLiteral("version"));
        if (!version)
            continue;
        const QString key = VersionKeyOf(name.toLower());
        try {
            if (config.ConfigGet(key) != *version)
                config.ConfigSet(key, *version);
        } catch (const TKordvexError &) {
            // Without a stored version the file is not updated this time; nothing else suffers.
        }
    }
}

void StoreCountryFileVersion(TConfigStore &config, const QString &dataFolder)
{
    QFile file(dataFolder + CountryFileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The version entry alone: the whole file is read when the tables are filled.
    static const QRegularExpression entry(QStringLiteral("=VER\\d{8}(?=[\\s,;(\\[<~]|$)"));
    QString version;
    for (auto it = entry.globalMatch(QString::fromLatin1(file.read(64 * 1024 * 1024)));
         it.hasNext();)
        version = std::max(version, CountryVersionOf(it.next().captured(0)));
    if (version.isEmpty())
        return;
    const QString key = VersionKeyOf(CountryFileName);
    try {
        if (config.ConfigGet(key) != version)
            config.ConfigSet(key, version);
    } catch (const TKordvexError &) {
        // Without a stored version the file is not updated this time.
    }
}

TUpdatePlan PlanUpdate(const TUpdateList &list, const TConfigStore &config, const TFolders &folders)
{
    TUpdatePlan plan;
    // Each notice is compared with the last one shown, which may be one of this list.
    std::optional<QString> stored;
    bool readable = true;
    try {
        stored = config.ConfigGet(QStringLiteral("message_version"));
    } catch (const TStoreError &) {
        readable = false; // no notice rather than every notice again
    }
    if (readable) {
        bool any = stored.has_value();
        QString shown = stored.value_or(QString());
        for (const TUpdateNotice &notice : list.notices) {
            if (any && !IsNewerVersion(shown, notice.version))
                continue;
            if (!plan.notices.isEmpty())
                plan.notices += QStringLiteral("\r\n");
            plan.notices += notice.text;
            shown = notice.version;
            plan.noticeVersion = notice.version;
            any = true;
        }
    }

    QSet<QString> planned; // a name listed twice is fetched once
    for (const TUpdateFile &file : list.files) {
        if (!IsPlainFileName(file.name) || IsStationFile(file.name) ||
            planned.contains(file.name.toLower()))
            continue;
        std::optional<QString> stored;
        try {
            stored = config.ConfigGet(VersionKeyOf(file.name));
        } catch (const TStoreError &) {
            continue; // a version that cannot be read is not updated this time
        }
        if (!stored || !IsNewerVersion(*stored, file.version))
            continue;
        if (!QFileInfo(InstalledPathOf(folders, file.name)).isFile())
            continue;
        if (!IsContestFileName(file.name) && !IsCountryFileName(file.name) &&
            file.sha256.isEmpty()) {
            plan.leftOut << LeftOut(file.name, QStringLiteral("no sha256 in update.xml"));
            continue;
        }
        planned.insert(file.name.toLower());
        plan.fetch << file;
    }
    return plan;
}

QString CheckContestFile(const QString &path)
{
    TXmlElement root;
    if (QString problem = ReadXmlFile(path, root); !problem.isEmpty())
        return problem;
    if (root.name != QLatin1String("contest_rules"))
        return QStringLiteral("the root element is not contest_rules");
    QSet<QString> ids;
    for (const TXmlElement &entry : root.children)
        if (const std::optional<QString> id = entry.Attribute(QStringLiteral("ID")))
            ids.insert(*id);
    if (ids.size() > MaxContestsPerFile)
        return QStringLiteral("too many contests");
    for (const QString &id : ids) {
        TContestDefinition definition;
        if (QString problem = LoadContestDefinition(path, id, {}, definition); !problem.isEmpty())
            return problem;
    }
    return {};
}

QString CheckCountryFile(const QString &path, const QString &version)
{
    try {
        const TCountryTables tables = ReadCountryFile(path);
        if (tables.version.isEmpty())
            return QStringLiteral("no version entry");
        if (tables.version != version)
            return QStringLiteral("its version entry is %1").arg(tables.version);
    } catch (const TKordvexError &error) {
        return error.Text();
    }
    return {};
}

QByteArray FileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

bool InstallFile(const TFolders &folders, const QString &name, const QByteArray &sha256)
{
    if (!IsPlainFileName(name))
        return false;
    const QString download = DownloadPathOf(folders, name);
    const QString installed = InstalledPathOf(folders, name);
    const QString old = QFileInfo(installed).path() + QLatin1Char('/') + OldFileName(name);
    if (sha256.isEmpty() || FileSha256(download) != sha256)
        return false;
    QFile::remove(old); // an earlier copy of this run
    if (!QFile::rename(installed, old))
        return false;
    if (!QFile::copy(download, installed)) {
        QFile::remove(installed);
        QFile::rename(old, installed);
        return false;
    }
    // A program file stays executable; the file carries the time it was downloaded.
    QFile::setPermissions(installed, QFile::permissions(old));
    QFile file(installed);
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        file.setFileTime(QFileInfo(download).lastModified(), QFileDevice::FileModificationTime);
    return true;
}
