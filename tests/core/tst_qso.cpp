#include "DateTime.h"
#include "Qso.h"

#include <QTest>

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
