// Stations of a team on 127.0.0.1: a server with clients, the changes of each arriving at the
// others, the wire as a peer sees it, the heartbeat and both directions of resynchronisation.

#include "FaultyRelay.h"
#include "NetProtocol.h"
#include "TeamStation.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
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

// The transfer texts of the QSOs a raw peer offers as its log.
QByteArray QsoAnswer(int n)
{
    return "QSO[" + QsoToNetText(Numbered(1000 + n), n).toUtf8() + "];";
}

QStringList Sorted(QStringList calls)
{
    calls.sort();
    return calls;
}

// A peer of the protocol that is not one of our stations: raw bytes in and out. The server's
// greeting is taken off what it receives (a peer of the old kind ignores it).
struct TRawPeer
{
    QTcpSocket socket;
    QByteArray received;
    QByteArray nonce; // from the greeting

    // Waits for the request of QSO n and answers it from its own log.
    bool AnswerRequest(int n, const QByteArray &answer)
    {
        const QByteArray request = "GETQSO[" + QByteArray::number(n) + "];";
        if (!QTest::qWaitFor([&] { return received.contains(request); }))
            return false;
        Send(answer);
        return true;
    }

    bool Connect(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            received += socket.readAll();
            if (nonce.isEmpty() && received.startsWith("HELLO[") && received.contains("];")) {
                const qsizetype end = received.indexOf("];");
                nonce = received.mid(6, end - 6);
                received.remove(0, end + 2);
            }
        });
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
        QVERIFY(!client.network.Sync().InProgress());
        prompts.shown.clear();
        prompts.confirmAnswers = {true, false}; // Yes, then No to erasing
        client.network.SyncDialog(prompts);
        QCOMPARE(prompts.Texts(), (QStringList{asked[0], "Очистить журнал ?"}));
        QVERIFY(prompts.shown[1].cancelByDefault); // Enter alone never erases
        QVERIFY(!client.network.Sync().InProgress());
        // While one synchronisation is decided or runs, no second question.
        QVERIFY(client.network.Sync().Apply(TNetSync::Event::ChecksumError));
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
        QSignalSpy offered(&server->network, &TNetwork::EraseOffered);
        TScriptedPrompts prompts;
        prompts.confirmAnswers = {false, true};
        a.network.SyncDialog(prompts);
        // The server's operator is asked, and agrees.
        QTRY_COMPARE(offered.size(), 1);
        QCOMPARE(offered[0][0].toString(), QStringLiteral("127.0.0.1"));
        TScriptedPrompts serverOperator;
        serverOperator.confirmAnswers = {true};
        server->network.DecideErase(serverOperator);
        QCOMPARE(serverOperator.shown.size(), 1);
        QVERIFY(serverOperator.shown[0].cancelByDefault);
        QTRY_COMPARE_WITH_TIMEOUT(serverDone.size(), 1, 10000);
        QCOMPARE(server->Calls(), a.Calls());
        QCOMPARE(server->backups, 1);
        QTRY_VERIFY(!a.network.Sync().InProgress());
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

    // A server that stops answering: the reception ends after its time-out and the log stays as
    // it was, whole; heartbeats go on.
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
        // The first requests fill the window of answers awaited at once.
        QByteArray window;
        for (int n = 1; n <= TNetwork::ReceptionWindow; ++n)
            window += "GETQSO[" + QByteArray::number(n) + "];";
        QByteArray requests;
        QTRY_VERIFY((requests += peer->readAll()).size() >= window.size());
        QCOMPARE(requests, window);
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
        QCOMPARE(client.Calls(), QStringList{"OH2BH"});
        QCOMPARE(client.backups, 0);
        QVERIFY(client.station.s.database->CommitAfterInsert());
        QVERIFY(!client.network.Sync().InProgress());
        // The next QSO was asked for, no answer came; now the heartbeat goes out again.
        client.network.ClockTick();
        const QByteArray heartbeat =
            "EHLO[" + client.network.Handler().ChecksumText().toUtf8() + "];";
        // The second offer was answered: not taken.
        QTRY_COMPARE(requests += peer->readAll(),
                     window + "NOERASE[ALLQSO];GETQSO[" +
                         QByteArray::number(TNetwork::ReceptionWindow + 1) + "];" + heartbeat);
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

    // A backup that cannot be written keeps the log as it was: the received one is not put in
    // its place.
    void noLogIsErasedWithoutACopy()
    {
        auto server = Server();
        server->station.Log(Qso("K1AR", 1));
        TTeamStation client(m_port, "A");
        client.station.Log(Qso("OH2BH", 30));
        QVERIFY(Join(client, *server));
        client.network.SetBackup([]() -> QString { throw TKordvexError("disk full"); });
        QSignalSpy status(&client.network, &TNetwork::Status);
        QSignalSpy finished(&client.network, &TNetwork::ReceptionFinished);
        client.network.StartLogReception();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QVERIFY(!client.network.Receiving());
        QCOMPARE(client.Calls(), QStringList{"OH2BH"});
        QCOMPARE(status.last()[0].toString(), QStringLiteral("disk full The log stays as it was."));
    }

    // A peer that offers its log ("ERASE") changes nothing until the operator agrees, and then
    // only a reception that ends whole replaces the log.
    void anOfferedLogReplacesTheLogOnlyWhenAgreedAndWhole_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<int>("answered"); // QSOs the peer sends before it ends
        QTest::addColumn<QString>("end");  // "silent", "close", "nil", "wrong position"
        QTest::addColumn<bool>("replaced");
        QTest::newRow("declined") << false << 0 << "silent" << false;
        QTest::newRow("agreed, the peer stays silent") << true << 0 << "silent" << false;
        QTest::newRow("agreed, two QSOs and the peer goes") << true << 2 << "close" << false;
        QTest::newRow("agreed, an answer out of place") << true << 1 << "wrong position" << false;
        QTest::newRow("agreed, three and the peer goes silent") << true << 3 << "silent" << false;
        QTest::newRow("agreed, a whole log") << true << 4 << "nil" << true;
    }

    void anOfferedLogReplacesTheLogOnlyWhenAgreedAndWhole()
    {
        QFETCH(bool, agreed);
        QFETCH(int, answered);
        QFETCH(QString, end);
        QFETCH(bool, replaced);
        auto server = Server();
        server->network.SetReceptionTimeout(300);
        for (int i = 0; i < 3; ++i)
            server->station.Log(Numbered(i));
        const QList<TQso> before = server->station.book.Qsos();
        TRawPeer peer;
        QVERIFY(peer.Connect(m_port));
        QSignalSpy offered(&server->network, &TNetwork::EraseOffered);
        QSignalSpy finished(&server->network, &TNetwork::ReceptionFinished);
        peer.Send("ERASE[ALLQSO];");
        QTRY_COMPARE(offered.size(), 1);
        // Nothing is asked of the peer, nor changed, before the operator's word.
        QCOMPARE(server->station.book.Qsos(), before);
        QVERIFY(!server->network.Receiving());
        QVERIFY(!peer.received.contains("GETQSO"));

        TScriptedPrompts serverOperator;
        serverOperator.confirmAnswers = {agreed};
        server->network.DecideErase(serverOperator);
        QCOMPARE(serverOperator.shown.size(), 1);
        QVERIFY(serverOperator.shown[0].text.contains("127.0.0.1"));
        if (!agreed) {
            QTRY_COMPARE(peer.received, QByteArray("NOERASE[ALLQSO];"));
            QVERIFY(!server->network.Receiving());
            QCOMPARE(server->station.book.Qsos(), before);
            QCOMPARE(server->backups, 0);
            return;
        }
        QStringList offeredCalls;
        for (int n = 1; n <= answered; ++n) {
            QVERIFY(peer.AnswerRequest(n, QsoAnswer(n)));
            offeredCalls << Numbered(1000 + n).CALS;
        }
        // The log stays in use while the other one comes.
        server->station.Log(Numbered(50));
        if (end == "nil") {
            QVERIFY(peer.AnswerRequest(answered + 1, "QSO[NIL];"));
        } else if (end == "close") {
            QVERIFY(peer.AnswerRequest(answered + 1, {}));
            peer.socket.disconnectFromHost();
        } else if (end == "wrong position") {
            QVERIFY(peer.AnswerRequest(answered + 1, QsoAnswer(answered + 2)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(finished[0][0].toBool(), replaced);
        QVERIFY(!server->network.Receiving());
        if (replaced) {
            // The peer's log, and the QSO logged here meanwhile, kept.
            QCOMPARE(server->Calls(), offeredCalls + QStringList{Numbered(50).CALS});
            QCOMPARE(server->backups, 1);
        } else {
            QCOMPARE(server->station.book.Qsos().mid(0, 3), before);
            QCOMPARE(server->Calls().size(), 4);
            QCOMPARE(server->backups, 0);
        }
        QCOMPARE(server->station.book.Checksum(), server->station.s.log->LogChecksum());
    }

    // While one station's log is received, another's offer is refused at once, and its QSOs
    // do not go into the log: one log is never built of two stations' logs.
    void aSecondOfferDuringAReceptionIsRefused()
    {
        auto server = Server();
        server->station.Log(Numbered(0));
        TRawPeer a, b;
        QVERIFY(a.Connect(m_port));
        QVERIFY(b.Connect(m_port));
        QTRY_COMPARE(server->network.ClientCount(), 2);
        QSignalSpy offered(&server->network, &TNetwork::EraseOffered);
        QSignalSpy finished(&server->network, &TNetwork::ReceptionFinished);
        a.Send("ERASE[ALLQSO];");
        QTRY_COMPARE(offered.size(), 1);
        TScriptedPrompts serverOperator;
        serverOperator.confirmAnswers = {true, true};
        server->network.DecideErase(serverOperator);
        QTRY_VERIFY(a.received.contains("GETQSO[1];"));
        b.Send("ERASE[ALLQSO];");
        QTRY_COMPARE(b.received, QByteArray("NOERASE[ALLQSO];"));
        b.Send("QSO[1%0%2024-11-23 10:09:00%14025%CW%UA1BB%599 16%599 16%B];");
        QVERIFY(a.AnswerRequest(1, QsoAnswer(1)));
        QVERIFY(a.AnswerRequest(2, "QSO[NIL];"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(server->Calls(), QStringList{Numbered(1001).CALS});
        QCOMPARE(offered.size(), 1); // b's offer never reached the operator
        QCOMPARE(serverOperator.shown.size(), 1);
    }

    // A QSO that no reception asked for changes no log.
    void aQsoNotAskedForIsIgnored()
    {
        auto server = Server();
        TRawPeer peer;
        QVERIFY(peer.Connect(m_port));
        QTRY_COMPARE(server->network.ClientCount(), 1);
        peer.Send(QsoAnswer(1) + "QSO[NIL];EHLO[00000000];");
        QTRY_COMPARE(peer.received, QByteArray("OK[EHLO];"));
        QCOMPARE(server->Calls(), QStringList());
    }

    // QSOs the server logs, or relays, while a client is away reach that client as soon as it is
    // back, before any heartbeat: the server kept them for it.
    void whatAClientMissedComesWhenItIsBack()
    {
        auto server = Server();
        TFaultyRelay relay(m_port);
        QVERIFY(relay.Listen());
        TTeamStation away(relay.Port(), "A"), other(m_port, "B");
        QVERIFY(Join(away, *server));
        QVERIFY(Join(other, *server));
        QTRY_COMPARE(server->network.PendingFor("A"), 0); // the server knows it by its name
        relay.CutAll();
        QTRY_VERIFY(!away.network.Connected());
        QTRY_COMPARE(server->network.ClientCount(), 1);
        server->station.Log(Numbered(1));
        other.station.Log(Numbered(2));
        QTRY_COMPARE(server->Calls().size(), 2);
        QCOMPARE(server->network.PendingFor("A"), 2);
        QCOMPARE(away.Calls(), QStringList());
        away.network.ClockTick(); // reconnects; no heartbeat yet
        QTRY_COMPARE(Sorted(away.Calls()), Sorted({Numbered(1).CALS, Numbered(2).CALS}));
        QTRY_COMPARE(server->network.PendingFor("A"), 0); // it confirmed them
        QTRY_COMPARE(server->network.PendingFor("B"), 0);
    }

    // The relay cuts the link every few hundred milliseconds while the server and a client both
    // log: in the end both logs hold every QSO once, and no operator was asked anything.
    void aLinkCutAgainAndAgainLosesNothing()
    {
        auto server = Server();
        TFaultyRelay relay(m_port);
        QVERIFY(relay.Listen());
        TTeamStation client(relay.Port(), "A");
        QVERIFY(Join(client, *server));
        TScriptedPrompts clientOperator, serverOperator;
        connect(
            &client.network, &TNetwork::CrcError, &client.network,
            [&] { client.network.SyncDialog(clientOperator); }, Qt::QueuedConnection);
        connect(
            &server->network, &TNetwork::EraseOffered, &server->network,
            [&] { server->network.DecideErase(serverOperator); }, Qt::QueuedConnection);
        QTimer clock;
        connect(&clock, &QTimer::timeout, [&] {
            server->network.ClockTick();
            client.network.ClockTick();
        });
        clock.start(50);
        QTimer cutter;
        connect(&cutter, &QTimer::timeout, [&] { relay.CutAll(); });
        cutter.start(300);

        QRandomGenerator random(20261214);
        QStringList calls;
        for (int i = 0; i < 80; ++i) {
            TTeamStation &station = i % 2 ? *server : client;
            const TQso q = Numbered(i);
            station.station.Log(q);
            calls << q.CALS;
            QTest::qWait(10 + int(random.bounded(40)));
        }
        cutter.stop();
        const QStringList all = Sorted(calls);
        const bool settled = QTest::qWaitFor(
            [&] {
                return Sorted(server->Calls()) == all && Sorted(client.Calls()) == all &&
                       client.network.Unconfirmed() == 0 && server->network.PendingFor("A") == 0;
            },
            30000);
        QVERIFY2(settled, qPrintable(QStringLiteral("server %1, client %2 of %3, cuts %4")
                                         .arg(server->Calls().size())
                                         .arg(client.Calls().size())
                                         .arg(all.size())
                                         .arg(relay.Cuts())));
        QVERIFY(relay.Cuts() >= 3);
        QCOMPARE(client.station.book.Checksum(), server->station.book.Checksum());
        QCOMPARE(clientOperator.Texts(), QStringList());
        QCOMPARE(serverOperator.Texts(), QStringList());
    }

    // A peer that asks and never reads: what waits for it is bounded, and it is dropped; the
    // others are served on.
    void aPeerThatNeverReadsIsDropped()
    {
        auto server = Server();
        server->network.SetMaxOutgoing(64 * 1024);
        for (int i = 0; i < 3; ++i)
            server->station.Log(Numbered(i));
        QTcpSocket reader;
        reader.setReadBufferSize(16); // takes almost nothing off the wire
        reader.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(reader.waitForConnected(5000));
        TRawPeer good;
        QVERIFY(good.Connect(m_port));
        QTRY_COMPARE(server->network.ClientCount(), 2);
        QSignalSpy status(&server->network, &TNetwork::Status);
        QByteArray requests;
        for (int i = 0; i < 2000; ++i)
            requests += "GETQSO[1];";
        bool dropped = false;
        for (int round = 0; round < 200 && !dropped; ++round) {
            reader.write(requests);
            reader.flush();
            dropped = QTest::qWaitFor([&] { return server->network.ClientCount() == 1; }, 20);
        }
        QVERIFY(dropped);
        QVERIFY(std::any_of(status.begin(), status.end(), [](const QList<QVariant> &s) {
            return s[0].toString().contains("reads nothing");
        }));
        good.Send("EHLO[" + server->network.Handler().ChecksumText().toUtf8() + "];");
        QTRY_COMPARE(good.received, QByteArray("OK[EHLO];"));
    }

    // The team key: a server with one admits only clients that know it; without one on either
    // side, the team works as before.
    void theTeamKey_data()
    {
        QTest::addColumn<QString>("serverKey");
        QTest::addColumn<QString>("clientKey");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("no key anywhere") << ""
                                         << "" << true;
        QTest::newRow("the same key") << "Полевой день 7"
                                      << "Полевой день 7" << true;
        QTest::newRow("a client without the key") << "Полевой день 7"
                                                  << "" << false;
        QTest::newRow("a client with another key") << "Полевой день 7"
                                                   << "полевой день 7" << false;
        QTest::newRow("a server without a key") << ""
                                                << "Полевой день 7" << true;
    }

    void theTeamKey()
    {
        QFETCH(QString, serverKey);
        QFETCH(QString, clientKey);
        QFETCH(bool, admitted);
        m_port = FreePort();
        TTeamStation server(m_port, "S");
        server.network.SetTeamKey(serverKey);
        server.network.StartNetwork(TNetwork::ModeServer, {});
        TTeamStation client(m_port, "A");
        client.network.SetTeamKey(clientKey);
        QSignalSpy serverStatus(&server.network, &TNetwork::Status);
        QSignalSpy clientStatus(&client.network, &TNetwork::Status);
        client.network.StartNetwork(TNetwork::ModeClient, QStringLiteral("127.0.0.1"));
        client.station.Log(Numbered(1));
        if (admitted) {
            QTRY_COMPARE(server.Calls(), QStringList{Numbered(1).CALS});
            server.station.Log(Numbered(2));
            QTRY_COMPARE(client.Calls().size(), 2);
            client.network.ClockTick();
            QTRY_VERIFY(server.network.PendingFor("A") == 0);
        } else {
            QTRY_VERIFY(std::any_of(serverStatus.begin(), serverStatus.end(), [](const auto &s) {
                return s[0].toString().contains("does not know the team key");
            }));
            QTRY_COMPARE(server.network.ClientCount(), 0);
            server.station.Log(Numbered(2));
            QTest::qWait(100);
            QCOMPARE(server.Calls(), QStringList{Numbered(2).CALS});
            QCOMPARE(client.Calls(), QStringList{Numbered(1).CALS});
        }
        // The key is shown nowhere.
        for (const QSignalSpy *spy : {&serverStatus, &clientStatus})
            for (const QList<QVariant> &s : *spy)
                QVERIFY(serverKey.isEmpty() || !s[0].toString().contains(serverKey));
    }

    // What a client with a key sends to the server's challenge: the keyed hash of it, never the
    // key.
    void theKeyNeverTravels()
    {
        m_port = FreePort();
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress::LocalHost, m_port));
        TTeamStation client(m_port, "A");
        client.network.SetTeamKey("Полевой день 7");
        client.network.StartNetwork(TNetwork::ModeClient, "127.0.0.1");
        QVERIFY(fake.waitForNewConnection(5000));
        QTcpSocket *peer = fake.nextPendingConnection();
        QTRY_VERIFY(client.network.Connected());
        client.station.Log(Numbered(1));
        client.network.ClockTick();
        QTest::qWait(100);
        QCOMPARE(peer->readAll(), QByteArray()); // nothing before the challenge
        peer->write("HELLO[4f2a];");
        QByteArray said;
        QTRY_VERIFY((said += peer->readAll()).contains("ADD["));
        const QByteArray hmac =
            QMessageAuthenticationCode::hash("4f2a", QString("Полевой день 7").toUtf8(),
                                             QCryptographicHash::Sha256)
                .toHex();
        QVERIFY2(said.startsWith("AUTH[" + hmac + "];STATION[A];ADD[65535%"), said.constData());
        QVERIFY(!said.contains(QString("Полевой день 7").toUtf8()));
    }

    // The same three QSOs in another order at the client (the checksums agree, so no heartbeat
    // tells): a deletion by position meets another QSO at the receiver, which deletes nothing; the
    // client's operator is asked at once and takes the server's log.
    void aDeletionWhereTheOrdersDiffer_data()
    {
        QTest::addColumn<bool>("byServer");
        QTest::addColumn<bool>("sameOrder");
        QTest::newRow("the client deletes") << false << false;
        QTest::newRow("the server deletes") << true << false;
        QTest::newRow("the same order: deleted everywhere") << true << true;
    }

    void aDeletionWhereTheOrdersDiffer()
    {
        QFETCH(bool, byServer);
        QFETCH(bool, sameOrder);
        auto server = Server();
        TTeamStation client(m_port, "A");
        const TQso a = Qso("DL1ABC", 1), b = Qso("JA1AA", 2), c = Qso("K1AR", 3);
        for (const TQso &q : {a, b, c})
            server->station.book.Append(q);
        for (const TQso &q : sameOrder ? QList<TQso>{a, b, c} : QList<TQso>{b, a, c})
            client.station.book.Append(q);
        QCOMPARE(client.station.book.Checksum(), server->station.book.Checksum());
        QVERIFY(Join(client, *server));
        QSignalSpy crc(&client.network, &TNetwork::CrcError);
        QSignalSpy finished(&client.network, &TNetwork::ReceptionFinished);
        TTeamStation &deleter = byServer ? *server : client;
        TTeamStation &receiver = byServer ? client : *server;
        const QStringList receiverHad = receiver.Calls();
        const QString deleted = deleter.station.book.Qso(1).CALS;
        client.network.SetIgnoreNextCrcError(true); // as when the entry window has just come up
        deleter.station.book.Delete(1);
        if (sameOrder) {
            QTRY_COMPARE(receiver.Calls().size(), 2);
            QVERIFY(Equal(client, *server));
            QTest::qWait(100);
            QCOMPARE(crc.size(), 0);
            return;
        }
        QTRY_COMPARE(crc.size(), 1);
        // Nothing was deleted there, least of all the QSO at that position.
        QCOMPARE(receiver.Calls(), receiverHad);
        QVERIFY(!deleter.Calls().contains(deleted));

        // The question comes at once, even just after the window came up; the operator takes
        // the server's log.
        TScriptedPrompts prompts;
        prompts.confirmAnswers = {true, true};
        client.network.SyncDialog(prompts);
        QCOMPARE(prompts.shown.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished[0][0].toBool(), true);
        QVERIFY(Equal(client, *server));
        const QStringList serverLog =
            byServer ? QStringList{"JA1AA", "K1AR"} : QStringList{"DL1ABC", "JA1AA", "K1AR"};
        QCOMPARE(server->Calls(), serverLog);
        QCOMPARE(client.network.Sync().Current(), TNetSync::State::Idle);
    }

    // On the wire: a change names the QSO it was made on after its "]"; a server that finds
    // another QSO there answers the sender alone with "ERRCRC[DEL]" and relays nothing; a peer
    // that names nothing is served as always.
    void aPositionalChangeNamesItsQso()
    {
        auto server = Server();
        for (int i = 0; i < 3; ++i)
            server->station.book.Append(Numbered(i));
        TRawPeer one, two;
        QVERIFY(one.Connect(m_port));
        QVERIFY(two.Connect(m_port));
        QTRY_COMPARE(server->network.ClientCount(), 2);
        const auto nameOf = [&](int guid) {
            return "CRC=" + ChecksumText(quint32(server->station.book.Qso(guid).CRC32)).toUtf8();
        };

        // The server's own changes as its clients receive them.
        const QByteArray second = nameOf(2);
        server->station.book.Delete(2);
        QTRY_COMPARE(one.received, "DEL[2]" + second + ";");
        one.received.clear();
        const QByteArray first = nameOf(1);
        TQso edited = server->station.book.Qso(1);
        edited.RXNR = "599 15";
        server->station.book.Replace(1, edited);
        QTRY_VERIFY(one.received.endsWith("]" + first + ";"));
        QVERIFY(one.received.startsWith("EDIT[1%"));
        one.received.clear();
        const QByteArray moved = nameOf(2); // the QSO the new one goes before
        server->station.book.Insert(2, Numbered(7));
        QTRY_VERIFY(one.received.endsWith("]" + moved + ";"));
        QVERIFY(one.received.startsWith("INS[2%"));
        one.received.clear();
        server->station.book.Insert(4, Numbered(8));
        QTRY_VERIFY(one.received.endsWith("]CRC=NONE;"));
        QVERIFY(one.received.startsWith("INS[4%"));

        // A client's deletion that names another QSO than the server's at that position.
        one.received.clear();
        two.received.clear();
        const QStringList before = server->Calls();
        one.Send("DEL[1]" + nameOf(2) + ";");
        QTRY_COMPARE(one.received, QByteArray("ERRCRC[DEL];"));
        QCOMPARE(server->Calls(), before);
        // The right one: deleted, answered, and relayed with the name it came with.
        const QByteArray named = "DEL[1]" + nameOf(1) + ";";
        one.Send(named);
        QTRY_COMPARE(two.received, named + ";");
        QTRY_COMPARE(one.received, "ERRCRC[DEL];OK[DEL]" + named.mid(6) + ";");
        QCOMPARE(server->Calls(), before.mid(1));
        // A peer that names nothing is served as always.
        one.received.clear();
        one.Send("DEL[1];");
        QTRY_COMPARE(one.received, QByteArray("OK[DEL];;"));
        QCOMPARE(server->Calls(), before.mid(2));
    }

    // The network keeps its own clock: with no window ticking it, a client greets its server
    // with heartbeats, and comes back by itself after the server dropped it.
    void theHeartbeatKeepsItsOwnClock()
    {
        m_port = FreePort();
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress::LocalHost, m_port));
        TTeamStation client(m_port, "A");
        client.station.book.Append(Numbered(1));
        client.network.SetClockInterval(20);
        client.network.StartNetwork(TNetwork::ModeClient, "127.0.0.1");
        QVERIFY(fake.waitForNewConnection(5000));
        QTcpSocket *peer = fake.nextPendingConnection();
        const QByteArray heartbeat =
            "EHLO[" + client.network.Handler().ChecksumText().toUtf8() + "];";
        QByteArray said;
        QTRY_VERIFY((said += peer->readAll()).count(heartbeat) >= 3);
        peer->abort();
        QTRY_VERIFY(fake.hasPendingConnections()); // reconnected on its own clock
        peer = fake.nextPendingConnection();
        said.clear();
        QTRY_VERIFY((said += peer->readAll()).contains(heartbeat));
        client.network.SetClockInterval(0);
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_network.moc"
