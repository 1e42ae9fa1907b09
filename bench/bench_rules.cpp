// Speed of the contest rules: scoring one QSO as the entry window does, and rebuilding the worked
// multiplier values of a whole log as the log view does after a start.
// Usage: bench_rules [qsos] [rounds]

#include "Bands.h"
#include "BenchSupport.h"
#include "CallLookup.h"
#include "ContestStation.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A busy contest: points by country and continent, multipliers per band for countries, oblasts
// and zones, bonus for prefixes and for calls per band.
const char *BenchContest = R"(<?xml version="1.0" encoding="UTF-8"?>
<contest_rules name="Bench">
  <contest ID="BENCH" title="Bench">
    <repeat band="yes" mode="yes"/>
    <txnr tx1="RST" tx2="QSONR"/>
    <rxnr space="RST"/>
    <score qso="1" dxcc="MY"/>
    <score qso="2" continent="MY"/>
    <score qso="3" dxcc="!UA,UA9,UA2"/>
    <multi TYPE="DXCC" SCORE="1" BAND="ALL"/>
    <multi TYPE="RUSSIAN" SCORE="1" BAND="ALL" LIST="OBL"/>
    <multi TYPE="CQ" SCORE="1" BAND="ALL"/>
    <bonus TYPE="PREFIX" SCORE="1"/>
    <bonus TYPE="NEWCALL" SCORE="1" BAND="ALL"/>
    <list name="OBL" items="SP,LO,KO,AR,NO,MU,KL,PS,VO,NV,TV,YA,VL,KS,MO,MD,TL,RA,OR,TB"/>
  </contest>
</contest_rules>
)";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    TContestStation station(TContestFiles::OwnFolder);
    if (!station.WriteContestFile("bench.xml", BenchContest) ||
        !station.Load("bench.xml", "BENCH", {{"MyCall", "UA3AAA"}}).isEmpty())
        return 1;
    TTestStation &s = station.s;
    TRulesHolder &holder = station.holder;
    const QStringList calls = CallList(KORDVEX_CALL_LIST);
    if (calls.isEmpty())
        return 1;

    // The log: QSOs on all bands and both modes, scored one by one as the entry window does.
    QRandomGenerator random(7);
    std::vector<double> scoreTimes;
    std::vector<TQso> log;
    log.reserve(size_t(qsos));
    const TDateTime start = EncodeDateTime(2024, 5, 11, 8, 0);
    QElapsedTimer timer;
    for (int i = 0; i < qsos; ++i) {
        TQso q;
        q.DT = start + i / 86400.0;
        q.FREQ = BandFrequency(int(random.bounded(BandCount)));
        q.MODE = quint8(random.bounded(2));
        q.CALS = calls[int(random.bounded(calls.size()))];
        q.TXNR = "599 001";
        q.RXNR = QStringLiteral("599%1").arg(random.bounded(1, 41));
        timer.start();
        q.RXNR = holder.Rules().FormatRxNr(q);
        holder.Rules().ScoreQso(q);
        scoreTimes.push_back(double(timer.nsecsElapsed()) / 1000.0);
        log.push_back(q);
    }
    s.database->SuspendCommits();
    for (const TQso &q : log)
        s.log->InsertQso(LastGuid, q);
    s.database->ResumeCommits();
    // The rules read the log from the log book.
    station.book.Load();

    // Rebuilding: new rules (as after a start), then the worked values of every QSO in order.
    std::vector<double> rebuildTimes, readTimes, fullTimes;
    for (int r = 0; r < rounds; ++r) {
        holder.LoadContestRules();
        timer.start();
        for (const TQso &q : log)
            holder.Rules().RestoreMulti(q);
        rebuildTimes.push_back(double(timer.nsecsElapsed()) / 1000.0);

        // The same through the rules, from the QSOs the log book holds in memory.
        timer.start();
        holder.Rules().RebuildWorkedValues();
        fullTimes.push_back(double(timer.nsecsElapsed()) / 1000.0);

        // For scale: what reading the QSOs back from the log in one statement costs.
        timer.start();
        QSqlQuery query =
            s.database->Exec("SELECT DT,FREQ,MODE,CALS,RXNR,MULTI,BONUS FROM LOG ORDER BY GUID");
        int read = 0;
        while (query.next()) {
            TQso q;
            q.FREQ = query.value(1).toInt();
            q.MODE = quint8(query.value(2).toInt());
            q.CALS = query.value(3).toString();
            q.RXNR = query.value(4).toString();
            q.MULTI = quint16(query.value(5).toInt());
            q.BONUS = quint16(query.value(6).toInt());
            read += q.MULTI;
        }
        readTimes.push_back(double(timer.nsecsElapsed()) / 1000.0);
        if (read < 0)
            return 1;
    }

    std::printf("| operation (log of %d QSOs) | microseconds |\n|---|---:|\n", qsos);
    std::printf("| score one QSO: FormatRxNr, QsoScore, AddMulti on both lists (median of %d) "
                "| %.1f |\n",
                qsos, Median(scoreTimes));
    std::printf("| rebuild the worked values of the whole log (median of %d) | %.0f |\n", rounds,
                Median(rebuildTimes));
    std::printf("| for scale: read the whole log in one SELECT (median of %d) | %.0f |\n", rounds,
                Median(readTimes));
    std::printf("| RebuildWorkedValues: every QSO of the log book restored (median of %d) "
                "| %.0f |\n",
                rounds, Median(fullTimes));
    return 0;
}
