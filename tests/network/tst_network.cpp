// Stations of a team on 127.0.0.1: a server with clients, the changes of each arriving at the
// others, the wire as a peer sees it, the heartbeat and both directions of resynchronisation.

#include "FaultyRelay.h"
#include "NetProtocol.h"
#include "TeamStation.h"

#include <algorithm>

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {

TQso Qso(const QString &call, int minute, const QString &rx = QStringLiteral("599 14"))
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 10, minute);
    q.FREQ = 14025;
    q.MODE = 1;
    q.CALS = call;
    q.TXNR = "599 16";
    q.RXNR = rx;
    return q;
}

// The i-th QSO of a run: a call of its own, a second of its own.
TQso Numbered(int i)
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 10, 0) + i / 86400.0;
    q.FREQ = 14025;
    q.MODE = 1;
    q.CALS = QStringLiteral("R%1%2%3A")
                 .arg(QChar('A' + i / 260 % 26))
                 .arg(i / 26 % 10)
                 .arg(QChar('A' + i % 26));
    q.TXNR = "599 16";
    q.RXNR = "599 16";
    return q;
}

QStringList Sorted(QStringList calls)
{
    calls.sort();
    return calls;
}

// A peer of the protocol that is not one of our stations: raw bytes in and out.
struct TRawPeer
{
    QTcpSocket socket;
    QByteArray received;

    bool Connect(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(5000);
    }
    void Send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
};

} // namespace

class TestNetwork : public QObject
{
    Q_OBJECT

    quint16 m_port = 0;

    // A server and clients on a free port, connected.
    std::unique_ptr<TTeamStation> Server()
    {
        m_port = FreePort();
        auto server = std::make_unique<TTeamStation>(m_port, "S");
        server->network.StartNetwork(TNetwork::ModeServer, {});
        return server;
    }
    bool Join(TTeamStation &client, TTeamStation &server)
    {
        const int before = server.network.ClientCount();
        client.network.StartNetwork(TNetwork::ModeClient, QStringLiteral("127.0.0.1"));
        return QTest::qWaitFor([&] {
            return client.network.Connected() && server.network.ClientCount() == before + 1;
        });
    }

    static bool Equal(const TTeamStation &a, const TTeamStation &b)
    {
        return a.station.book.Qsos() == b.station.book.Qsos() &&
               a.station.book.Checksum() == b.station.book.Checksum();
    }

private slots:
    void initTestCase() { qRegisterMetaType<TNetColour>(); }

    // Every change at one station arrives at the others, scored there; the logs end equal.
    void changesGoRoundTheTeam()
    {
        auto server = Server();
        TTeamStation a(m_port, "A"), b(m_port, "B");
        QVERIFY(Join(a, *server));
        QVERIFY(Join(b, *server));

        // One after another: QSOs logged at the same moment at two stations may be appended in
        // different orders (the checksum does not see the order).
        QStringList calls;
        for (const auto &[station, call, rx] :
             {std::tuple{&a, "DL1ABC", "599 14"}, std::tuple{&b, "JA1AA", "599 25"},
              std::tuple{server.get(), "K1AR", "599 5"}}) {
            station->station.Log(Qso(call, int(calls.size()), rx));
            calls << call;
            QTRY_COMPARE(a.Calls(), calls);
            QTRY_COMPARE(b.Calls(), calls);
            QTRY_COMPARE(server->Calls(), calls);
        }

        b.station.book.Insert(1, Qso("UA9AA", 0, "599 17"));
        QTRY_COMPARE(a.Calls().value(0), QStringLiteral("UA9AA"));
        a.station.book.Delete(3);
        QTRY_COMPARE(b.Calls().size(), 3);
        TQso edited = server->station.book.Qso(2);
        edited.RXNR = "599 15";
        server->station.book.Replace(2, edited);
        QTRY_COMPARE(a.station.book.Qso(2).RXNR, QStringLiteral("599 15"));
        QTRY_COMPARE(b.station.book.Qso(2).RXNR, QStringLiteral("599 15"));
        QTRY_VERIFY(Equal(a, *server));
        QTRY_VERIFY(Equal(b, *server));
        QCOMPARE(a.Calls(), (QStringList{"UA9AA", "DL1ABC", "K1AR"}));
        // Each station scored what it received by its own rules: the same here.
        QVERIFY(a.station.book.Qso(1).MULTI > 0);
    }

    // The bytes a peer of the protocol sees: the answer to the sender, the relay to the others.
    void theWireAsAPeerSeesIt()
    {
        auto server = Server();
        TRawPeer one, two;
        QVERIFY(one.Connect(m_port));
        QVERIFY(two.Connect(m_port));
        QTRY_COMPARE(server->network.ClientCount(), 2);
        const QByteArray add = "ADD[65535%0%2024-11-23 10:09:00%14025%CW%UA1AA%599 16%599 16%A];";
        one.Send(add);
        QTRY_COMPARE(one.received, QByteArray("OK[ADD];;"));
        QTRY_COMPARE(two.received, add + ";");
        QCOMPARE(server->Calls(), QStringList{"UA1AA"});

        one.received.clear();
        two.received.clear();
        const QByteArray heartbeat =
            "EHLO[" + server->network.Handler().ChecksumText().toUtf8() + "];";
        // Two messages in one write, the second in pieces.
        one.Send(heartbeat + "GETQSO[1");
        QTRY_COMPARE(one.received, QByteArray("OK[EHLO];"));
        one.Send("];");
        QTRY_VERIFY(one.received.startsWith("OK[EHLO];QSO[1%"));
        QCOMPARE(two.received, QByteArray()); // answers to one peer are for it alone

        // The server's own QSO goes to every client.
        server->station.Log(Qso("DL1ABC", 12));
        QTRY_VERIFY(two.received.startsWith("ADD[65535%"));
        const QByteArray end =
            "%DL1ABC%599 16%" + server->station.book.Qso(2).RXNR.toUtf8() + "%];";
        QVERIFY2(two.received.endsWith(end), two.received.constData());
    }

    // The indicator: the role, the number of clients, and a spinner that turns with every message
    // received; the status line says what happened.
    void indicator()
    {
        auto server = Server();
        QSignalSpy shown(&server->network, &TNetwork::IndicatorChanged);
        QSignalSpy status(&server->network, &TNetwork::Status);
        TRawPeer peer;
        QVERIFY(peer.Connect(m_port));
        QTRY_COMPARE(server->network.ClientCount(), 1);
        QCOMPARE(shown.last()[0].toString(), QStringLiteral("SRV 1"));
        QCOMPARE(shown.last()[1].value<TNetColour>(), TNetColour::Yellow);
        QCOMPARE(status.last()[0].toString(), QStringLiteral("Connection accepted"));
        QStringList spins;
        for (int i = 0; i < 5; ++i) {
            peer.Send("OK[EHLO];");
            QTRY_COMPARE(shown.size(), 2 + i);
            spins << shown.last()[0].toString();
        }
        QCOMPARE(spins, (QStringList{"SRV 1 \\", "SRV 1 |", "SRV 1 /", "SRV 1 -", "SRV 1 \\"}));
        peer.socket.disconnectFromHost();
        QTRY_COMPARE(server->network.ClientCount(), 0);
        QCOMPARE(status.last()[0].toString(), QStringLiteral("Disconnect remote host"));
        QCOMPARE(shown.last()[0].toString(), QStringLiteral("SRV \\"));
        // To None: the indicator goes, the clients stay and are served on.
        TRawPeer again;
        QVERIFY(again.Connect(m_port));
        QTRY_COMPARE(server->network.ClientCount(), 1);
        server->network.StartNetwork(TNetwork::ModeNone, {});
        QCOMPARE(shown.last()[2].toBool(), false);
        again.Send("GETQSO[1];");
        QTRY_COMPARE(again.received, QByteArray("QSO[NIL];"));
    }

    // The questions after a checksum error: not for the first error after the window came up,
    // not twice at once, and again after the operator declined both.
    void theSynchronisationQuestions()
    {
        TTeamStation client(FreePort(), "A");
        client.network.StartNetwork(TNetwork::ModeClient, "127.0.0.1");
        client.network.SetIgnoreNextCrcError(true);
        TScriptedPrompts prompts;
        client.network.SyncDialog(prompts);
        QVERIFY(prompts.shown.isEmpty());
        client.network.SyncDialog(prompts); // declined: No, No
        const QStringList asked{"Ошибка синхронизации журнала\r\nполучить журнал с сервера ?",
                                "Передать журнал на сервер ?"};
        QCOMPARE(prompts.Texts(), asked);
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("yesno"));
        QVERIFY(!client.network.Handler().SyncInProgress());
        prompts.shown.clear();
        prompts.confirmAnswers = {true, false}; // Yes, then No to erasing
        client.network.SyncDialog(prompts);
        QCOMPARE(prompts.Texts(), (QStringList{asked[0], "Очистить журнал ?"}));
        QVERIFY(prompts.shown[1].cancelByDefault); // Enter alone never erases
        QVERIFY(!client.network.Handler().SyncInProgress());
        // While one synchronisation is decided or runs, no second question.
        client.network.Handler().SetSyncInProgress(true);
        prompts.shown.clear();
        client.network.SyncDialog(prompts);
        QVERIFY(prompts.shown.isEmpty());
    }

    // A peer that sends no message, only bytes, is cut off; the others are served on.
    void aPeerWithoutMessagesIsCutOff()
    {
        auto server = Server();
        TRawPeer bad, good;
        QVERIFY(bad.Connect(m_port));
        QVERIFY(good.Connect(m_port));
        QTRY_COMPARE(server->network.ClientCount(), 2);
        QSignalSpy status(&server->network, &TNetwork::Status);
        bad.Send(QByteArray(TNetFramer::MaxPending + 10, 'x'));
        QTRY_COMPARE(server->network.ClientCount(), 1);
        QVERIFY(status.size() >= 1);
        good.Send("DEL[5];");
        good.Send("EHLO[00000000];");
        QTRY_COMPARE(good.received, QByteArray("OK[EHLO];"));
    }

    // The second differing heartbeat opens the question; taking the server's log replaces the
    // client's, after a backup of it.
    void takingTheServersLog()
    {
        auto server = Server();
        for (int i = 0; i < 5; ++i)
            server->station.Log(
                Qso(QStringList{"DL1ABC", "JA1AA", "K1AR", "UA9AA", "VK2AA"}[i], i));
        TTeamStation client(m_port, "A");
        client.station.Log(Qso("OH2BH", 30));
        QVERIFY(Join(client, *server));
        QSignalSpy crc(&client.network, &TNetwork::CrcError);
        QSignalSpy finished(&client.network, &TNetwork::ReceptionFinished);
        client.network.ClockTick();
        QTest::qWait(200);
        QCOMPARE(crc.size(), 0); // one difference is quiet
        client.network.ClockTick();
        QTRY_COMPARE(crc.size(), 1);

        TScriptedPrompts prompts;
        prompts.confirmAnswers = {true, true};
        client.network.SyncDialog(prompts);
        QCOMPARE(prompts.Texts(), (QStringList{"Ошибка синхронизации журнала\r\nполучить журнал с "
                                               "сервера ?",
                                               "Очистить журнал ?"}));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished[0][0].toBool(), true);
        QVERIFY(Equal(client, *server));
        QCOMPARE(client.backups, 1);
        QVERIFY(!client.network.Receiving());
        QVERIFY(client.station.s.database->CommitAfterInsert());
        // Heartbeats agree now.
        client.network.ClockTick();
        client.network.ClockTick();
        QTest::qWait(200);
        QCOMPARE(crc.size(), 1);
    }

    void takingAnEmptyLog()
    {
        auto server = Server();
        TTeamStation client(m_port, "A");
        client.station.Log(Qso("OH2BH", 30));
        QVERIFY(Join(client, *server));
        QSignalSpy finished(&client.network, &TNetwork::ReceptionFinished);
        client.network.StartLogReception();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(client.Calls(), QStringList());
    }

    // Handing the client's log to the server: the server asks that client only, and the other
    // client comes back equal through its own heartbeats.
    void handingALogToTheServer()
    {
        auto server = Server();
        server->station.Log(Qso("K1AR", 1));
        TTeamStation a(m_port, "A"), b(m_port, "B");
        QVERIFY(Join(a, *server));
        QVERIFY(Join(b, *server));
        QTRY_COMPARE(b.Calls(), QStringList());
        b.station.Log(Qso("JA1AA", 2)); // b's QSO reaches the server and a
        QTRY_COMPARE(a.Calls(), QStringList{"JA1AA"});
        // a's own log, different from everybody's.
        a.station.book.Erase();
        for (int i = 0; i < 4; ++i)
            a.station.book.Append(Qso(QStringList{"DL1ABC", "UA9AA", "VK2AA", "ZL1AA"}[i], 10 + i));
        QSignalSpy serverDone(&server->network, &TNetwork::ReceptionFinished);
        TScriptedPrompts prompts;
        prompts.confirmAnswers = {false, true};
        a.network.SyncDialog(prompts);
        QTRY_COMPARE_WITH_TIMEOUT(serverDone.size(), 1, 10000);
        QCOMPARE(server->Calls(), a.Calls());
        QCOMPARE(server->backups, 1);
        QTRY_VERIFY(!a.network.Handler().SyncInProgress());
        // b learns of it by its heartbeats and takes the server's log.
        QSignalSpy crc(&b.network, &TNetwork::CrcError);
        QSignalSpy bDone(&b.network, &TNetwork::ReceptionFinished);
        for (int i = 0; i < 3 && crc.isEmpty(); ++i) {
            b.network.ClockTick();
            QTest::qWait(100);
        }
        QTRY_COMPARE(crc.size(), 1);
        TScriptedPrompts bPrompts;
        bPrompts.confirmAnswers = {true, true};
        b.network.SyncDialog(bPrompts);
        QTRY_COMPARE_WITH_TIMEOUT(bDone.size(), 1, 10000);
        QVERIFY(Equal(b, *server));
        QVERIFY(Equal(a, *server));
    }

    // A server that stops answering: the reception ends after its time-out, keeps what came and
    // commits it; heartbeats go on.
    void aReceptionThatRunsOutOfTime()
    {
        m_port = FreePort();
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress::LocalHost, m_port));
        TTeamStation client(m_port, "A");
        client.station.Log(Qso("OH2BH", 30));
        client.network.SetReceptionTimeout(300);
        client.network.StartNetwork(TNetwork::ModeClient, "127.0.0.1");
        QVERIFY(fake.waitForNewConnection(5000));
        QTcpSocket *peer = fake.nextPendingConnection();
        QTRY_VERIFY(client.network.Connected());
        QSignalSpy finished(&client.network, &TNetwork::ReceptionFinished);
        client.network.StartLogReception();
        QByteArray requests;
        QTRY_VERIFY((requests += peer->readAll()).contains(';'));
        QCOMPARE(requests, QByteArray("GETQSO[1];"));
        // A second reception is not started on top of this one.
        QSignalSpy status(&client.network, &TNetwork::Status);
        peer->write("ERASE[ALLQSO];");
        QTRY_COMPARE(status.size(), 1);
        QCOMPARE(status[0][0].toString(),
                 QStringLiteral("Network: ERASE refused while a log is being received"));
        peer->write("QSO[1%0%2024-11-23 10:09:00%14025%CW%UA1AA%599 16%599 16%S];");
        peer->flush();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(finished[0][0].toBool(), false);
        QCOMPARE(client.Calls(), QStringList{"UA1AA"});
        QVERIFY(client.station.s.database->CommitAfterInsert());
        QVERIFY(!client.network.Handler().SyncInProgress());
        // The next QSO was asked for, no answer came; now the heartbeat goes out again.
        client.network.ClockTick();
        const QByteArray heartbeat =
            "EHLO[" + client.network.Handler().ChecksumText().toUtf8() + "];";
        QTRY_COMPARE(requests += peer->readAll(), "GETQSO[1];GETQSO[2];" + heartbeat);
    }

    // Bytes handed on one at a time, many messages in one write, a connection cut in the middle of
    // a message: nothing is lost and nothing doubled.
    void throughAFaultyRelay()
    {
        auto server = Server();
        TFaultyRelay relay(m_port);
        QVERIFY(relay.Listen());
        TTeamStation a(relay.Port(), "A"), b(m_port, "B");
        QVERIFY(Join(a, *server));
        QVERIFY(Join(b, *server));
        int n = 0;
        QStringList logged;
        auto log = [&](TTeamStation &station) {
            const TQso q = Numbered(n++);
            station.station.Log(q);
            logged << q.CALS;
        };

        relay.SetMode(TFaultyRelay::Mode::Split);
        for (int i = 0; i < 3; ++i)
            log(a);
        QTRY_COMPARE(server->Calls(), logged);
        QTRY_COMPARE(b.Calls(), logged);

        relay.SetMode(TFaultyRelay::Mode::Merge);
        for (int i = 0; i < 4; ++i)
            log(a);
        log(b);
        QTRY_COMPARE(Sorted(server->Calls()), Sorted(logged));
        QTRY_COMPARE(Sorted(a.Calls()), Sorted(logged));

        QTRY_COMPARE(a.network.Unconfirmed(), 0); // the server's answers came back merged too
        // Cut half-way through a's next QSO: a reconnects on its clock and sends it again.
        relay.SetMode(TFaultyRelay::Mode::Pass);
        relay.CutNextFromClient();
        log(a);
        QTRY_VERIFY(!a.network.Connected());
        QCOMPARE(a.network.Unconfirmed(), 1);
        QVERIFY(QTest::qWaitFor([&] {
            a.network.ClockTick();
            return a.network.Unconfirmed() == 0;
        }));
        QTRY_COMPARE(Sorted(server->Calls()), Sorted(logged));
        QTRY_COMPARE(Sorted(b.Calls()), Sorted(logged));
        QCOMPARE(Sorted(a.Calls()), Sorted(logged));
        QCOMPARE(server->station.book.Checksum(), a.station.book.Checksum());
    }

    // Three clients and a server log at random moments while the relay cuts connections at
    // random; the clients' operators answer every question of the heartbeat with "take the
    // server's log". In the end every log holds every QSO logged anywhere, once.
    void zeroLoss()
    {
        auto server = Server();
        TFaultyRelay relay(m_port);
        QVERIFY(relay.Listen());
        std::vector<std::unique_ptr<TTeamStation>> clients;
        std::vector<std::unique_ptr<TScriptedPrompts>> operators;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<TTeamStation>(relay.Port(), QString::number(i + 1)));
            TTeamStation &client = *clients.back();
            client.network.SetReceptionTimeout(1000);
            QVERIFY(Join(client, *server));
            operators.push_back(std::make_unique<TScriptedPrompts>());
            operators.back()->confirmAnswers = QList<bool>(10000, true);
            TScriptedPrompts *prompts = operators.back().get();
            connect(
                &client.network, &TNetwork::CrcError, &client.network,
                [&client, prompts] { client.network.SyncDialog(*prompts); }, Qt::QueuedConnection);
        }
        QTimer clock;
        connect(&clock, &QTimer::timeout, [&] {
            server->network.ClockTick();
            for (auto &client : clients)
                client->network.ClockTick();
        });
        clock.start(50);

        relay.SetCutChance(0.02);
        QRandomGenerator random(20261213);
        int logged = 0;
        QStringList calls;
        for (int i = 0; i < 120; ++i) {
            const int at = int(random.bounded(4));
            TTeamStation &station = at == 3 ? *server : *clients[size_t(at)];
            const TQso q = Numbered(logged++);
            station.station.Log(q);
            calls << q.CALS;
            QTest::qWait(int(random.bounded(40)));
        }
        relay.SetCutChance(0);
        const QStringList all = Sorted(calls);
        const bool settled = QTest::qWaitFor(
            [&] {
                if (Sorted(server->Calls()) != all)
                    return false;
                for (auto &client : clients)
                    if (client->network.Unconfirmed() > 0 || client->network.Receiving() ||
                        Sorted(client->Calls()) != all)
                        return false;
                return true;
            },
            90000);
        QVERIFY2(settled, qPrintable(QStringLiteral("server %1 of %2, clients %3 %4 %5, cuts %6")
                                         .arg(server->Calls().size())
                                         .arg(all.size())
                                         .arg(clients[0]->Calls().size())
                                         .arg(clients[1]->Calls().size())
                                         .arg(clients[2]->Calls().size())
                                         .arg(relay.Cuts())));
        QVERIFY(relay.Cuts() > 0);
        for (auto &client : clients)
            QCOMPARE(client->station.book.Checksum(), server->station.book.Checksum());
    }

    // A backup that cannot be written stops the reception before anything is erased.
    void noLogIsErasedWithoutACopy()
    {
        auto server = Server();
        TTeamStation client(m_port, "A");
        client.station.Log(Qso("OH2BH", 30));
        QVERIFY(Join(client, *server));
        client.network.SetBackup([]() -> QString { throw TKordvexError("disk full"); });
        QSignalSpy status(&client.network, &TNetwork::Status);
        client.network.StartLogReception();
        QVERIFY(!client.network.Receiving());
        QCOMPARE(client.Calls(), QStringList{"OH2BH"});
        QCOMPARE(status.last()[0].toString(), QStringLiteral("disk full The log is not erased."));
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_network.moc"
