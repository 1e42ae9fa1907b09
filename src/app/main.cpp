#include "CallPartial.h"
#include "Folders.h"
#include "IniStore.h"
#include "Language.h"
#include "MainForm.h"
#include "QtPrompts.h"
#include "QuitSignals.h"
#include "ReferenceFiles.h"
#include "Station.h"
#include "StationLock.h"
#include "Trace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kordvex"));
    // Another program folder, for several stations on one computer; and where a team server
    // listens (every interface by default).
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Contest logger"));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Use DIR as the program folder."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption listen(
        QStringLiteral("listen"),
        QStringLiteral("As team server, accept connections on ADDRESS only (e.g. 127.0.0.1)."),
        QStringLiteral("ADDRESS"));
    parser.addOption(home);
    parser.addOption(listen);
    parser.process(app);
    QHostAddress listenAddress(QHostAddress::Any);
    if (parser.isSet(listen) && !listenAddress.setAddress(parser.value(listen))) {
        qCritical("Not an address: %s", qPrintable(parser.value(listen)));
        return 2;
    }

    const QString executableFolder = QCoreApplication::applicationDirPath();
    const QString folder =
        ChooseProgramFolder(parser.isSet(home) ? parser.value(home) : QString(), executableFolder,
                            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    if (!QDir().mkpath(folder)) {
        qCritical("Cannot create the program folder %s", qPrintable(folder));
        return 2;
    }

    const TFolders folders = TFolders::FromProgramFolder(folder);
    // The language before the first window or message: the operator's choice, else the system's.
    // Qt's own texts (the buttons of message boxes, the file dialog, the serial port's errors)
    // follow it when the system has Qt's translations.
    const TTranslations translations(
        Language::Code(Language::ReadChoice(TIniStore(TStation::IniFileName(folders)))));
    TQtPrompts prompts;
    // Two copies on one folder would write one database: the second one leaves at once.
    TStationLock lock(folders.programFolder);
    if (lock.TryLock() != TStationLock::Result::Taken) {
        prompts.Inform(lock.Problem());
        return 1;
    }
    CopyMissingFiles(ShippedDataFolder(executableFolder), folders.dataFolder);
    // An installed program ships no country file nor call list: the system's (hamradio-files)
    // serve until the operator drops newer ones into the data folder.
    if (!QFile::exists(folders.dataFolder + CountryFileName))
        QFile::copy(QStringLiteral(KORDVEX_SYSTEM_COUNTRY_FILE),
                    folders.dataFolder + CountryFileName);
    if (!QFile::exists(folders.dataFolder + CallListFileName))
        QFile::copy(QStringLiteral(KORDVEX_SYSTEM_CALL_LIST),
                    folders.dataFolder + CallListFileName);
    // From here on a SIGTERM or SIGHUP ends the program as "Выход" does: the station below is
    // released normally (the last copy of the log, the window places) and the lock with it.
    TQuitSignals quitSignals;
    bool quitAsked = false;
    QObject::connect(&quitSignals, &TQuitSignals::QuitRequested, &app, [&quitAsked] {
        quitAsked = true;
        // Every loop ends, a modal box's too (it answers Cancel); the shutdown that follows is
        // the one of "Выход".
        QCoreApplication::exit(0);
    });
    // The trace of the links (CAT, keyer, network, SQL server, cluster, updates) outlives the
    // station, whose shutdown it records too.
    TTraceLog trace(folders.dataFolder);
    trace.Install();
    TStation station(folders, prompts);
    station.SetListenAddress(listenAddress);
    if (const QByteArray server = qgetenv("KORDVEX_UPDATE_URL"); !server.isNull())
        station.SetUpdateServer(QString::fromLocal8Bit(server));
    station.Start();
    if (station.DatabaseOpen())
        trace.SetLevel(ParseTraceLevel(station.Config().ConfigText(TTraceLog::LevelKey)));
    station.MainForm().show();
    // A signal taken while a start-up message waited came before the loop that it would stop.
    if (quitAsked)
        return 0;
    station.StartUpdateCheck();
    QTimer::singleShot(0, &app, [&folders] {
        qInfo("kordvex: running in %s",
              qPrintable(QDir::toNativeSeparators(folders.programFolder)));
    });
    return QApplication::exec();
}
