/*
 * Tests how the call history parses comma-separated text into stations keyed by call, with columns
 * named by "!!Order!!" header lines. Each header sets the field order for the lines after it, and
 * a later header can change it. Lines before any header, or with no header at all, are read as
 * call then exchange. Bad lines are counted as skipped rather than failing the load, and lookups
 * ignore the case of both calls and column names. Load replaces the whole history from a file,
 * while a failed load leaves the history as it was.
 */
#include "CallHistory.h"

#include <QTemporaryDir>
#include <QTest>

class TestCallHistory : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        // Each row gives the text, one lookup (call and column) with its expected value, and the
        // counts the load should report.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("stations");
        QTest::addColumn<int>("skipped");
        // The number of the first skipped line, counting every line of the text from 1; 0 when
        // nothing is skipped.
        QTest::addColumn<int>("firstSkipped");

        // A comment line, a header with a trailing comma and two stations; the rows built on it
        // check matching of column case and call case, and that an unknown column or call gives an
        // empty value.
        const QByteArray usual = "# CQ WW history\r\n"
                                 "!!Order!!,Call,Name,Loc1,Exch1,CqZone,ITUZone,\r\n"
                                 "DL1ABC,HANS,JO31,14,14,28,\r\n"
                                 "K1ABC,BOB,FN42,5,5,8,\r\n";
        QTest::newRow("zone column") << usual << "DL1ABC"
                                     << "CqZone"
                                     << "14" << 2 << 0 << 0;
        QTest::newRow("column names ignore case") << usual << "K1ABC"
                                                  << "itUZONE"
                                                  << "8" << 2 << 0 << 0;
        QTest::newRow("call typed in small letters") << usual << "k1abc"
                                                     << "Name"
                                                     << "BOB" << 2 << 0 << 0;
        QTest::newRow("unknown column") << usual << "K1ABC"
                                        << "Sect"
                                        << "" << 2 << 0 << 0;
        QTest::newRow("unknown call") << usual << "UA3ABC"
                                      << "CqZone"
                                      << "" << 2 << 0 << 0;
        QTest::newRow("call not first, no trailing comma")
            << QByteArray("!!Order!!,Exch1,Call\nMO,UA3ABC\nSP,UA1ABC\n") << "UA1ABC"
            << "Exch1"
            << "SP" << 2 << 0 << 0;
        QTest::newRow("missing fields at the end are empty")
            << QByteArray("!!Order!!,Call,Name,Exch1,\nRK3AA,IVAN\n") << "RK3AA"
            << "Exch1"
            << "" << 1 << 0 << 0;
        QTest::newRow("blanks around fields") << QByteArray("!!Order!!, Call , Exch1\n"
                                                            "  UA9AA ,  CB  \n")
                                              << "UA9AA"
                                              << "Exch1"
                                              << "CB" << 1 << 0 << 0;
        // The commented-out DL1ABC line is neither a station nor a skipped line, so the count
        // stays at one.
        QTest::newRow("comments and blank lines are no lines to skip")
            << QByteArray("#a\n\n!!Order!!,Call,Exch1\n# DL1ABC,XX\n\nDL1ABC,14\n") << "DL1ABC"
            << "Exch1"
            << "14" << 1 << 0 << 0;
        QTest::newRow("a later header changes the order")
            << QByteArray("!!Order!!,Call,Exch1\nUA3ABC,MO\n!!Order!!,Exch1,Call\nMD,UA3DX\n")
            << "UA3DX"
            << "Exch1"
            << "MD" << 2 << 0 << 0;
        // A repeated call is one station, so the count is 1 and the value is the one from the
        // later line.
        QTest::newRow("the later line of a call wins")
            << QByteArray("!!Order!!,Call,Exch1\nUA3ABC,MO\nUA3ABC,MD\n") << "UA3ABC"
            << "Exch1"
            << "MD" << 1 << 0 << 0;
        QTest::newRow("no header: call and exchange")
            << QByteArray("# plain list\nDA0AA,B06\nDA0DOM,\nDA0RC,DARC\n") << "DA0RC"
            << "Exch1"
            << "DARC" << 3 << 0 << 0;
        // UA3ABC comes before any header and is still kept as call and exchange; UA3DX comes under
        // the header, so there are 2 stations.
        QTest::newRow("lines before the header: call and exchange")
            << QByteArray("UA3ABC,MO\n!!Order!!,Exch1,Call\nMD,UA3DX\n") << "UA3ABC"
            << "Exch1"
            << "MO" << 2 << 0 << 0;
        QTest::newRow("no header: a third field is too many")
            << QByteArray("UA3ABC,MO,16\nUA3DX,MD\n") << "UA3ABC"
            << "Exch1"
            << "" << 1 << 1 << 1;
        QTest::newRow("bad lines skipped, the rest kept")
            << QByteArray("!!Order!!,Call,Exch1,\n"
                          "UA3ABC,MO,\n"
                          ",MD,\n"                    // no call
                          "UA3-AB,MD,\n"              // not a call
                          "UA9AA,CB,EXTRA,\n"         // more fields than the header
                          "THISCALLISFARTOOLONG,XX\n" // longer than a call can be
                          "UA1ABC,SP,\n")
            << "UA1ABC"
            << "Exch1"
            << "SP" << 2 << 4 << 3;
        QTest::newRow("a header without a call column: its lines are skipped")
            << QByteArray("!!Order!!,Name,Exch1\nIVAN,MO\n!!Order!!,Call,Exch1\nUA3ABC,MO\n")
            << "UA3ABC"
            << "Exch1"
            << "MO" << 1 << 1 << 2;
        // The UTF-8 byte-order mark must be dropped, or the first line would not be recognised as
        // a header.
        QTest::newRow("byte-order mark before the header")
            << QByteArray("\xEF\xBB\xBF!!Order!!,Call,Name,CqZone\nDL1ABC,HANS,14\n") << "DL1ABC"
            << "CqZone"
            << "14" << 1 << 0 << 0;
        QTest::newRow("UTF-8 names") << QByteArray("!!Order!!,Call,Name\nUA3ABC,Иван\n") << "UA3ABC"
                                     << "Name" << QStringLiteral("Иван") << 1 << 0 << 0;
    }

    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, call);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, stations);
        QFETCH(int, skipped);
        QFETCH(int, firstSkipped);
        TCallHistory history;
        // Parse returns the counts and any error instead of throwing; the lookup is checked after
        // it.
        const TCallHistoryLoad load = history.Parse(text);
        QCOMPARE(load.error, QString());
        QCOMPARE(history.Value(call, column), value);
        QCOMPARE(load.stations, stations);
        // Count must agree with what the load reported, so duplicates and skipped lines never add
        // stations.
        QCOMPARE(history.Count(), stations);
        QCOMPARE(load.skipped, skipped);
        QCOMPARE(load.firstSkipped, firstSkipped);
    }

    void columnsInTheOrderFirstNamed()
    {
        TCallHistory history;
        history.Parse("!!Order!!,Call,Exch1\nUA3ABC,MO\n!!Order!!,Name,call,CqZone\nX,UA3DX,16\n");
        // The columns are the union over all headers in the order first met, and "call" is matched
        // to the existing "Call" instead of being added again.
        QCOMPARE(history.Columns(), QStringList({"Call", "Exch1", "Name", "CqZone"}));
        // A line under the first header has no field in the columns named later.
        QCOMPARE(history.Value("UA3ABC", "CqZone"), QString());
        QCOMPARE(history.Value("UA3DX", "CqZone"), QStringLiteral("16"));
    }

    void exchangeColumn()
    {
        TCallHistory history;
        history.Parse("!!Order!!,Call,Exch1,CqZone\nDL1ABC,DARC,14\n");
        // ExchangeOf gives nothing until an exchange column has been chosen, even though an Exch1
        // column exists.
        QCOMPARE(history.ExchangeOf("DL1ABC"), QString()); // no column chosen yet
        // Column names are matched without regard to case, so "cqzone" selects CqZone.
        history.SetExchangeColumn("cqzone");
        QCOMPARE(history.ExchangeOf("DL1ABC"), QStringLiteral("14"));
        history.SetExchangeColumn("Exch1");
        QCOMPARE(history.ExchangeOf("dl1abc"), QStringLiteral("DARC"));
    }

    // The system's plain list of German DOKs: no header, call and exchange, every line good.
    void realPlainList()
    {
        TCallHistory history;
        // Reads the real file named by KORDVEX_CALL_HISTORY, which must load with no error and no
        // skipped line.
        const TCallHistoryLoad load = history.Load(KORDVEX_CALL_HISTORY);
        QCOMPARE(load.error, QString());
        QCOMPARE(load.skipped, 0);
        QVERIFY2(load.stations > 4000, qPrintable(QString::number(load.stations)));
        history.SetExchangeColumn("Exch1");
        QCOMPARE(history.ExchangeOf("DA0RC"), QStringLiteral("DARC"));
        QCOMPARE(history.ExchangeOf("DA0AA"), QStringLiteral("B06"));
        QVERIFY(history.Contains("DA0DOM"));
        // A call whose line has an empty exchange still counts as a station, with an empty
        // exchange.
        QCOMPARE(history.ExchangeOf("DA0DOM"), QString());
    }

    void loadReplacesAndAFailedLoadKeeps()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = dir.filePath("history.txt");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("!!Order!!,Call,Exch1\nUA3ABC,MO\n");
        file.close();

        TCallHistory history;
        history.Parse("!!Order!!,Call,Exch1\nUA9AA,CB\nUA3DX,MD\n");
        // Load replaces the stations from the earlier Parse instead of adding to them: one
        // station, and UA9AA is gone.
        TCallHistoryLoad load = history.Load(name);
        QCOMPARE(load.error, QString());
        QCOMPARE(load.stations, 1);
        QVERIFY(!history.Contains("UA9AA")); // replaced, not added to
        QCOMPARE(history.Value("UA3ABC", "Exch1"), QStringLiteral("MO"));

        load = history.Load(dir.filePath("missing.txt"));
        // The error names the file that could not be read, and the history keeps what it held
        // before.
        QVERIFY(load.error.contains("missing.txt"));
        QCOMPARE(history.Value("UA3ABC", "Exch1"), QStringLiteral("MO"));
    }
};

QTEST_GUILESS_MAIN(TestCallHistory)
#include "tst_callhistory.moc"
