#include "Folders.h"

#include <QDir>

TFolders TFolders::FromProgramFolder(const QString &folder)
{
    QString program = QDir::cleanPath(QDir(folder).absolutePath());
    if (!program.endsWith(QLatin1Char('/')))
        program += QLatin1Char('/');
    return {program, program + QStringLiteral("data/")};
}
