// Speed of the partial check while a call is typed: the calls containing the typed text and those
// one character away, over the system's call list and a log's calls, for every beginning of two
// to six characters of calls drawn from the list.
// Usage: bench_callpartial [calls drawn] [log calls]

#include "BenchSupport.h"
#include "CallPartial.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int drawn = argc > 1 ? atoi(argv[1]) : 5000;
    const int logSize = argc > 2 ? atoi(argv[2]) : 2000;
    const QStringList calls = CallList(KORDVEX_CALL_LIST);
    if (calls.isEmpty())
        return 1;

    TCallPartial partial;
    QElapsedTimer timer;
    timer.start();
    if (!partial.LoadCallList(KORDVEX_CALL_LIST))
        return 1;
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;

    // Half the log's calls are in the list, half are calls of their own.
    QRandomGenerator random(3);
    QStringList log;
    for (int i = 0; i < logSize; ++i)
        log << (i % 2 == 0 ? calls[random.bounded(int(calls.size()))] : NumberedQso(i).CALS);
    timer.start();
    partial.SetLogCalls(log);
    const double logMs = double(timer.nsecsElapsed()) / 1e6;

    // Times per length of the typed text (index 2..6) and over all of them (index 0).
    std::vector<std::vector<double>> times(7);
    qsizetype found = 0;
    for (int round = 0; round < 2; ++round) { // the first round only warms the caches
        QRandomGenerator draw(5);
        for (int i = 0; i < drawn; ++i) {
            const QString call = calls[draw.bounded(int(calls.size()))];
            for (int n = 2; n <= std::min<int>(6, int(call.size())); ++n) {
                const QString typed = call.left(n);
                timer.start();
                const QList<TPartialCall> contained = partial.Partial(typed, 30);
                const QList<TPartialCall> near = partial.NearMisses(typed, 30);
                const double us = double(timer.nsecsElapsed()) / 1000.0;
                if (round == 0)
                    continue;
                found += contained.size() + near.size();
                times[size_t(n)].push_back(us);
                times[0].push_back(us);
            }
        }
    }

    std::printf("| Partial + NearMisses, limit 30 each (%lld calls in the list, %d in the log) "
                "| texts | median | 99th percentile |\n|---|---:|---:|---:|\n",
                qint64(partial.ListCount()), logSize);
    for (int n = 2; n <= 6; ++n)
        std::printf("| %d typed characters | %zu | %.1f us | %.1f us |\n", n,
                    times[size_t(n)].size(), Median(times[size_t(n)]),
                    Percentile(times[size_t(n)], 0.99));
    std::printf("| all | %zu | %.1f us | %.1f us |\n", times[0].size(), Median(times[0]),
                Percentile(times[0], 0.99));
    std::printf("| reading the list and building its index (once per run) | | %.1f ms | |\n",
                loadMs);
    std::printf("| SetLogCalls with %d calls | | %.2f ms | |\n", logSize, logMs);
    std::printf("calls offered in all: %lld\n", qint64(found));
    return 0;
}
