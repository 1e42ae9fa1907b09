// Appends QSOs to the log of the program folder given as the argument, printing the number of
// each QSO once its insert has returned (committed), until it is killed or reaches the limit.
// With "writer" as the second argument the inserts go to the log's writer thread, as the
// program's do: a QSO is printed when it is handed over (shown as logged), one a millisecond.

#include "TestStation.h"

#include "LogWriter.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <memory>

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
    const bool threaded = argc > 2 && QByteArray(argv[2]) == "writer";
    std::unique_ptr<TLogWriter> writer;
    if (threaded) {
        writer = std::make_unique<TLogWriter>(database.FileName());
        log.SetWriter(writer.get());
    }
    for (int i = 1; i <= 100000; ++i) {
        log.InsertQso(threaded ? i : LastGuid, MakeQso(QStringLiteral("R%1K").arg(i), i % 1000),
                      true);
        std::printf("%d\n", i);
        std::fflush(stdout);
        if (threaded)
            QThread::msleep(1); // a burst far beyond any operator's, within the disk's pace
    }
    log.SetWriter(nullptr);
    return 0;
}
