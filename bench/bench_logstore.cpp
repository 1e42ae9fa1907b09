// Medians of the contest-log operations on a log of 50,000 QSOs.
// Usage: bench_logstore [qsos] [rounds]

#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double MedianMicroseconds(int rounds, const std::function<void(int)> &operation)
{
    std::vector<double> times;
    times.reserve(size_t(rounds));
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        operation(i);
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[size_t(rounds / 2)];
}

QString CallOf(int i)
{
    return QStringLiteral("R%1%2").arg(i % 10).arg(i * 7919 % 17576, 0, 26);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 300;
    TTestStation s;
    if (!s.opened)
        return 1;
    TLogStore &log = *s.log;
    s.database->SuspendCommits();
    for (int i = 0; i < qsos; ++i)
        log.InsertQso(LastGuid, MakeQso(CallOf(i).toUpper(), i % 2000));
    s.database->ResumeCommits();

    QRandomGenerator random(7);
    auto anyGuid = [&] { return int(random.bounded(1, qsos + 1)); };
    struct Row
    {
        const char *name;
        double median;
    };
    std::vector<Row> rows;
    rows.push_back({"InsertQso (append, commit)", MedianMicroseconds(rounds, [&](int i) {
                        log.InsertQso(LastGuid, MakeQso(QStringLiteral("UA%1BC").arg(i), i));
                    })});
    rows.push_back({"SelectQso (any position)",
                    MedianMicroseconds(rounds, [&](int) { log.SelectQso(anyGuid()); })});
    rows.push_back(
        {"SelectQso (last)", MedianMicroseconds(rounds, [&](int) { log.SelectQso(LastGuid); })});
    rows.push_back({"QsoLogLine (any position)",
                    MedianMicroseconds(rounds, [&](int) { log.QsoLogLine(anyGuid()); })});
    rows.push_back(
        {"QsoLogLine (last)", MedianMicroseconds(rounds, [&](int) { log.QsoLogLine(LastGuid); })});
    rows.push_back({"QsoCount", MedianMicroseconds(rounds, [&](int) { log.QsoCount(); })});
    rows.push_back({"LogChecksum", MedianMicroseconds(rounds, [&](int) { log.LogChecksum(); })});
    rows.push_back(
        {"FindGuid (repeat: call, band range, mode)", MedianMicroseconds(rounds, [&](int i) {
             log.FindGuid(QStringLiteral("CALS=:CALS AND FREQ>=:LOW AND FREQ<=:HIGH "
                                         "AND MODE=:MODE"),
                          {{QStringLiteral("CALS"), CallOf(i * 13).toUpper()},
                           {QStringLiteral("LOW"), 14000},
                           {QStringLiteral("HIGH"), 14350},
                           {QStringLiteral("MODE"), 1}});
         })});
    rows.push_back({"CompleteCall (2 characters)", MedianMicroseconds(rounds, [&](int i) {
                        log.CompleteCall(CallOf(i).toUpper().right(2));
                    })});
    rows.push_back({"CompleteCall (no match)", MedianMicroseconds(rounds, [&](int) {
                        log.CompleteCall(QStringLiteral("QQ"));
                    })});

    std::printf("| operation (log of %d QSOs, median of %d) | microseconds |\n|---|---:|\n", qsos,
                rounds);
    for (const Row &row : rows)
        std::printf("| %s | %.0f |\n", row.name, row.median);
    return 0;
}
