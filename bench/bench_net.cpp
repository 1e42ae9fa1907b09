// The team network over loopback: a client taking the server's whole log (10,000 QSOs asked for
// one by one), and the delay from an ADD at one client until the other client's log holds it.
// Usage: bench_net [qsos] [adds]

#include "BenchSupport.h"
#include "TeamStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

bool Join(TTeamStation &client, TTeamStation &server)
{
    const int before = server.network.ClientCount();
    client.network.StartNetwork(TNetwork::ModeClient, QStringLiteral("127.0.0.1"));
    return QTest::qWaitFor(
        [&] { return client.network.Connected() && server.network.ClientCount() == before + 1; });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 10000;
    const int adds = argc > 2 ? atoi(argv[2]) : 300;
    const quint16 port = FreePort();

    TTeamStation server(port, "S");
    QList<TQso> log;
    for (int i = 0; i < qsos; ++i) {
        TQso q = NumberedQso(i);
        server.station.Rules().ScoreQso(q);
        log << q;
    }
    server.station.s.log->ReplaceLog(log); // one transaction
    server.station.book.Load();
    server.network.StartNetwork(TNetwork::ModeServer, {});

    TTeamStation a(port, "A"), b(port, "B");
    if (!Join(a, server) || !Join(b, server))
        return 1;

    // The whole log, QSO by QSO, each stored and scored by the client's rules.
    // Waited for in an event loop of its own, as the program waits: a polling wait would add its
    // own pauses to every step.
    QEventLoop loop;
    QObject::connect(&a.network, &TNetwork::ReceptionFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    a.network.StartLogReception();
    loop.exec();
    const double resyncMs = double(timer.nsecsElapsed()) / 1e6;
    if (a.station.book.Count() != qsos ||
        a.station.book.Checksum() != server.station.book.Checksum()) {
        std::fprintf(stderr, "the client's log differs from the server's\n");
        return 1;
    }

    // An ADD at b until a holds it.
    std::vector<double> delays;
    for (int i = 0; i < adds; ++i) {
        const int before = a.station.book.Count();
        timer.start();
        b.station.Log(NumberedQso(qsos + i));
        while (a.station.book.Count() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        delays.push_back(double(timer.nsecsElapsed()) / 1e3);
        QTest::qWait(5);
    }

    std::printf("| operation | figure | samples |\n|---|---:|---:|\n");
    std::printf("| a client takes the server's log of %d QSOs (GETQSO, 64 awaited at once; "
                "stored in one transaction, scored once) | %.0f ms | 1 |\n",
                qsos, resyncMs);
    std::printf("| ADD at one client until the other client's log holds it (median) | %.2f ms | "
                "%zu |\n",
                Median(delays) / 1000.0, delays.size());
    std::printf("| the same, 99th percentile | %.2f ms | %zu |\n",
                Percentile(delays, 0.99) / 1000.0, delays.size());
    return 0;
}
