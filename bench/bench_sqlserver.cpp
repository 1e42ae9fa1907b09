// The shared log on a MariaDB server of the benchmark's own, on 127.0.0.1. Two stations append
// their QSOs at the same moment, each on its own connection and thread, every QSO in its own
// locked transaction: QSOs per second, and whether the positions stay 1..N. Then one station
// logs QSOs at uneven moments while the other follows the journal as the program does (its
// worker thread reads the journal and the group's log, its log book takes them on the window
// thread): the delay from the logging (its transaction included) until the follower's log book
// holds the QSO.
// Usage: bench_sqlserver [qsos per station] [followed qsos]

#include "BenchSupport.h"
#include "ContestStation.h"
#include "Errors.h"
#include "MariaDbServer.h"
#include "SqlFollow.h"
#include "SqlServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

namespace {

TSqlServerLogin Login(const TMariaDbServer &server)
{
    return {QStringLiteral("127.0.0.1"), server.Port(), TMariaDbServer::User,
            TMariaDbServer::Password, 3};
}

std::unique_ptr<TSqlServer> Connect(const TMariaDbServer &server, const QString &name)
{
    auto station = std::make_unique<TSqlServer>(name);
    QString problem;
    if (!station->ConnectSqlServer(Login(server), problem) ||
        !station->EnsureSqlTables(QStringLiteral("RA3DX"), problem)) {
        fprintf(stderr, "%s\n", qPrintable(problem));
        return nullptr;
    }
    return station;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int perStation = argc > 1 ? atoi(argv[1]) : 1000;
    const int followed = argc > 2 ? atoi(argv[2]) : 100;

    TMariaDbServer server;
    if (!server.Start()) {
        fprintf(stderr, "MariaDB: %s\n", qPrintable(server.Problem()));
        return 1;
    }

    // Two stations appending at once.
    std::atomic<int> failures{0};
    auto append = [&](int station) {
        std::unique_ptr<TSqlServer> store =
            Connect(server, QStringLiteral("append%1").arg(station));
        if (!store) {
            ++failures;
            return;
        }
        try {
            for (int i = 0; i < perStation; ++i)
                store->InsertQso(LastGuid,
                                 NumberedQso(station * 100000 + i, QString::number(station)));
        } catch (const TKordvexError &error) {
            fprintf(stderr, "station %d: %s\n", station, qPrintable(error.Text()));
            ++failures;
        }
    };
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QThread> one(QThread::create(append, 1)), two(QThread::create(append, 2));
    one->start();
    two->start();
    one->wait();
    two->wait();
    const double appendMs = double(clock.nsecsElapsed()) / 1e6;
    std::unique_ptr<TSqlServer> check = Connect(server, QStringLiteral("check"));
    if (!check || failures > 0)
        return 1;
    const QList<int> guids = check->Guids();
    bool contiguous = guids.size() == 2 * perStation;
    for (int i = 0; contiguous && i < guids.size(); ++i)
        contiguous = guids[i] == i + 1;
    printf("| two stations append %d QSOs each at once | %.0f QSOs/s | %d |\n", perStation,
           2 * perStation / (appendMs / 1000), 2 * perStation);
    printf("positions 1..%d without a gap or a double: %s\n", 2 * perStation,
           contiguous ? "yes" : "NO");

    // One station follows while the other logs.
    TContestStation follower;
    follower.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}});
    follower.book.Load();
    TSqlFollow follow(Login(server), QStringLiteral("RA3DX"), follower.book);
    QString problem;
    if (!follow.Open(problem)) {
        fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    follow.Start();

    QMutex mutex;
    std::map<QString, qint64> committed; // call -> the clock's nanoseconds at its logging
    std::vector<double> delays;
    QObject::connect(&follower.book, &TLogBook::LogChanged, &app, [&](const TLogChange &change) {
        const qint64 now = clock.nsecsElapsed();
        QMutexLocker lock(&mutex);
        const auto at = committed.find(change.after.CALS);
        if (at != committed.end())
            delays.push_back(double(now - at->second) / 1e6);
        if (int(delays.size()) == followed)
            app.quit();
    });
    auto logger = [&] {
        std::unique_ptr<TSqlServer> store = Connect(server, QStringLiteral("logger"));
        if (!store)
            return;
        for (int i = 0; i < followed; ++i) {
            // Uneven moments, so that the QSOs meet the follower's poll at every phase.
            QThread::msleep(100 + QRandomGenerator::global()->bounded(400));
            const TQso q = NumberedQso(500000 + i, QStringLiteral("3"));
            {
                QMutexLocker lock(&mutex);
                committed[q.CALS] = clock.nsecsElapsed();
            }
            store->InsertQso(LastGuid, q);
        }
    };
    std::unique_ptr<QThread> loggerThread(QThread::create(logger));
    loggerThread->start();
    QTimer::singleShot(followed * 600 + 10000, &app, &QCoreApplication::quit);
    app.exec();
    loggerThread->wait();
    printf("| the other station's log book holds a QSO after its logging (median) | %.0f ms | %zu "
           "|\n",
           Median(delays), delays.size());
    printf("| the same, 99th percentile | %.0f ms | %zu |\n", Percentile(delays, 0.99),
           delays.size());
    printf("| the same, greatest | %.0f ms | %zu |\n", Percentile(delays, 1.0), delays.size());
    return contiguous && int(delays.size()) == followed ? 0 : 1;
}
