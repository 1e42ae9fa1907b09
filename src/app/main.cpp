#include "Folders.h"
#include "MainForm.h"
#include "QtPrompts.h"
#include "Station.h"
#include "StationLock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kordvex"));

    // One option only: another program folder, for several stations on one computer.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Contest logger"));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Use DIR as the program folder."),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    parser.process(app);

    const QString folder =
        parser.isSet(home) ? parser.value(home) : QCoreApplication::applicationDirPath();
    if (!QDir().mkpath(folder)) {
        qCritical("Cannot create the program folder %s", qPrintable(folder));
        return 2;
    }

    const TFolders folders = TFolders::FromProgramFolder(folder);
    TQtPrompts prompts;
    // Two copies on one folder would write one database: the second one leaves at once.
    TStationLock lock(folders.programFolder);
    if (lock.TryLock() != TStationLock::Result::Taken) {
        prompts.Inform(lock.Problem());
        return 1;
    }
    CopyMissingFiles(QCoreApplication::applicationDirPath() + QStringLiteral("/data"),
                     folders.dataFolder);
    TStation station(folders, prompts);
    station.Start();
    station.MainForm().show();
    return QApplication::exec();
}
