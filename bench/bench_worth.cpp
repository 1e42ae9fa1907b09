// The call history and the worth of a call while it is typed: loading a call history file of
// 100,000 stations, and one keystroke in the call box of the entry window with that file in use,
// check partial listening to the box as in the program, and the worth line shown.
// Usage: bench_worth [stations] [qsos] [keystrokes]   (offscreen unless QT_QPA_PLATFORM says)

#include "Bands.h"
#include "BenchSupport.h"
#include "CallHistory.h"
#include "CallPartial.h"
#include "ContestStation.h"
#include "IniStore.h"
#include "NewQsoForm.h"
#include "QsoClock.h"
#include "ScpForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double Microseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1000.0;
}

// The processor time this thread has used, in microseconds: on a machine shared with other work
// the wall time of a short step includes the waits for a processor; this does not.
double ThreadCpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1000.0;
}

// A call history file of the given size: the calls of the call list first, then made-up ones,
// each with a name, zones and an exchange; one line in a thousand is no station.
QByteArray HistoryFile(const QStringList &calls, int stations, QRandomGenerator &random)
{
    QByteArray text = "# made up for the benchmark\n!!Order!!,Call,Name,CqZone,ITUZone,Exch1,\n";
    for (int i = 0; i < stations; ++i) {
        const QString call = i < calls.size() ? calls[i]
                                              : QStringLiteral("R%1%2%3%4%5")
                                                    .arg(QChar('A' + i / 67600 % 26))
                                                    .arg(i / 6760 % 10)
                                                    .arg(QChar('A' + i / 260 % 26))
                                                    .arg(QChar('A' + i / 10 % 26))
                                                    .arg(QChar('A' + i % 10));
        const int zone = int(random.bounded(1, 41));
        text += call.toLatin1() + ",NAME" + QByteArray::number(i % 97) + "," +
                QByteArray::number(zone) + "," + QByteArray::number(zone + 10) + ",X" +
                QByteArray::number(i % 50) + ",\n";
        if (i % 1000 == 999)
            text += "not a station line,,,,,,,,\n";
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int stations = argc > 1 ? atoi(argv[1]) : 100000;
    const int qsos = argc > 2 ? atoi(argv[2]) : 5000;
    const int keystrokes = argc > 3 ? atoi(argv[3]) : 3000;

    TContestStation station;
    if (!station.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}).isEmpty())
        return 1;
    TTestStation &s = station.s;
    const QStringList calls = CallList(KORDVEX_CALL_LIST);
    if (calls.isEmpty())
        return 1;
    QRandomGenerator random(7);

    // The file, written where the program reads it, and loaded a few times.
    const QString fileName = s.folders.dataFolder + QStringLiteral("history.txt");
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(HistoryFile(calls, stations, random)) < 0)
            return 1;
    }
    TCallHistory history;
    std::vector<double> loadTimes;
    TCallHistoryLoad load;
    QElapsedTimer timer;
    for (int r = 0; r < 7; ++r) {
        timer.start();
        load = history.Load(fileName);
        loadTimes.push_back(Microseconds(timer));
    }
    if (!load.error.isEmpty() || load.stations != stations) {
        std::fprintf(stderr, "load: %s, %d stations\n", qPrintable(load.error), load.stations);
        return 1;
    }
    history.SetExchangeColumn(station.Rules().Contest().HistoryColumn);

    // A log on all bands, as the window scores it.
    s.database->SuspendCommits();
    for (int i = 0; i < qsos; ++i) {
        TQso q;
        q.DT = EncodeDateTime(2024, 11, 23, 0, 0) + i / 86400.0;
        q.FREQ = BandFrequency(int(random.bounded(BandCount)));
        q.MODE = 1;
        q.CALS = calls[int(random.bounded(calls.size()))];
        q.TXNR = "599 16";
        q.RXNR = QStringLiteral("599%1").arg(random.bounded(1, 41));
        q.RXNR = station.Rules().FormatRxNr(q);
        station.Rules().ScoreQso(q);
        s.log->InsertQso(LastGuid, q);
    }
    s.database->ResumeCommits();
    station.book.Load();

    // The entry window with the history, and check partial following its call box.
    TQsoClock clock;
    TIniStore ini(s.folders.programFolder + "kordvex.ini");
    TNewQsoForm form(station.holder, station.book, station.lookup, *s.config, clock, ini,
                     s.prompts);
    form.Entry().SetCallHistory(&history);
    form.Entry().SetBand(3);
    form.Entry().SetMode(1);
    TCallPartial partial;
    partial.LoadCallList(KORDVEX_CALL_LIST);
    QStringList logCalls;
    for (const TQso &q : station.book.Qsos())
        logCalls << q.CALS;
    partial.SetLogCalls(logCalls);
    TScpForm scp(
        partial, [](const QString &) { return false; }, ini);
    if (!qEnvironmentVariableIsSet("BENCH_NO_SCP"))
        QObject::connect(&form, &TNewQsoForm::CallTyped, &scp, &TScpForm::ShowFor);
    form.show();
    scp.show();
    auto *callEd = form.findChild<QLineEdit *>("CallEd");
    auto *worth = form.findChild<QLabel *>("lbWorth");

    // Keystrokes in calls of the history, half of them also in the log.
    std::vector<double> keyTimes, keyCpuTimes;
    int shown = 0;
    while (int(keyTimes.size()) < keystrokes) {
        callEd->clear();
        const QString call = calls[int(random.bounded(calls.size()))];
        for (const QChar c : call) {
            const double cpu = ThreadCpuMicroseconds();
            timer.start();
            QTest::keyClick(callEd, c.toLatin1());
            keyTimes.push_back(Microseconds(timer));
            keyCpuTimes.push_back(ThreadCpuMicroseconds() - cpu);
        }
        shown += worth->text().isEmpty() ? 0 : 1;
    }
    // The worth alone, without the window: what the rules and the history cost per keystroke.
    std::vector<double> worthTimes;
    while (int(worthTimes.size()) < keystrokes) {
        const QString call = calls[int(random.bounded(calls.size()))];
        for (qsizetype n = 1; n <= call.size(); ++n) {
            timer.start();
            const auto w = form.Entry().Worth({call.left(n), QStringLiteral("599"), "599 16"});
            worthTimes.push_back(Microseconds(timer));
            shown += w ? 0 : -1000000;
        }
    }
    if (shown <= 0) {
        std::fprintf(stderr, "no worth was shown\n");
        return 1;
    }

    std::printf("| operation (history of %d stations, log of %d QSOs) | median | p99 | samples "
                "|\n|---|---:|---:|---:|\n",
                stations, qsos);
    std::printf("| loading the call history file (%d lines skipped) | %.0f ms | %.0f ms | %zu |\n",
                load.skipped, Median(loadTimes) / 1000.0, Percentile(loadTimes, 0.99) / 1000.0,
                loadTimes.size());
    std::printf("| one keystroke in the call box: check partial and the worth shown | %.0f us | "
                "%.0f us | %zu |\n",
                Median(keyTimes), Percentile(keyTimes, 0.99), keyTimes.size());
    std::printf("| the same keystroke, processor time of the thread | %.0f us | %.0f us | %zu |\n",
                Median(keyCpuTimes), Percentile(keyCpuTimes, 0.99), keyCpuTimes.size());
    std::printf("| of which: the worth alone (history, log, rules) | %.0f us | %.0f us | %zu |\n",
                Median(worthTimes), Percentile(worthTimes, 0.99), worthTimes.size());
    return 0;
}
