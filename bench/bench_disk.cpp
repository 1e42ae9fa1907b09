// What the disk costs the window thread, at several sizes of the log: a QSO's commit written on
// the window thread and handed to the writer thread, a backup started from the timer, and the
// export of a whole log (every record written, whatever the log's length).
// Usage: bench_disk [sizes...] (default 10000 50000 100000 200000)

#include "Adif.h"
#include "BenchSupport.h"
#include "ContestStation.h"
#include "LogBackups.h"
#include "LogWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Appends count QSOs after a log of size, timing each InsertQso as the window thread sees it.
std::vector<double> CommitTimes(TTestStation &s, int size, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        s.log->InsertQso(size + i + 1, NumberedQso(size + i), true);
        times.push_back(Ms(timer));
    }
    s.log->WaitForWriter();
    return times;
}

qsizetype CountRecords(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().count("<EOR>");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int k = 1; k < argc; ++k)
        sizes.push_back(atoi(argv[k]));
    if (sizes.empty())
        sizes = {10000, 50000, 100000, 200000};
    constexpr int Commits = 300;

    // The country file takes a while to load: one station for every size.
    TContestStation station;
    station.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}});
    std::printf(
        "| log size | commit on the window thread: median / p99 (ms) | handed to the writer "
        "thread: median / p99 (ms) | backup: window thread blocked (ms) | backup written "
        "on the worker (ms) | ADIF export (ms) | records written |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const int size : sizes) {
        QList<TQso> qsos;
        qsos.reserve(size);
        for (int i = 0; i < size; ++i)
            qsos << NumberedQso(i);

        // The commit as the window thread waited for it, then as the writer takes it over.
        TTestStation direct;
        direct.log->ReplaceLog(qsos);
        const std::vector<double> before = CommitTimes(direct, size, Commits);
        TTestStation threaded;
        threaded.log->ReplaceLog(qsos);
        TLogWriter writer(threaded.database->FileName());
        threaded.log->SetWriter(&writer);
        const std::vector<double> after = CommitTimes(threaded, size, Commits);
        threaded.log->SetWriter(nullptr);

        // A backup of the timer: the window thread only takes a copy of the log book.
        station.s.log->ReplaceLog(qsos);
        station.book.Load();
        QTemporaryDir dir;
        TLogBackups backups(station.book, dir.filePath("backups"), "bench");
        QSignalSpy written(&backups, &TLogBackups::BackedUp);
        QElapsedTimer timer;
        timer.start();
        backups.StartBackup();
        const double blocked = Ms(timer);
        written.wait(600000);
        const double backupMs = Ms(timer);

        // The export of the whole log from a copy of it.
        const QString file = dir.filePath("export.adi");
        timer.start();
        ExportAdif(station.book.Qsos(), file, "bench");
        const double exportMs = Ms(timer);

        std::printf("| %d | %.2f / %.2f | %.3f / %.3f | %.3f | %.0f | %.0f | %lld |\n", size,
                    Median(before), Percentile(before, 0.99), Median(after),
                    Percentile(after, 0.99), blocked, backupMs, exportMs,
                    static_cast<long long>(CountRecords(file)));
        std::fflush(stdout);
    }
    return 0;
}
