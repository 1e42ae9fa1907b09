// Speed of the log view and the information board on a large log: filling the view at start-up,
// and one appended QSO until its line and the board are current.
// Usage: bench_logview [qsos] [rounds]   (windows offscreen unless QT_QPA_PLATFORM says otherwise)

#include "Bands.h"
#include "BenchSupport.h"
#include "BoardForm.h"
#include "CallLookup.h"
#include "ContestStation.h"
#include "InfoBoard.h"
#include "IniStore.h"
#include "LogLines.h"
#include "LogQsoForm.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Four sub-rounds a day, repeats by band and sub-round, a multiplier per call and band.
const char *BenchContest = R"(<?xml version="1.0" encoding="UTF-8"?>
<contest_rules name="Bench">
  <contest ID="BENCH" title="Bench">
    <repeat band="yes" time="yes"/>
    <time p1="00:00/06:00" p2="06:00/12:00" p3="12:00/18:00" p4="18:00/23:59"/>
    <score qso="1"/>
    <multi TYPE="NEWCALL" SCORE="1" BAND="ALL"/>
    <scoreboard formula="mulmulti"/>
  </contest>
</contest_rules>
)";

double MedianMs(int rounds, const std::function<void(int)> &operation)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        operation(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

TQso RandomQso(QRandomGenerator &random, TDateTime dt)
{
    TQso q;
    q.DT = ParseDateTime(FormatDateTime(DbDateTimeFormat, dt), DbDateTimeFormat);
    q.FREQ = BandFrequency(int(random.bounded(BandCount))) + int(random.bounded(40));
    q.MODE = quint8(random.bounded(2));
    q.CALS =
        QStringLiteral("R%1%2").arg(random.bounded(10)).arg(random.bounded(17576), 0, 26).toUpper();
    q.TXNR = "599 001";
    q.RXNR = "599 016";
    q.SCORE = quint16(random.bounded(1, 4));
    q.MULTI = quint16(random.bounded(5) == 0);
    q.BONUS = quint16(random.bounded(20) == 0);
    return q;
}

void Settle()
{
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 200;
    TContestStation station(TContestFiles::OwnFolder);
    if (!station.WriteContestFile("bench.xml", BenchContest) ||
        !station.Load("bench.xml", "BENCH").isEmpty())
        return 1;
    TTestStation &s = station.s;
    TRulesHolder &holder = station.holder;
    TIniStore ini(s.folders.programFolder + "kordvex.ini");

    QRandomGenerator random(7);
    const TDateTime start = EncodeDateTime(2024, 5, 11, 0, 0);
    QList<TQso> log;
    for (int i = 0; i < qsos; ++i)
        log << RandomQso(random, start + i * 3.0 / 86400.0);
    s.log->ReplaceLog(log);
    TDateTime next = start + qsos * 3.0 / 86400.0;

    // Start-up: the lines read from the log, then the whole window with its text.
    const double lines = MedianMs(5, [&](int) {
        TLogLines view(*s.log);
        view.LoadLogView();
    });
    const double window = MedianMs(5, [&](int) {
        TLogQsoForm form(*s.log, holder, ini, s.prompts);
        form.show();
        Settle();
    });

    // The board's two queries; the sub-round grid of 80 m.
    holder.Rules().SetCurBand(1);
    const double scoreQuery = MedianMs(5, [&](int) { QueryScoreTotals(*s.log); });
    const double podturQuery = MedianMs(5, [&](int) { QueryPodturGrid(*s.log, holder.Rules()); });

    TLogQsoForm form(*s.log, holder, ini, s.prompts);
    form.show();
    // The board is created hidden at start-up; it sums the log when it is first shown.
    const double boardShow = MedianMs(5, [&](int) {
        TBoardForm board(*s.log, holder, ini, s.prompts);
        board.show();
        Settle();
    });
    TBoardForm board(*s.log, holder, ini, s.prompts);
    board.show();
    Settle();

    // One appended QSO: the store alone (its commit included), then with the view and the board
    // following it, painted.
    auto append = [&](int) {
        s.log->InsertQso(LastGuid, RandomQso(random, next));
        next += 3.0 / 86400.0;
    };
    s.log->blockSignals(true);
    const double storeOnly = MedianMs(rounds, append);
    s.log->blockSignals(false);
    form.LoadLogView();
    Settle();
    const double withScore = MedianMs(rounds, [&](int i) {
        append(i);
        Settle();
    });
    board.Pages()->setCurrentIndex(1);
    Settle();
    const double withPodtur = MedianMs(rounds / 4, [&](int i) {
        append(i);
        Settle();
    });
    board.Pages()->setCurrentIndex(0);
    board.hide();
    Settle();
    const double viewOnly = MedianMs(rounds, [&](int i) {
        append(i);
        Settle();
    });

    std::printf("| measure (log of %d QSOs) | ms |\n|---|---:|\n", qsos);
    std::printf("| start-up: the lines read from the log (LoadLogView, median of 5) | %.1f |\n",
                lines);
    std::printf("| start-up: the log view created, loaded, shown and painted (median of 5) "
                "| %.1f |\n",
                window);
    std::printf("| the board shown: the log summed (median of 5) | %.1f |\n", boardShow);
    std::printf("| for scale: the score query alone (median of 5) | %.1f |\n", scoreQuery);
    std::printf("| for scale: the sub-round query alone, 80 m (median of 5) | %.1f |\n",
                podturQuery);
    std::printf("| append: InsertQso alone, commit included (median of %d) | %.2f |\n", rounds,
                storeOnly);
    std::printf("| append: until the log view line is painted, board hidden (median of %d) "
                "| %.2f |\n",
                rounds, viewOnly);
    std::printf("| append: until the line and the score page are painted (median of %d) "
                "| %.2f |\n",
                rounds, withScore);
    std::printf("| append: until the line and the sub-round page are painted (median of %d) "
                "| %.2f |\n",
                rounds / 4, withPodtur);
    return 0;
}
