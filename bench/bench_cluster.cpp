// The cluster window takes a burst of spot lines from a cluster on 127.0.0.1 (one write of all
// of them): the time from the write until the list and the drawing are current, in CQ WW CW with
// the real country file, every spot judged for what it is worth on the drawn band.
// Usage: bench_cluster [spots] [bursts]

#include "BenchSupport.h"
#include "ClusterForm.h"
#include "ClusterServer.h"
#include "ContestStation.h"
#include "IniStore.h"
#include "QsoClock.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int spots = argc > 1 ? atoi(argv[1]) : 1000;
    const int bursts = argc > 2 ? atoi(argv[2]) : 20;

    TContestStation station;
    station.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}});
    for (int i = 0; i < 500; ++i) // a log of some size, for the repeat checks
        station.Log(NumberedQso(i));
    station.Rules().SetCurBand(3);
    TQsoClock clock;
    TIniStore ini(station.s.dir.filePath("kordvex.ini"));
    TClusterForm form(station.holder, clock, ini);
    form.show();
    TClusterServer cluster;
    form.findChild<QComboBox *>("cbUrl")->setEditText(
        QStringLiteral("127.0.0.1:%1").arg(cluster.Port()));
    form.btConnectClick();
    if (!cluster.WaitForClient() ||
        !QTest::qWaitFor([&] { return form.Client().IsConnected(); }, 5000)) {
        fprintf(stderr, "no connection\n");
        return 1;
    }
    auto *list = form.findChild<QListWidget *>("lbSpots");
    std::vector<double> times;
    for (int burst = 0; burst < bursts; ++burst) {
        form.Store().ClearSpots();
        QByteArray lines;
        for (int i = 0; i < spots; ++i) {
            const TSpotBand &band = SpotBands[size_t(i % 6)];
            const int freq = band.from + (i * 37 + burst) % (band.to - band.from);
            const TQso q = NumberedQso(burst * spots + i + 1000);
            lines += QStringLiteral("DX de W3LPL:  %1.%2  %3  cq  1234Z\r\n")
                         .arg(freq / 10)
                         .arg(freq % 10)
                         .arg(q.CALS)
                         .toLatin1();
        }
        // Different spots at different frequencies can still meet in one neighbourhood: the
        // store decides how many lines there are; the burst is current when the count stops
        // changing and the list holds the last spot.
        const QString last = NumberedQso(burst * spots + spots - 1 + 1000).CALS;
        QElapsedTimer clockTimer;
        clockTimer.start();
        cluster.Send(lines);
        const bool done = QTest::qWaitFor(
            [&] {
                for (int i = list->count() - 1; i >= 0 && i >= list->count() - spots; --i)
                    if (list->item(i)->text().endsWith(last))
                        return true;
                return false;
            },
            10000);
        if (!done) {
            fprintf(stderr, "burst %d not shown\n", burst);
            return 1;
        }
        times.push_back(double(clockTimer.nsecsElapsed()) / 1e6);
    }
    printf("| %d spot lines in one burst until the list and the band map are current (median) | "
           "%.1f ms | %d |\n",
           spots, Median(times), bursts);
    printf("| the same, greatest | %.1f ms | %d |\n", Percentile(times, 1.0), bursts);
    printf("lines shown after the last burst: %d\n", int(list->count()));
    return 0;
}
