// Start-up of the whole station on a 50,000-QSO log: from creating the station objects until the
// entry window is shown and takes keys (windows offscreen). Usage: bench_startup [qsos] [runs]

#include "LogStore.h"
#include "MainForm.h"
#include "NewQsoForm.h"
#include "ScriptedPrompts.h"
#include "Station.h"
#include "TestStation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 50000;
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    QTemporaryDir dir;
    const TFolders folders = TFolders::FromProgramFolder(dir.path());
    QDir().mkpath(folders.dataFolder);
    QFile::copy(QStringLiteral(KORDVEX_DATA_FOLDER "/cq.xml"), folders.dataFolder + "cq.xml");
    QFile::copy(QStringLiteral(KORDVEX_DATA_FOLDER "/cty_rus.dat"),
                folders.dataFolder + "cty_rus.dat");
    QFile::copy(KORDVEX_COUNTRY_FILE, folders.dataFolder + "cty_wt.dat");
    {
        TScriptedPrompts prompts;
        TStation first(folders, prompts);
        first.Start();
        for (const auto &[name, value] : {std::pair{"MyFileContest", "cq.xml"},
                                          {"MyContest", "CQ-WW-CW"},
                                          {"MyCall", "R1ABC"},
                                          {"MyConstanta", "16"}})
            first.Config().ConfigSet(name, value);
        TDatabase database(folders);
        database.OpenDatabase(prompts);
        TLogStore log(database);
        database.SuspendCommits();
        const char *calls[] = {"DL1ABC", "JA1XYZ", "K1ZZ", "UA9CDC", "F5XX", "EA8AA", "VK2AB"};
        const char *zones[] = {"14", "25", "05", "17", "14", "33", "30"};
        for (int i = 0; i < qsos; ++i) {
            TQso q = MakeQso(QStringLiteral("%1%2").arg(calls[i % 7]).arg(i / 7), i % 1400,
                             QStringLiteral("599 16"), QStringLiteral("599 %1").arg(zones[i % 7]));
            q.FREQ = 1830 + 3500 * (i % 3);
            q.SCORE = 3;
            q.MULTI = i < 300 ? 1 : 0;
            log.InsertQso(LastGuid, q);
        }
        database.ResumeCommits();
    }
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        TScriptedPrompts prompts;
        QElapsedTimer timer;
        timer.start();
        TStation station(folders, prompts);
        station.Start();
        station.MainForm().show();
        QApplication::processEvents();
        QLineEdit *call = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
        if (!call || !call->isVisible() || station.Log().QsoCount() != qsos)
            return 1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("| start-up on a log of %d QSOs, until the entry window takes keys (median of %d) "
                "| %.0f ms |\n",
                qsos, runs, times[times.size() / 2]);
    return 0;
}
