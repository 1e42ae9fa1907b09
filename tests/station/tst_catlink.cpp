// The transceiver link against a radio on a pseudo-terminal pair: the bytes each protocol sends,
// what it reads from the answers, the CAT-on flag, and the link's own thread with a radio that is
// switched off, unplugged and plugged in again. Radios of the Hamlib library through its dummy
// radio, directly and behind a rigctld on 127.0.0.1.

#include "CatControl.h"
#include "CatLink.h"
#include "HamlibRig.h"
#include "RadioResponder.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

namespace {

const QByteArray NoAnswer;

// A radio without a port: what it reads can be changed from the test, and it counts the reads and
// notes the thread they come on.
struct TCountingRadio
{
    std::atomic<int> frequency{140250};
    std::atomic<int> mode{1};
    std::atomic<int> reads{0};
    std::atomic<QThread *> readOn{nullptr};
};

class TCountingRig : public TCatRig
{
public:
    explicit TCountingRig(TCountingRadio &radio)
        : m_radio(radio)
    {}
    bool OpenCatPort(const QString &, QString &) override { return true; }
    void Close() override {}
    int ReadCatFrequency() override
    {
        m_radio.readOn = QThread::currentThread();
        ++m_radio.reads;
        return m_radio.frequency;
    }
    int ReadCatMode() override { return m_radio.mode; }
    void SetCatFrequency(int) override {}
    bool CatOn() const override { return true; }
    bool PortLost() const override { return false; }

private:
    TCountingRadio &m_radio;
};

bool IsIcom(const QString &trx)
{
    return trx.startsWith(QLatin1String("Icom"));
}

} // namespace

class TestCatLink : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TPtyPair m_pair;

    QString End(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    std::unique_ptr<TCatLink> OpenLink(const QString &trx)
    {
        auto link = std::make_unique<TCatLink>();
        link->SetSettleWaits(0, 0, 0);
        link->LoadTrx(trx);
        QString problem;
        if (!link->OpenCatPort(End("pc"), problem))
            qWarning() << problem;
        return link;
    }

private slots:
    void initTestCase() { QVERIFY2(m_pair.Start(End("pc"), End("radio")), "socat did not start"); }

    void readings_data()
    {
        QTest::addColumn<QString>("trx");
        QTest::addColumn<bool>("readMode");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer"); // without it the radio stays silent
        QTest::addColumn<bool>("flagBefore");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("flagAfter");

        const QByteArray icomFrequency = Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x03, 0xFD});
        QTest::newRow("Icom 746 on 7012.3 kHz")
            << "Icom 746" << false << icomFrequency
            << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, 0x00, 0x23, 0x01, 0x07, 0x00, 0xFD}) << false
            << 70123 << true;
        QTest::newRow("144.300 MHz loses its 100 MHz digit")
            << "Icom 7600" << false << Bytes({0xFE, 0xFE, 0x7A, 0xE0, 0x03, 0xFD})
            << Bytes({0xFE, 0xFE, 0xE0, 0x7A, 0x03, 0x00, 0x00, 0x30, 0x44, 0x01, 0xFD}) << true
            << 443000 << true;
        QTest::newRow("Icom mode CW")
            << "Icom 746" << true << Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x04, 0xFD})
            << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x04, 0x03, 0x01, 0xFD}) << false << 1 << true;
        QTest::newRow("another radio's answer leaves the flag off")
            << "Icom 746" << false << icomFrequency
            << Bytes({0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x23, 0x01, 0x07, 0x00, 0xFD}) << false
            << 0 << false;
        QTest::newRow("a wrong command leaves the flag on")
            << "Icom 746" << false << icomFrequency
            << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x04, 0x03, 0x01, 0xFD}) << true << 0 << true;
        QTest::newRow("Icom switched off")
            << "Icom 746" << false << icomFrequency << NoAnswer << true << 0 << false;
        QTest::newRow("FA00003505500") << "Kenwood TS-590" << false << QByteArray("FA;")
                                       << QByteArray("FA00003505500;") << false << 35055 << true;
        QTest::newRow("MD3 is CW") << "Kenwood TS-590" << true << QByteArray("MD;")
                                   << QByteArray("MD3;") << false << 1 << true;
        QTest::newRow("MD9 is no mode, but an answer")
            << "Kenwood TS-590" << true << QByteArray("MD;") << QByteArray("MD9;") << false << 0
            << true;
        QTest::newRow("a frequency that is no number is an answer")
            << "Kenwood TS-590" << false << QByteArray("FA;") << QByteArray("FA14O25;") << false
            << 0 << true;
        QTest::newRow("Kenwood switched off")
            << "Kenwood TS-590" << false << QByteArray("FA;") << NoAnswer << true << 0 << false;
    }

    void readings()
    {
        QFETCH(QString, trx);
        QFETCH(bool, readMode);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(bool, flagBefore);
        QFETCH(int, value);
        QFETCH(bool, flagAfter);

        TRadioResponder radio(IsIcom(trx) ? char(0xFD) : ';', IsIcom(trx));
        QVERIFY(radio.Start(End("radio")));
        std::unique_ptr<TCatLink> link = OpenLink(trx);
        QVERIFY(link->CatOn()); // set by the opening
        if (!flagBefore) {
            // A request the radio leaves unanswered clears the flag.
            QCOMPARE(readMode ? link->ReadCatMode() : link->ReadCatFrequency(), 0);
            QVERIFY(!link->CatOn());
            radio.Clear();
        }
        if (!answer.isEmpty())
            radio.Answer(request, answer);
        QCOMPARE(readMode ? link->ReadCatMode() : link->ReadCatFrequency(), value);
        QCOMPARE(link->CatOn(), flagAfter);
        QCOMPARE(radio.Requests(), QList<QByteArray>{request});
    }

    void settingTheFrequency_data()
    {
        QTest::addColumn<QString>("trx");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::newRow("Icom 746 to 14025.0")
            << "Icom 746" << 140250
            << QList<QByteArray>{
                   Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x00, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD})};
        QTest::newRow("no frequency remembered") << "Icom 746" << 0 << QList<QByteArray>{};
        QTest::newRow("Kenwood radios are not moved")
            << "Kenwood TS-590" << 140250 << QList<QByteArray>{};
    }

    void settingTheFrequency()
    {
        QFETCH(QString, trx);
        QFETCH(int, frequency);
        QFETCH(QList<QByteArray>, sent);
        TRadioResponder radio(IsIcom(trx) ? char(0xFD) : ';', false);
        QVERIFY(radio.Start(End("radio")));
        std::unique_ptr<TCatLink> link = OpenLink(trx);
        link->SetCatFrequency(frequency);
        // Whatever is coming has arrived once a request sent after it has.
        link->ReadCatFrequency();
        QTRY_COMPARE(radio.Requests().size(), sent.size() + 1);
        QCOMPARE(radio.Requests().mid(0, radio.Requests().size() - 1), sent);
    }

    // A name the list does not know leaves the transceiver as it was: at start-up no protocol,
    // so the port opens, the flag is set, and nothing is asked.
    void anUnknownTransceiver()
    {
        TRadioResponder radio(char(0xFD), true);
        QVERIFY(radio.Start(End("radio")));
        std::unique_ptr<TCatLink> link = OpenLink(QStringLiteral("Icom 9700"));
        QCOMPARE(link->Trx().name, QStringLiteral("..."));
        QVERIFY(link->CatOn());
        QCOMPARE(link->ReadCatFrequency(), 0);
        QCOMPARE(link->ReadCatMode(), 0);
        QVERIFY(link->CatOn());
        link->SetCatFrequency(140250);
        QTest::qWait(150);
        QVERIFY(radio.Requests().isEmpty());

        TCatLink known;
        known.LoadTrx(QStringLiteral("Icom 746"));
        known.LoadTrx(QStringLiteral("Icom 9700"));
        QCOMPARE(known.Trx().name, QStringLiteral("Icom 746"));
        known.LoadTrx(QString()); // no setting: no transceiver
        QCOMPARE(known.Trx().name, QStringLiteral("..."));
    }

    void portsThatDoNotOpen()
    {
        TCatLink link;
        link.SetSettleWaits(0, 0, 0);
        link.LoadTrx(QStringLiteral("Icom 746"));
        QString problem;
        QVERIFY(!link.OpenCatPort(QStringLiteral("..."), problem));
        QVERIFY(problem.isEmpty());
        QVERIFY(!link.OpenCatPort(End("missing"), problem));
        QCOMPARE(problem, "Не открывается порт CAT " + End("missing"));
        QVERIFY(!link.CatOn());
        QCOMPARE(link.ReadCatFrequency(), 0); // no port: nothing is asked
    }

    // The link on its own thread: readings come as signals, in the order of the requests.
    void theLinkFollowsTheRadio()
    {
        TRadioResponder radio(char(0xFD), true);
        QVERIFY(radio.Start(End("radio")));
        radio.Answer(Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x03, 0xFD}),
                     Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD}));
        radio.Answer(Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x04, 0xFD}),
                     Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x04, 0x03, 0x01, 0xFD}));
        TCatControl cat;
        QSignalSpy opened(&cat, &TCatControl::Opened);
        QSignalSpy readings(&cat, &TCatControl::Reading);
        cat.Start(QStringLiteral("Icom 746"), End("pc"));
        cat.Poll(); // while the port is being opened: nothing to add
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
        QCOMPARE(opened[0][0].toBool(), true);
        QVERIFY(readings.isEmpty());
        cat.Poll();
        QTRY_COMPARE(readings.size(), 1);
        QCOMPARE(readings[0], (QList<QVariant>{140250, 1, true}));
        QVERIFY(cat.CatOn());
        cat.SetCatFrequency(70123);
        QTRY_VERIFY(radio.Requests().contains(
            Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x00, 0x00, 0x23, 0x01, 0x07, 0x00, 0xFD})));
    }

    // A radio that is switched off costs the link's thread 200 ms per request; polls that come
    // meanwhile are dropped instead of queueing up behind it.
    void pollsDoNotPileUpBehindASilentRadio()
    {
        TRadioResponder radio(char(0xFD), true);
        QVERIFY(radio.Start(End("radio")));
        TCatControl cat;
        cat.SetPollInterval(0); // only the polls of this test
        QSignalSpy opened(&cat, &TCatControl::Opened);
        QSignalSpy readings(&cat, &TCatControl::Reading);
        cat.Start(QStringLiteral("Icom 746"), End("pc"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
        for (int i = 0; i < 5; ++i)
            cat.Poll();
        QTRY_COMPARE(readings.size(), 1);
        QCOMPARE(readings[0], (QList<QVariant>{0, 0, false}));
        QTRY_VERIFY(!cat.Busy());
        QCOMPARE(radio.Requests().size(), 1);
        QVERIFY(!cat.CatOn());
        // Switched on again: the next poll finds it.
        radio.Answer(Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x03, 0xFD}),
                     Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD}));
        radio.Answer(Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x04, 0xFD}),
                     Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x04, 0x01, 0x01, 0xFD}));
        cat.Poll();
        QTRY_COMPARE(readings.size(), 2);
        QCOMPARE(readings[1][0].toInt(), 140250);
        QCOMPARE(readings[1][2].toBool(), true);
    }

    void aPortThatDoesNotOpenIsReported()
    {
        TCatControl cat;
        QSignalSpy opened(&cat, &TCatControl::Opened);
        QSignalSpy readings(&cat, &TCatControl::Reading);
        cat.Start(QStringLiteral("Kenwood TS-590"), End("missing"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
        QCOMPARE(opened[0], (QList<QVariant>{false, "Не открывается порт CAT " + End("missing")}));
        cat.Poll();
        QTRY_VERIFY(!cat.Busy());
        QCoreApplication::processEvents();
        QVERIFY(readings.isEmpty());
    }

    // An adapter pulled out during the contest: said once, the link goes off, and it comes back
    // by itself when the adapter is plugged in again.
    void anUnpluggedPortIsOpenedAgain()
    {
        TPtyPair pair;
        QVERIFY(pair.Start(End("usb-pc"), End("usb-radio")));
        auto radio = std::make_unique<TRadioResponder>(';', false);
        QVERIFY(radio->Start(End("usb-radio")));
        radio->Answer("FA;", "FA00014025000;");
        radio->Answer("MD;", "MD2;");
        TCatControl cat;
        cat.SetRetryInterval(100);
        QSignalSpy opened(&cat, &TCatControl::Opened);
        QSignalSpy readings(&cat, &TCatControl::Reading);
        QSignalSpy lost(&cat, &TCatControl::PortLost);
        cat.Start(QStringLiteral("Kenwood TS-590"), End("usb-pc"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
        cat.Poll();
        QTRY_COMPARE(readings.size(), 1);
        QCOMPARE(readings[0], (QList<QVariant>{140250, 0, true}));

        radio->Stop();
        pair.Stop();
        for (int i = 0; i < 5; ++i) {
            cat.Poll();
            QTRY_VERIFY(!cat.Busy());
        }
        QCoreApplication::processEvents();
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost[0][0].toString(),
                 "Пропал порт CAT " + End("usb-pc") + ": пробую открыть его снова");
        QVERIFY(!cat.CatOn());
        QCOMPARE(readings.last(), (QList<QVariant>{0, 0, false}));

        QVERIFY(pair.Start(End("usb-pc"), End("usb-radio")));
        radio = std::make_unique<TRadioResponder>(';', false);
        QVERIFY(radio->Start(End("usb-radio")));
        radio->Answer("FA;", "FA00007012300;");
        radio->Answer("MD;", "MD3;");
        for (int i = 0; i < 100 && !cat.CatOn(); ++i) {
            cat.Poll();
            QTest::qWait(50);
        }
        QVERIFY(cat.CatOn());
        QCOMPARE(readings.last(), (QList<QVariant>{70123, 1, true}));
        QCOMPARE(lost.size(), 1);
    }

    // Nobody asks: the link reads the radio on its own clock, on its own thread, and tells a
    // reading only when it differs from the last one told.
    void theLinkReadsOnItsOwnClock()
    {
        TCountingRadio radio;
        TCatControl cat([&radio](const QString &, const TCatPortSettings &) {
            return std::make_unique<TCountingRig>(radio);
        });
        cat.SetPollInterval(20);
        QSignalSpy readings(&cat, &TCatControl::Reading);
        cat.Start(QStringLiteral("Icom 746"), QStringLiteral("/dev/ttyUSB0"));
        QTRY_COMPARE(readings.size(), 1);
        QCOMPARE(readings[0], (QList<QVariant>{140250, 1, true}));
        QVERIFY(radio.readOn.load() != nullptr);
        QVERIFY(radio.readOn.load() != QThread::currentThread());
        // The radio stays where it is: read again and again, told once.
        const int reads = radio.reads;
        QTRY_VERIFY(radio.reads >= reads + 5);
        QCoreApplication::processEvents();
        QCOMPARE(readings.size(), 1);
        // Tuned: told at once, once.
        radio.frequency = 70123;
        QTRY_COMPARE(readings.size(), 2);
        QCOMPARE(readings[1], (QList<QVariant>{70123, 1, true}));
        radio.mode = 3;
        QTRY_COMPARE(readings.size(), 3);
        QCOMPARE(readings[2], (QList<QVariant>{70123, 3, true}));
        const int later = radio.reads;
        QTRY_VERIFY(radio.reads >= later + 5);
        QCoreApplication::processEvents();
        QCOMPARE(readings.size(), 3);
        // Its clock stopped, it reads only when asked.
        cat.SetPollInterval(0);
        QTest::qWait(200); // a read under way ends
        const int stopped = radio.reads;
        QTest::qWait(200); // ten ticks of the clock that was

        QCOMPARE(radio.reads.load(), stopped);
        cat.Poll();
        QTRY_COMPARE(radio.reads.load(), stopped + 1);
    }

    // Beyond the built-in list come the radios of the Hamlib library.
    void theTrxList()
    {
        const QStringList names = CatTrxNames();
        QCOMPARE(names.size(), TrxList().size() + HamlibModels().size());
        for (int i = 0; i < TrxList().size(); ++i)
            QCOMPARE(names[i], TrxList()[i].name);
        QVERIFY(names.contains(QStringLiteral("Hamlib NET rigctl")));
        QCOMPARE(HamlibModelOf(QStringLiteral("Hamlib Dummy")), std::optional<int>(1));
        QVERIFY(!HamlibModelOf(QStringLiteral("Icom 746")));
        QVERIFY(HamlibModels().size() > 100);
    }

    void hamlibDummyRadio()
    {
        TCatControl cat;
        QSignalSpy opened(&cat, &TCatControl::Opened);
        QSignalSpy readings(&cat, &TCatControl::Reading);
        cat.Start(QStringLiteral("Hamlib Dummy"), QStringLiteral("dummy"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
        QVERIFY2(opened[0][0].toBool(), qPrintable(opened[0][1].toString()));
        cat.SetCatFrequency(140250);
        cat.Poll();
        QTRY_COMPARE(readings.size(), 1);
        // The dummy radio starts on FM.
        QCOMPARE(readings[0], (QList<QVariant>{140250, 2, true}));
    }

    // "Hamlib NET rigctl": a radio that another program (rigctld) holds, reached over TCP.
    void hamlibNetRigctl()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess rigctld;
        rigctld.start("rigctld", {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)});
        QVERIFY2(rigctld.waitForStarted(5000), "rigctld did not start");
        auto stop = qScopeGuard([&] {
            rigctld.terminate();
            if (!rigctld.waitForFinished(3000)) {
                rigctld.kill();
                rigctld.waitForFinished(3000);
            }
        });
        TCatControl cat;
        QSignalSpy opened(&cat, &TCatControl::Opened);
        QSignalSpy readings(&cat, &TCatControl::Reading);
        // rigctld takes a moment before it listens.
        for (int i = 0; i < 50; ++i) {
            cat.Start(QStringLiteral("Hamlib NET rigctl"), "127.0.0.1:" + QString::number(port));
            QTRY_COMPARE_WITH_TIMEOUT(opened.size(), i + 1, 10000);
            if (opened.last()[0].toBool())
                break;
            QTest::qWait(100);
        }
        QVERIFY(opened.last()[0].toBool());
        cat.SetCatFrequency(70123);
        cat.Poll();
        QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 1, 10000);
        QCOMPARE(readings[0][0].toInt(), 70123);
        QCOMPARE(readings[0][2].toBool(), true);
    }
};

QTEST_GUILESS_MAIN(TestCatLink)
#include "tst_catlink.moc"
