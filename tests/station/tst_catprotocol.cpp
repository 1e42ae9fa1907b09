/*
 * Checks the transceiver catalogue and the CAT helpers that build Icom request frames and read
 * Icom and Kenwood answers. Frequencies are counted in 100 Hz steps on both sides, so 14.025 MHz
 * is 140250. Icom parsers return an optional that is empty for any frame not meant for them, while
 * Kenwood parsers report failure as 0. The data-driven slots pair each `_data` table with a slot
 * that fetches one row at a time.
 */
#include "Bands.h"
#include "CatProtocol.h"

#include <QTest>

namespace {

// Each int is cut to a char, so byte values such as 0xFE can be written as plain numbers.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes += char(v);
    return bytes;
}

} // namespace

class TestCatProtocol : public QObject
{
    Q_OBJECT

private slots:
    void transceiverList()
    {
        const QList<TTrxRecord> &list = TrxList();
        QCOMPARE(list.size(), 16);
        QCOMPARE(list.first().name, QStringLiteral("..."));
        QCOMPARE(list.first().protocol, TCatProtocol::None);
        QCOMPARE(list.last().name, QStringLiteral("Kenwood TS-590"));
        QCOMPARE(list.last().protocol, TCatProtocol::Kenwood);
        // `FindTrx` returns a pointer, which is null when the name is unknown, as the checks below
        // rely on.
        QCOMPARE(FindTrx("Icom 746")->address, quint8(0x56));
        QCOMPARE(FindTrx("Icom 7800")->address, quint8(0x6A));
        QCOMPARE(FindTrx("Icom 751")->address, quint8(0x1C));
        QVERIFY(!FindTrx("Icom 9700"));
        QVERIFY(!FindTrx("icom 746")); // exactly this name
    }

    void icomFrames()
    {
        // A request goes out as FE FE, then the radio's address, then E0, then the command, and
        // ends with FD.
        QCOMPARE(IcomRequest(0x56, IcomReadFrequency), Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x03, 0xFD}));
        QCOMPARE(IcomRequest(0x56, IcomReadMode), Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x04, 0xFD}));
        // 14.025 MHz: the 10 Hz, 1 Hz and 100 MHz digits go as 0.
        QCOMPARE(IcomSetFrequencyFrame(0x56, 140250),
                 Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x00, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD}));
        // A 3.5055 MHz frame is as long as a 14.025 MHz one, so the frequency field has a fixed
        // width whatever its value.
        QCOMPARE(IcomSetFrequencyFrame(0x48, 35055).size(), 11);
    }

    void icomFrequencies_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("frequency"); // -1: no answer of this kind
        // An answer swaps the two addresses, E0 first and then the radio. The rows below with a
        // different radio address, or with the request's own order, must yield nothing.
        QTest::newRow("7012.3 kHz")
            << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, 0x00, 0x23, 0x01, 0x07, 0x00}) << 70123;
        QTest::newRow("14.025 MHz")
            << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, 0x00, 0x50, 0x02, 0x14, 0x00}) << 140250;
        // The 100 MHz digit is in a byte the link does not use.
        QTest::newRow("144.300 MHz loses its 100 MHz")
            << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, 0x00, 0x00, 0x30, 0x44, 0x01}) << 443000;
        QTest::newRow("another address")
            << Bytes({0xFE, 0xFE, 0xE0, 0x48, 0x03, 0x00, 0x23, 0x01, 0x07, 0x00}) << -1;
        QTest::newRow("the echo of the request") << Bytes({0xFE, 0xFE, 0x56, 0xE0, 0x03}) << -1;
        QTest::newRow("mode answer") << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x04, 0x03, 0x01}) << -1;
        QTest::newRow("too short") << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, 0x00, 0x23}) << -1;
        QTest::newRow("not BCD") << Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, 0x00, 0x2A, 0x01, 0x07,
                                           0x00})
                                 << -1;
        QTest::newRow("nothing") << QByteArray() << -1;
    }
    void icomFrequencies()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, frequency);
        // `value_or(-1)` turns a rejected answer into the -1 that the table uses for "no answer of
        // this kind".
        QCOMPARE(ParseIcomFrequency(answer, 0x56).value_or(-1), frequency);
    }

    void icomModes_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("mode");
        QTest::newRow("LSB") << 0x00 << 0;
        QTest::newRow("USB") << 0x01 << 0;
        QTest::newRow("AM") << 0x02 << 5;
        QTest::newRow("CW") << 0x03 << 1;
        QTest::newRow("RTTY") << 0x04 << 3;
        QTest::newRow("FM") << 0x05 << 2;
        QTest::newRow("CW-R and others") << 0x07 << 0;
    }
    void icomModes()
    {
        QFETCH(int, byte);
        QFETCH(int, mode);
        QCOMPARE(
            ParseIcomMode(Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x04, byte, 0x01}), 0x56).value_or(-1),
            mode);
        // The same byte under command 0x03 gives no mode, so the command byte is checked before
        // the mode byte is read.
        QVERIFY(!ParseIcomMode(Bytes({0xFE, 0xFE, 0xE0, 0x56, 0x03, byte}), 0x56));
    }

    void kenwood_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("frequency");
        QTest::newRow("14.025 MHz") << QByteArray("FA00014025000") << 140250;
        QTest::newRow("3.5055 MHz") << QByteArray("FA00003505500") << 35055;
        QTest::newRow("10 Hz dropped") << QByteArray("FA00007012390") << 70123;
        // One bad digit makes the whole answer give 0, not a partial frequency.
        QTest::newRow("not a number") << QByteArray("FA0001402X000") << 0;
        QTest::newRow("only zeros") << QByteArray("FA00000000000") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        // A value too long for an int also gives 0.
        QTest::newRow("huge") << QByteArray("FA999999999999999999") << 0;
    }
    void kenwood()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, frequency);
        QCOMPARE(ParseKenwoodFrequency(answer), frequency);
    }

    void kenwoodModes()
    {
        const std::pair<const char *, int> cases[] = {
            {"MD1", 0}, {"MD2", 0}, {"MD3", 1}, {"MD7", 1}, {"MD4", 2},
            {"MD5", 5}, {"MD6", 3}, {"MD9", 0}, {"MD", 0},  {"", 0}};
        // An unlisted mode digit, a bare "MD" and an empty answer all give 0.
        for (const auto &[answer, mode] : cases)
            QCOMPARE(ParseKenwoodMode(answer), mode);
    }
};

QTEST_GUILESS_MAIN(TestCatProtocol)
#include "tst_catprotocol.moc"
