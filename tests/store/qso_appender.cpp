// Appends QSOs to the log of the program folder given as the argument, printing the number of
// each QSO once its insert has returned (committed), until it is killed or reaches the limit.

#include "TestStation.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const TFolders folders = TFolders::FromProgramFolder(QString::fromLocal8Bit(argv[1]));
    TScriptedPrompts prompts;
    TDatabase database(folders);
    if (!database.OpenDatabase(prompts))
        return 3;
    TLogStore log(database);
    for (int i = 1; i <= 100000; ++i) {
        log.InsertQso(LastGuid, MakeQso(QStringLiteral("R%1K").arg(i), i % 1000));
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
