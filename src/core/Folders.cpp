#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TFolders TFolders::FromProgramFolder(const QString &folder)
{
    QString program = QDir::cleanPath(QDir(folder).absolutePath());
    if (!program.endsWith(QLatin1Char('/')))
        program += QLatin1Char('/');
    return {program, program + QStringLiteral("data/")};
}

void CopyMissingFiles(const QString &fromFolder, const QString &toFolder)
{
    const QDir from(fromFolder);
    const QDir to(toFolder);
    if (!from.exists() || from.canonicalPath() == to.canonicalPath() || !QDir().mkpath(toFolder))
        return;
    for (const QString &name : from.entryList(QDir::Files)) {
        if (name.startsWith(QLatin1String("kordvexbase.db")))
            continue; // never another station's log
        if (!to.exists(name))
            QFile::copy(from.filePath(name), to.filePath(name));
    }
}

QString ChooseProgramFolder(const QString &home, const QString &executableFolder,
                            const QString &userDataFolder)
{
    if (!home.isEmpty())
        return home;
    // A build or a copy unpacked into a folder of its own carries its data folder beside the
    // executable and keeps everything there; an installed program never writes beside
    // /usr/bin, whoever runs it.
    return QFileInfo(QDir(executableFolder).filePath(QStringLiteral("data"))).isDir()
               ? executableFolder
               : userDataFolder;
}

QString ShippedDataFolder(const QString &executableFolder)
{
    const QDir executable(executableFolder);
    for (const QString &candidate : {executable.filePath(QStringLiteral("data")),
                                     executable.filePath(QStringLiteral("../share/kordvex/data"))})
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    return {};
}
