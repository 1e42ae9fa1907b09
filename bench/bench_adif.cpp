// Time of the ADIF export and import of a 50,000-QSO log (median of a few runs).
// Usage: bench_adif [qsos] [runs]

#include "Adif.h"
#include "CallLookup.h"
#include "LogBook.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

template <typename Work> double MedianMs(int runs, Work work)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 50000;
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    TTestStation s;
    s.database->SuspendCommits();
    for (int i = 0; i < qsos; ++i) {
        TQso q = MakeQso(QStringLiteral("UA%1ABC").arg(i % 10), i % 5000);
        q.SCORE = quint16(i % 3);
        s.log->InsertQso(LastGuid, q);
    }
    s.database->ResumeCommits();
    const QString file = s.folders.programFolder + "bench.adi";
    const double exportMs = MedianMs(runs, [&] { ExportAdif(*s.log, file, "1.2.3.4"); });
    // The import as the File menu runs it: the file read, then the log replaced through the log
    // book, which scores every QSO (here by the rules of no contest).
    TTestStation target;
    TCallLookup lookup(*target.database);
    TRulesHolder rules(*target.config, lookup, target.folders.dataFolder);
    TLogBook book(*target.database, *target.log, rules);
    const double importMs = MedianMs(runs, [&] { book.ReplaceAll(ReadAdifFile(file).records); });
    std::printf("| operation (%d QSOs, median of %d runs) | ms |\n|---|---:|\n", qsos, runs);
    std::printf("| ExportAdif | %.0f |\n", exportMs);
    std::printf("| import: ReadAdifFile, then ReplaceAll (replacing the log) | %.0f |\n", importMs);
    return target.log->QsoCount() == qsos ? 0 : 1;
}
