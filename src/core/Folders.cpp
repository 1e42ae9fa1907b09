#include "Folders.h"

#include <QDir>
#include <QFile>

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
