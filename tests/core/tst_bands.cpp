#include "Bands.h"
#include "Errors.h"
#include "Text.h"

#include <QTest>

class TestBands : public QObject
{
    Q_OBJECT

private slots:
    void bandOfKhz_data()
    {
        QTest::addColumn<int>("khz");
        QTest::addColumn<int>("band");
        QTest::newRow("160 low edge") << 1800 << 0;
        QTest::newRow("160 high edge") << 2000 << 0;
        QTest::newRow("below 160") << 1799 << NoBand;
        QTest::newRow("above 160") << 2001 << NoBand;
        QTest::newRow("80 low edge") << 3500 << 1;
        QTest::newRow("80 inside") << 3700 << 1;
        QTest::newRow("3900 is 80") << 3900 << 1;
        QTest::newRow("3901, region 2 phone, is 80") << 3901 << 1;
        QTest::newRow("3950 is 80") << 3950 << 1;
        QTest::newRow("80 high edge") << 4000 << 1;
        QTest::newRow("above 80") << 4001 << NoBand;
        QTest::newRow("40 low edge") << 7000 << 2;
        QTest::newRow("below 40") << 6999 << NoBand;
        QTest::newRow("7200 is 40") << 7200 << 2;
        QTest::newRow("7201 is 40") << 7201 << 2;
        QTest::newRow("7250 is 40") << 7250 << 2;
        QTest::newRow("40 high edge") << 7300 << 2;
        QTest::newRow("above 40") << 7301 << NoBand;
        QTest::newRow("20 high edge") << 14350 << 3;
        QTest::newRow("above 20") << 14351 << NoBand;
        QTest::newRow("15 low edge") << 21000 << 4;
        QTest::newRow("15 high edge") << 21450 << 4;
        QTest::newRow("above 15") << 21451 << NoBand;
        QTest::newRow("10 low edge") << 28000 << 5;
        QTest::newRow("10 high edge") << 29700 << 5;
        QTest::newRow("above 10") << 29701 << NoBand;
        QTest::newRow("30000 is no band") << 30000 << NoBand;
        QTest::newRow("30M is no contest band") << 10100 << NoBand;
        QTest::newRow("zero") << 0 << NoBand;
        QTest::newRow("negative") << -7000 << NoBand;
    }
    void bandOfKhz()
    {
        QFETCH(int, khz);
        QFETCH(int, band);
        QCOMPARE(BandOfKhz(khz), band);
        // One table: the transceiver's 100 Hz units fall in the same band at whole kHz.
        QCOMPARE(BandOfCatFrequency(khz * 10), band);
        if (band != NoBand)
            QVERIFY(BandEdges(band).Contains(khz));
    }

    void bandOfCatFrequency_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("band");
        QTest::newRow("3950.0 is 80") << 39500 << 1;
        QTest::newRow("4000.0 is 80") << 40000 << 1;
        QTest::newRow("4000.1 is no band") << 40001 << NoBand;
        QTest::newRow("7299.9 is 40") << 72999 << 2;
        QTest::newRow("7300.1 is no band") << 73001 << NoBand;
        QTest::newRow("7450.0 is no band") << 74500 << NoBand;
        QTest::newRow("14450.0 is no band") << 144500 << NoBand;
        QTest::newRow("21500.0 is no band") << 215000 << NoBand;
        QTest::newRow("outside is never 160") << 500000 << NoBand;
    }
    void bandOfCatFrequency()
    {
        QFETCH(int, units);
        QFETCH(int, band);
        QCOMPARE(BandOfCatFrequency(units), band);
    }

    void bandEdgesOutsideTheTable()
    {
        for (int band : {NoBand, BandCount})
            for (int khz : {0, 1800, 14000, -1})
                QVERIFY(!BandEdges(band).Contains(khz));
    }

    void namesAndCodes()
    {
        const QStringList bands{"160M", " 80M", " 40M", " 20M", " 15M", " 10M"};
        const QList<int> freqs{1860, 3510, 7030, 14050, 21050, 28050};
        for (int b = 0; b < BandCount; ++b) {
            QCOMPARE(BandName(b), bands[b]);
            QCOMPARE(BandFrequency(b), freqs[b]);
            QCOMPARE(BandOfKhz(BandFrequency(b)), b);
        }
        const QStringList modes{" SSB", "  CW", "  FM", "RTTY", " PSK", "  AM"};
        const QStringList codes{"PH", "CW", "FM", "RY", "PM", "AM"};
        for (int m = 0; m < ModeCount; ++m) {
            QCOMPARE(ModeName(m), modes[m]);
            QCOMPARE(ModeCode(m), codes[m]);
            QCOMPARE(ModeOfName(ModeName(m)), m); // blanks are trimmed away
        }
        QCOMPARE(BandName(6), QString());
        QCOMPARE(BandName(-1), QString());
        QCOMPARE(ModeName(-1), QString());
        QCOMPARE(ModeCode(6), QString());
        QCOMPARE(BandFrequency(7), 0);
    }

    void modeOfName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("with control characters") << "\tRTTY\r\n" << 3;
        QTest::newRow("lower case is not a mode") << "cw" << -1;
        QTest::newRow("unknown") << "FT8" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void modeOfName()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QCOMPARE(ModeOfName(name), mode);
    }

    void frequencyOfBandName()
    {
        QCOMPARE(FrequencyOfBandName("160M"), 1850);
        QCOMPARE(FrequencyOfBandName("30M"), 10100);
        QCOMPARE(FrequencyOfBandName("23CM"), 1296000);
        QCOMPARE(FrequencyOfBandName(" 80M"), 0); // exact, without blanks
        QCOMPARE(FrequencyOfBandName("6M"), 0);
    }

    void pad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("longer keeps the end / the start") << "12345" << 3 << "345"
                                                          << "123";
        QTest::newRow("shorter is filled") << "CW" << 4 << "  CW"
                                           << "CW  ";
        QTest::newRow("six-letter call to four") << "RA3ABC" << 4 << "3ABC"
                                                 << "RA3A";
        QTest::newRow("exact width") << "1234" << 4 << "1234"
                                     << "1234";
        QTest::newRow("empty") << "" << 2 << "  "
                               << "  ";
    }
    void pad()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(PadLeft(text, width), left);
        QCOMPARE(PadRight(text, width), right);
    }

    void mhzTextToKhz_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("khz");
        QTest::newRow("plain") << "14.025" << 14025;
        QTest::newRow("whole MHz") << "7" << 7000;
        QTest::newRow("fraction rounds down") << "3.5004" << 3500;
        QTest::newRow("fraction rounds up") << "3.5006" << 3501;
        QTest::newRow("half to even, down") << "14.0245" << 14024;
        QTest::newRow("half to even, up") << "14.0255" << 14026;
        QTest::newRow("above half") << "14.02450001" << 14025;
        QTest::newRow("exponent") << "1.4025e1" << 14025;
    }
    void mhzTextToKhz()
    {
        QFETCH(QString, text);
        QFETCH(int, khz);
        QCOMPARE(MhzTextToKhz(text), khz);
    }

    void mhzTextToKhzRefusesNonNumbers()
    {
        for (const char *text : {"14,025", "", "abc", "14.0.1", "1e400"})
            QVERIFY_THROWS_EXCEPTION(TConversionError, MhzTextToKhz(QString::fromLatin1(text)));
    }

    void cutUtf8NeverSplitsACharacter()
    {
        QCOMPARE(CutUtf8(QStringLiteral("R1ABCDEFGHIJKLMNOP"), 16),
                 QStringLiteral("R1ABCDEFGHIJKLMN"));
        // Cyrillic letters take two bytes: eight of them fill sixteen bytes.
        QCOMPARE(CutUtf8(QStringLiteral("ИвановИвановИв"), 16), QStringLiteral("ИвановИв"));
        QCOMPARE(CutUtf8(QStringLiteral("A") + QStringLiteral("ИвановИв"), 16),
                 QStringLiteral("AИвановИ"));
    }

    void escapeLike()
    {
        QCOMPARE(EscapeLike(QStringLiteral("R%1_A!\\")), QStringLiteral("R!%1!_A!!\\"));
    }
};

QTEST_APPLESS_MAIN(TestBands)
#include "tst_bands.moc"
