// What a cluster sends, read as lines and spots; the spot store with its neighbourhood, expiry
// and bands; the client against a cluster of the test's own on 127.0.0.1.

#include "ClusterClient.h"
#include "ClusterLines.h"
#include "ClusterServer.h"
#include "SpotStore.h"
#include "TestStation.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Telnet's interpret-as-command byte, which starts every option sequence in the rows below.
const QByteArray Iac = "\xff";

// All spots share one day, so the expiry rows only need to vary hour and minute.
TDateTime At(int hour, int minute)
{
    return EncodeDateTime(2026, 12, 12, hour, minute);
}

} // namespace

class TestCluster : public QObject
{
    Q_OBJECT

private slots:
    // Each row feeds its reads one at a time to one TTelnetLines, then lists the whole lines it
    // expects and the trimmed text left pending.
    void linesAcrossReads_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("pending");
        QTest::newRow("CR LF") << QList<QByteArray>{"one\r\ntwo\r\n"} << QStringList{"one", "two"}
                               << "";
        QTest::newRow("LF alone, CR alone")
            << QList<QByteArray>{"one\ntwo\rthree\n"} << QStringList{"one", "two", "three"} << "";
        // The CR ends the first read and its LF starts the third, and no empty line may come out
        // between them; "next" has no line end and stays pending.
        QTest::newRow("a line split over reads")
            << QList<QByteArray>{"DX de W3LPL:  14025.0  DL1A", "BC  CQ  1234Z\r", "\nnext"}
            << QStringList{"DX de W3LPL:  14025.0  DL1ABC  CQ  1234Z"} << "next";
        QTest::newRow("CR and LF in two reads")
            << QList<QByteArray>{"one\r", "\ntwo\r\n"} << QStringList{"one", "two"} << "";
        // The options are removed, and "login: " has no line end, so it stays pending and trims to
        // "login:".
        QTest::newRow("telnet options")
            << QList<QByteArray>{Iac + "\xfb\x01" + Iac + "\xfd\x03" + "login: "} << QStringList{}
            << "login:";
        // Each of WILL, WONT, DO and DONT carries one option byte, which is no text (a printable
        // option shows the fault).
        for (const auto &[name, command] :
             {std::pair{"WILL", '\xfb'}, {"WONT", '\xfc'}, {"DO", '\xfd'}, {"DONT", '\xfe'}})
            QTest::newRow(qPrintable(QStringLiteral("IAC %1 and its option").arg(name)))
                << QList<QByteArray>{"a" + Iac + command + "Xb\r\n"} << QStringList{"ab"} << "";
        // The IAC ends one read and its command and option begin the next, so the reader must keep
        // that state between Take calls.
        QTest::newRow("option split after IAC")
            << QList<QByteArray>{"lo" + Iac, "\xfb\x01gin\r\n"} << QStringList{"login"} << "";
        QTest::newRow("subnegotiation")
            << QList<QByteArray>{"a" + Iac + "\xfa\x18\x01" + Iac + "\xf0" + "b\r\n"}
            << QStringList{"ab"} << "";
        // A doubled IAC gives one 0xFF byte, which becomes the character U+00FF.
        QTest::newRow("IAC IAC is the byte itself")
            << QList<QByteArray>{"x" + Iac + Iac + "y\r\n"} << QStringList{"x\u00ffy"} << "";
        // With MaxLine + 10 bytes and no line end, the first MaxLine come out as a line and the
        // last 10 remain pending.
        QTest::newRow("a line without end is cut")
            << QList<QByteArray>{QByteArray(TTelnetLines::MaxLine + 10, 'a')}
            << QStringList{QString(TTelnetLines::MaxLine, 'a')} << QString(10, 'a');
    }

    void linesAcrossReads()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, lines);
        QFETCH(QString, pending);
        TTelnetLines reader;
        QStringList got;
        for (const QByteArray &read : reads)
            got << reader.Take(read);
        QCOMPARE(got, lines);
        // Trimmed because a pending prompt keeps its trailing blank, as in "login: ".
        QCOMPARE(reader.Pending().trimmed(), pending);
    }

    void spotLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("spotLine");
        QTest::addColumn<int>("freq");
        QTest::addColumn<QString>("call");
        // Frequencies are counted in tenths of a kHz: 14025.0 kHz gives 140250.
        QTest::newRow("cluster") << "DX de W3LPL:     14025.0  DL1ABC       CQ           1234Z"
                                 << true << 140250 << "DL1ABC";
        // A lower-case marker is accepted and the call comes back in upper case.
        QTest::newRow("lower case marker")
            << "dx de ra3dx-2:  7012.5 ua9cdc 599 tnx 0815Z" << true << 70125 << "UA9CDC";
        QTest::newRow("skimmer")
            << "DX de EA5WU-#:    3525.1  OH2BH          CW    18 dB  26 WPM  CQ      1422Z" << true
            << 35251 << "OH2BH";
        QTest::newRow("show/dx, frequency first")
            << "  28495.0 VK2AA       12-Dec-2026 1420Z  cq  <JA1ABC>" << true << 284950 << "VK2AA";
        // A frequency without decimals still gives tenths: 21025 kHz gives 210250.
        QTest::newRow("whole kHz") << "DX de K1TTT: 21025 JA1AA" << true << 210250 << "JA1AA";
        QTest::newRow("portable call")
            << "DX de N1MM:  14005.0  EA8/DL1ABC  up" << true << 140050 << "EA8/DL1ABC";
        // These lines carry the spot marker but lack a frequency or a call, so the parser returns
        // nothing.
        QTest::newRow("no frequency") << "DX de W3LPL:  abc  DL1ABC" << true << 0 << "";
        QTest::newRow("no call") << "DX de W3LPL:  14025.0" << true << 0 << "";
        QTest::newRow("not a call") << "DX de W3LPL:  14025.0  <><>" << true << 0 << "";
        // "de" without "DX" before it is not a spot line.
        QTest::newRow("talk") << "W3LPL de K1TTT: good luck" << false << 0 << "";
        QTest::newRow("announcement") << "To ALL de K1TTT: QRV 14025" << false << 0 << "";
        // The marker rule takes a prompt that ends in "DX" and "de" for a spot line; it has no
        // frequency, so nothing is stored.
        QTest::newRow("prompt after a call ending in DX")
            << "RA3DX de VE7CC-1 12-Dec 1422Z >" << true << 0 << "";
    }

    void spotLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, spotLine);
        QFETCH(int, freq);
        QFETCH(QString, call);
        QCOMPARE(IsSpotLine(line.trimmed()), spotLine);
        const auto spot = ParseSpotLine(line.trimmed());
        if (call.isEmpty()) {
            // When no call is expected, either the line is not a spot line or the parser returned
            // nothing.
            QVERIFY(!spotLine || !spot);
        } else {
            QVERIFY(spot);
            QCOMPARE(spot->freq, freq);
            QCOMPARE(spot->call, call);
        }
    }

    void prompts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("asks");
        // A call is asked for by "login" in either case, "enter" or "callsign"; a password prompt
        // does not count.
        QTest::newRow("login") << "login: " << true;
        QTest::newRow("Login in a sentence") << "Please Login with your call" << true;
        QTest::newRow("please enter") << "Please enter your call: " << true;
        QTest::newRow("callsign") << "Your callsign: " << true;
        QTest::newRow("password") << "password: " << false;
        QTest::newRow("welcome") << "Welcome to the cluster" << false;
    }

    void prompts()
    {
        QFETCH(QString, line);
        QFETCH(bool, asks);
        QCOMPARE(AsksForCall(line), asks);
    }

    void storeNeighbourhoodAndExpiry()
    {
        TSpotStore store;
        store.StoreSpot({140250, "DL1ABC"}, At(10, 0));
        TBandFilter all;
        QList<TSpotRow> rows = store.Spots(all);
        QCOMPARE(rows.size(), 1);
        // SpotLine writes HH:MM, a space, then the frequency in kHz with one decimal,
        // right-aligned in nine characters.
        QCOMPARE(TSpotStore::SpotLine(rows[0]), QStringLiteral("10:00   14025.0:  DL1ABC"));
        // 100 Hz away: the same row, time and frequency updated; 500 Hz away: a row of its own.
        store.StoreSpot({140251, "DL1ABC"}, At(10, 5));
        rows = store.Spots(all);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].freq, 140251);
        QCOMPARE(TSpotStore::SpotLine(rows[0]), QStringLiteral("10:05   14025.1:  DL1ABC"));
        store.StoreSpot({140255, "DL1ABC"}, At(10, 6));
        QCOMPARE(store.Spots(all).size(), 2);
        // 21 minutes after the last report of a spot, the next report takes it away.
        store.StoreSpot({70100, "UA9CDC"}, At(10, 27));
        rows = store.Spots(all);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].call, QStringLiteral("UA9CDC"));
        store.ClearSpots();
        QVERIFY(store.Spots(all).isEmpty());
    }

    void storeBandFilter()
    {
        TSpotStore store;
        // The six spots include one above the 20 m band at 14360.0 kHz and one at 7200.0 kHz.
        store.StoreSpots({{140250, "DL1ABC"},
                          {70100, "UA9CDC"},
                          {35250, "OH2BH"},
                          {143600, "OUTSIDE"},
                          {72000, "EDGE"},
                          {1234567890, "BIG"}},
                         At(10, 0));
        TBandFilter filter;
        filter.all = false;
        filter.bands = {false, false, true, true, false, false}; // 40M and 20M
        QStringList calls;
        for (const TSpotRow &row : store.Spots(filter))
            calls << row.call;
        // 7200.0 kHz is kept in 40 m and 14360.0 kHz is left out of 20 m; the rows come in rising
        // frequency.
        QCOMPARE(calls, QStringList({"UA9CDC", "EDGE", "DL1ABC"}));
        // No band chosen is every spot, as ALL is.
        filter.bands = {};
        // Includes the spots that lie in no band.
        QCOMPARE(store.Spots(filter).size(), 6);
        // A frequency longer than the column keeps its last nine characters.
        QCOMPARE(TSpotStore::SpotLine(store.Spots(filter).last()),
                 QStringLiteral("10:00 3456789.0:  BIG"));
    }

    // A flood of spots keeps the store bounded; the oldest go first.
    void storeIsBounded()
    {
        TSpotStore store;
        QList<TSpot> flood;
        for (int i = 0; i < TSpotStore::MaxSpots + 500; ++i)
            flood << TSpot{140000 + 10 * (i % 300), QStringLiteral("R%1A").arg(i)};
        store.StoreSpots(flood, At(10, 0));
        QCOMPARE(store.Count(), TSpotStore::MaxSpots);
        // Two new spots at 10:01 push out the oldest ones, and both are kept.
        store.StoreSpots({{140250, "NEW1"}, {70100, "NEW2"}}, At(10, 1));
        QCOMPARE(store.Count(), TSpotStore::MaxSpots);
        TBandFilter all;
        const QList<TSpotRow> rows = store.Spots(all);
        QCOMPARE(rows.size(), TSpotStore::MaxSpots);
        QCOMPARE(std::count_if(rows.begin(), rows.end(),
                               [](const TSpotRow &r) { return r.call.startsWith("NEW"); }),
                 2);
        // Twenty minutes on, the flood is gone.
        store.StoreSpot({210000, "LAST"}, At(10, 21));
        // At 10:21 the flood from 10:00 is 21 minutes old and goes, while the 10:01 spots at 20
        // minutes stay: NEW1, NEW2 and LAST.
        QCOMPARE(store.Count(), 3);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // Port 23 is used when no port is given, when the port is not a number, and for empty
        // text; blanks around the host and the port are trimmed.
        QTest::newRow("host") << "dxc.ve7cc.net"
                              << "dxc.ve7cc.net" << 23;
        QTest::newRow("host and port") << "dxc.w3lpl.net:7373"
                                       << "dxc.w3lpl.net" << 7373;
        QTest::newRow("not a port") << "skimmer.local:abc"
                                    << "skimmer.local" << 23;
        QTest::newRow("blanks") << " 192.168.1.5 : 7300 "
                                << "192.168.1.5" << 7300;
        QTest::newRow("empty") << ""
                               << "" << 23;
    }

    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        const TClusterAddress address = TClusterAddress::Of(text);
        QCOMPARE(address.host, host);
        QCOMPARE(int(address.port), port);
    }

    // The client against a cluster: telnet options, the login prompt without a line end, spots
    // split over segments, commands, and the goodbye.
    void clientLogsInAndReadsSpots()
    {
        TClusterServer cluster;
        TClusterClient client;
        // The spies exist before Connect, so signals sent early are not missed.
        QSignalSpy connected(&client, &TClusterClient::Connected);
        QSignalSpy spots(&client, &TClusterClient::SpotsReceived);
        client.Connect({QStringLiteral("127.0.0.1"), cluster.Port()}, QStringLiteral("RA3DX"));
        QVERIFY(cluster.WaitForClient());
        // The signal may already have been recorded before wait starts, in which case wait returns
        // false, so the count is checked as well.
        QVERIFY(connected.wait(5000) || connected.size() == 1);
        // Options, a greeting and half of "login" arrive first; the next write completes the
        // prompt without a line end, so the client must answer from pending text.
        cluster.Send(Iac + "\xfb\x01" + Iac + "\xfd\x22" + "Welcome\r\nlog");
        cluster.Send("in: ");
        QVERIFY(cluster.WaitForReceived("RA3DX\r\n"));
        // The whole received text is the call with CR LF: the client sent no reply to the options
        // and logged in only once.
        QCOMPARE(cluster.Received(), QByteArray("RA3DX\r\n")); // once, and nothing else
        // The first spot is split inside its call across two segments.
        cluster.Send("DX de W3LPL:     14025.0  DL1A");
        cluster.Send("BC       CQ           1234Z\r\nDX de K1TTT:  7012.5  UA9CDC  tnx\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(!spots.isEmpty(), 5000);
        QList<TSpot> got;
        for (const QList<QVariant> &signal : spots)
            got << signal.at(0).value<QList<TSpot>>();
        // Spots are collected across however many signals the client sent.
        QCOMPARE(got, (QList<TSpot>{{140250, "DL1ABC"}, {70125, "UA9CDC"}}));
        client.ClusterSend(QStringLiteral("SET/SKIMMER"));
        QVERIFY(cluster.WaitForReceived("SET/SKIMMER\r\n"));
        QSignalSpy disconnected(&client, &TClusterClient::Disconnected);
        client.Disconnect();
        // Disconnecting sends EXIT and BYE lines to the cluster before the link closes.
        QVERIFY(cluster.WaitForReceived("EXIT\r\nBYE\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, 5000);
        QVERIFY(!client.IsConnected());
        client.ClusterSend(QStringLiteral("SH/DX")); // not connected: nothing
    }

    void clientSaysWhyItCannotConnect()
    {
        // The port comes from a server that closes at the end of this block, so nothing listens
        // there and the connection attempt fails.
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        TClusterClient client;
        QSignalSpy failed(&client, &TClusterClient::Failed);
        client.Connect({QStringLiteral("127.0.0.1"), port}, QStringLiteral("RA3DX"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
        // The failure signal carries a reason that is not empty.
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QVERIFY(!client.IsConnected());
    }
};

QTEST_GUILESS_MAIN(TestCluster)
#include "tst_cluster.moc"
