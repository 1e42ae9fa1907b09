#include "DateTime.h"
#include "Qso.h"

#include <QTest>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace {

// The checksum's bytes as its layout describes them, built by hand; the texts are given already
// cut, and zlib computes the CRC-32.
quint32 ExpectedCrc(const TQso &q, const QStringList &cutTexts)
{
    QByteArray bytes;
    quint64 dt = 0;
    std::memcpy(&dt, &q.DT, sizeof dt);
    const quint64 dtLe = qToLittleEndian(dt);
    bytes.append(reinterpret_cast<const char *>(&dtLe), 8);
    const qint32 freqLe = qToLittleEndian(q.FREQ);
    bytes.append(reinterpret_cast<const char *>(&freqLe), 4);
    bytes.append(char(q.MODE));
    for (const QString &text : cutTexts) {
        const QByteArray utf8 = text.toUtf8();
        if (utf8.isEmpty())
            continue;
        bytes.append(char(utf8.size())); // bytes, not characters
        bytes.append(utf8.left(utf8.size() - 1));
    }
    return quint32(
        crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

} // namespace

class TestQso : public QObject
{
    Q_OBJECT

private:
    static TQso Example()
    {
        TQso q;
        q.DT = EncodeDateTime(2016, 8, 20, 8, 30, 0);
        q.FREQ = 14050;
        q.MODE = 1;
        q.CALS = "Q1ABC";
        q.TXNR = "599001";
        q.RXNR = "599002";
        return q;
    }

private slots:
    void workedExample()
    {
        const TQso q = Example();
        QByteArray dt(reinterpret_cast<const char *>(&q.DT), 8);
        QCOMPARE(dt.toHex().toUpper(), QByteArray("555555554BCDE440"));
        QCOMPARE(QsoCrc32(q), 0x70ACDEFCu);
        QCOMPARE(SignedCrc(QsoCrc32(q)), 1890377468);
        QCOMPARE(ChecksumText(QsoCrc32(q)), QStringLiteral("70ACDEFC"));
        // The hand-built layout of the tests below gives the same.
        QCOMPARE(ExpectedCrc(q, {q.CALS, q.TXNR, q.RXNR}), 0x70ACDEFCu);
    }

    void coveredAndUncoveredFields()
    {
        const quint32 base = QsoCrc32(Example());
        TQso q = Example();
        q.SCORE = 3;
        q.MULTI = 1;
        q.BONUS = 2;
        q.OPERATOR = "2";
        q.NOTE = "note";
        q.CRC32 = 12345;
        QCOMPARE(QsoCrc32(q), base);

        q = Example();
        q.CALS = "Q1ABD"; // only the last character differs: not covered
        QCOMPARE(QsoCrc32(q), base);
        q.CALS = "Q1AXC";
        QVERIFY(QsoCrc32(q) != base);
        q = Example();
        q.FREQ = 14051;
        QVERIFY(QsoCrc32(q) != base);
        q = Example();
        q.MODE = 0;
        QVERIFY(QsoCrc32(q) != base);
        q = Example();
        q.DT += 1.0 / 86400;
        QVERIFY(QsoCrc32(q) != base);
    }

    void emptyTextsAddNothing()
    {
        TQso a = Example();
        a.TXNR.clear();
        a.RXNR.clear();
        TQso b = Example();
        b.TXNR = "5";
        b.RXNR = "7"; // length byte 1 then no characters: still one byte more than empty
        QVERIFY(QsoCrc32(a) != QsoCrc32(b));
    }

    // Non-ASCII texts: the length byte counts the UTF-8 bytes of the cut text.
    void utf8Texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<int>("bytes");
        QTest::newRow("ascii") << "599002"
                               << "599002" << 6;
        QTest::newRow("cyrillic call") << "УА3АБЦ"
                                       << "УА3АБЦ" << 11;
        QTest::newRow("cyrillic exchange") << "599 МО"
                                           << "599 МО" << 8;
        QTest::newRow("three-byte sign") << "599 №12"
                                         << "599 №12" << 9;
        QTest::newRow("cut at 16 bytes") << "ЖЖЖЖЖЖЖЖЖ"
                                         << "ЖЖЖЖЖЖЖЖ" << 16;
        QTest::newRow("cut before half a letter") << "AЖЖЖЖЖЖЖЖ"
                                                  << "AЖЖЖЖЖЖЖ" << 15;
    }
    void utf8Texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, cut);
        QFETCH(int, bytes);
        QCOMPARE(cut.toUtf8().size(), bytes);
        TQso q = Example();
        q.CALS = text;
        q.RXNR = text;
        QCOMPARE(QsoText(text), cut);
        QCOMPARE(QsoCrc32(q), ExpectedCrc(q, {cut, q.TXNR, cut}));
    }

    void longTextsAreCutBeforeTheChecksum()
    {
        TQso a = Example();
        a.CALS = "R1ABCDEFGHIJKLMNOPQ";
        TQso b = Example();
        b.CALS = "R1ABCDEFGHIJKLMN";
        QCOMPARE(QsoText(a.CALS), b.CALS);
        QCOMPARE(QsoCrc32(a), QsoCrc32(b));
    }
};

QTEST_APPLESS_MAIN(TestQso)
#include "tst_qso.moc"
