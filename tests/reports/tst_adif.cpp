#include "Adif.h"
#include "Bands.h"
#include "Errors.h"
#include "ReportFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <bit>

namespace {

void WriteText(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The calls of the records that the log would store.
QStringList StorableCalls(const QList<TQso> &records)
{
    QStringList calls;
    for (const TQso &q : records)
        if (TLogStore::Storable(q))
            calls << q.CALS;
    return calls;
}

const TAdifStation Station{QStringLiteral("CQ-WW-CW"), QStringLiteral("R1ABC/P")};

} // namespace

class TestAdif : public QObject
{
    Q_OBJECT

private slots:
    void goldenExport()
    {
        TTestStation s;
        FillReportLog(*s.log);
        const QString file = s.folders.programFolder + "out.adi";
        ExportAdif(*s.log, file, "1.2.3.4", Station);
        QCOMPARE(ReadBytes(file), ReadBytes(Golden("export.adi")));
    }

    void emptyLogWritesTheHeaderOnly()
    {
        TTestStation s;
        const QString file = s.folders.programFolder + "out.adi";
        ExportAdif(*s.log, file, "1.2.3.4");
        const QByteArray bytes = ReadBytes(file);
        QCOMPARE(bytes.count("\r\n"), 9);
        QVERIFY(bytes.endsWith("<EOH>\r\n"));
    }

    void frequencies_data()
    {
        QTest::addColumn<int>("khz");
        QTest::addColumn<QString>("text");
        QTest::newRow("14025") << 14025 << "14.025";
        QTest::newRow("3500") << 3500 << "3.5";
        QTest::newRow("28000") << 28000 << "28";
        QTest::newRow("30000") << 30000 << "30";
        QTest::newRow("1830") << 1830 << "1.83";
        QTest::newRow("3505") << 3505 << "3.505";
    }
    void frequencies()
    {
        QFETCH(int, khz);
        QFETCH(QString, text);
        QCOMPARE(AdifFrequency(khz), text);
        QCOMPARE(MhzTextToKhz(text), khz);
    }

    void roundTripKeepsTheLog()
    {
        TTestStation s;
        FillReportLog(*s.log);
        const QString file = s.folders.programFolder + "out.adi";
        ExportAdif(*s.log, file, "1.2.3.4");
        const QList<TQso> records = ReadAdifFile(file);
        QCOMPARE(records.size(), 3); // the QSO without frequency was not exported
        for (int g : {1, 2, 4}) {
            const TQso a = s.log->SelectQso(g);
            const TQso b = records[g == 4 ? 2 : g - 1];
            QCOMPARE(b.DT, a.DT);
            QCOMPARE(b.FREQ, a.FREQ);
            QCOMPARE(b.MODE, a.MODE);
            QCOMPARE(b.CALS, a.CALS);
            QCOMPARE(b.TXNR, a.TXNR);
            QCOMPARE(b.RXNR, QString(a.RXNR).replace('/', ' '));
            QCOMPARE(b.SCORE, a.SCORE);
            QCOMPARE(b.MULTI, a.MULTI);
            QCOMPARE(b.BONUS, a.BONUS);
            QCOMPARE(b.OPERATOR, a.OPERATOR);
        }
    }

    // Our export read by an independent ADIF parser agrees with the log field by field.
    void independentReaderAgrees()
    {
        TTestStation s;
        FillReportLog(*s.log);
        const QString file = s.folders.programFolder + "out.adi";
        ExportAdif(*s.log, file, "1.2.3.4", Station);
        QProcess node;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NODE_PATH", KORDVEX_NODE_MODULES);
        node.setProcessEnvironment(env);
        node.start("node", {KORDVEX_ADIF_CHECK_SCRIPT, file});
        QVERIFY2(node.waitForFinished(60000), "node did not finish");
        QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());
        const QJsonObject parsed = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
        QCOMPARE(parsed["header"].toObject()["adif_ver"].toString(), QStringLiteral("3.0"));
        QCOMPARE(parsed["header"].toObject()["programversion"].toString(),
                 QStringLiteral("1.2.3.4"));
        const QJsonArray records = parsed["records"].toArray();
        QCOMPARE(records.size(), 3);
        int r = 0;
        for (int g : {1, 2, 4}) {
            const TQso q = s.log->SelectQso(g);
            const QJsonObject rec = records[r++].toObject();
            QCOMPARE(rec["qso_date"].toString(), FormatDateTime("yyyymmdd", q.DT));
            QCOMPARE(rec["time_on"].toString(), FormatDateTime("hhnn", q.DT));
            QCOMPARE(rec["freq"].toString().toDouble() * 1000, double(q.FREQ));
            QCOMPARE(rec["band"].toString(), BandName(BandOfKhz(q.FREQ)).trimmed());
            QCOMPARE(rec["mode"].toString(), ModeName(q.MODE).trimmed());
            QCOMPARE(rec["call"].toString(), q.CALS);
            QCOMPARE(rec["rst_sent"].toString(), q.TXNR);
            QCOMPARE(rec["rst_rcvd"].toString(), QString(q.RXNR).replace('/', ' '));
            QCOMPARE(rec["qoper"].toString(), q.OPERATOR);
            QCOMPARE(rec["qscore"].toString().toInt(), int(q.SCORE));
            QCOMPARE(rec["qmulti"].toString().toInt(), int(q.MULTI));
            QCOMPARE(rec["qbonus"].toString().toInt(), int(q.BONUS));
            // What log checkers and other loggers read.
            QCOMPARE(rec["stx_string"].toString(), q.TXNR);
            QCOMPARE(rec["srx_string"].toString(), QString(q.RXNR).replace('/', ' '));
            QCOMPARE(rec["contest_id"].toString(), Station.contestId);
            QCOMPARE(rec["station_callsign"].toString(), Station.stationCall);
        }
    }

    // OPERATOR is written for an operator's call sign only; a team's station names are no calls.
    void operatorField_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("written");
        QTest::newRow("call") << "RA3DX" << true;
        QTest::newRow("portable call") << "RA3DX/P" << true;
        QTest::newRow("station number") << "2" << false;
        QTest::newRow("station name") << "OP1" << false;
        QTest::newRow("none") << "" << false;
    }
    void operatorField()
    {
        QFETCH(QString, op);
        QFETCH(bool, written);
        TTestStation s;
        TQso q = MakeQso("UA3XYZ");
        q.OPERATOR = op;
        s.log->InsertQso(LastGuid, q);
        const QString file = s.folders.programFolder + "out.adi";
        ExportAdif(*s.log, file, "1.2.3.4");
        const QByteArray text = ReadBytes(file);
        QCOMPARE(
            text.contains("<OPERATOR:" + QByteArray::number(op.size()) + ">" + op.toLatin1() + "<"),
            written);
        // Nothing is said of a station or contest that is not known.
        QVERIFY(!text.contains("<STATION_CALLSIGN") && !text.contains("<CONTEST_ID"));
    }

    // The exchange strings of other loggers join the reports; ours repeat them whole.
    void exchangeStrings_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("txnr");
        QTest::addColumn<QString>("rxnr");
        QTest::newRow("report and number apart")
            << "<CALL:4>K1AB<RST_SENT:3>599<STX_STRING:2>15<RST_RCVD:3>599<SRX_STRING:3>005<EOR>"
            << "599 15"
            << "599 005";
        QTest::newRow("strings before the reports")
            << "<CALL:4>K1AB<SRX_STRING:2>MA<STX_STRING:2>16<RST_SENT:2>59<RST_RCVD:2>57<EOR>"
            << "59 16"
            << "57 MA";
        QTest::newRow("whole exchanges, as this program writes them")
            << "<CALL:4>K1AB<RST_SENT:7>599 001<RST_RCVD:6>599 12<STX_STRING:7>599 001"
               "<SRX_STRING:6>599 12<EOR>"
            << "599 001"
            << "599 12";
        QTest::newRow("strings alone") << "<CALL:4>K1AB<STX_STRING:3>001<SRX_STRING:2>MO<EOR>"
                                       << "001"
                                       << "MO";
        QTest::newRow("empty strings keep the reports")
            << "<CALL:4>K1AB<RST_SENT:3>599<STX_STRING:0><RST_RCVD:3>579<SRX_STRING:0><EOR>"
            << "599"
            << "579";
    }
    void exchangeStrings()
    {
        QFETCH(QString, line);
        QFETCH(QString, txnr);
        QFETCH(QString, rxnr);
        const TQso q = ParseAdifRecord(line);
        QCOMPARE(q.TXNR, txnr);
        QCOMPARE(q.RXNR, rxnr);
    }

    void recordLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("dt");
        QTest::addColumn<int>("freq");
        QTest::addColumn<QString>("rxnr");
        QTest::newRow("declared length is not used")
            << "<QSO_DATE:8>20161112<TIME_ON:4>0905<CALL:3>R1ABC<EOR>"
            << "R1ABC"
            << "2016-11-12 09:05:00" << 0 << "";
        QTest::newRow("other order, types, blanks")
            << "<call:5>XX1XX <CALL:6:S> UA3XYZ <BAND:3>20M <QSO_DATE:8:D>20161112 "
               "<TIME_ON:6>120559 <RST_RCVD:3>599 <SRX:3>077 <EOR>"
            << "UA3XYZ"
            << "2016-11-12 12:05:00" << 14100 << "599 077";
        QTest::newRow("unknown fields ignored")
            << "<APP_X_Y:2>zz<QSO_DATE:8>20161112<FREQ:5>7.012<CALL:4>K1AB<COMMENT:3>hi!<EOR>"
            << "K1AB"
            << "2016-11-12 00:00:00" << 7012 << "";
        QTest::newRow("stray > before <") << "junk> <CALL:4>K1AB<QSO_DATE:8>20161112<EOR>"
                                          << "K1AB"
                                          << "2016-11-12 00:00:00" << 0 << "";
        QTest::newRow("value runs to the end")
            << "<QSO_DATE:8>20161112<CALL:4>K1AB<EOR><NOTE:4>tail"
            << "K1AB"
            << "2016-11-12 00:00:00" << 0 << "";
        QTest::newRow("unclosed specifier") << "<CALL:4>K1AB<EOR> <FREQ:4"
                                            << "K1AB"
                                            << "1899-12-30 00:00:00" << 0 << "";
        QTest::newRow("long call cut") << "<CALL:20>R1ABCDEFGHIJKLMNOPQR<EOR>"
                                       << "R1ABCDEFGHIJKLMN"
                                       << "1899-12-30 00:00:00" << 0 << "";
        // Cut where blanks or control characters follow: they would be lost when written and
        // read again (found by fuzzing).
        QTest::newRow("cut before blanks")
            << "<CALL:19>JA1XYZABCDEFG   XYZ<RST_RCVD:18>599 12345678901  9<EOR>"
            << "JA1XYZABCDEFG"
            << "1899-12-30 00:00:00" << 0 << "599 12345678901";
        QTest::newRow("cut before control characters")
            << QStringLiteral("<CALL:19>JA1XYZABCDEFG\x01\x02\x03XYZ<EOR>") << "JA1XYZABCDEFG"
            << "1899-12-30 00:00:00" << 0 << "";
    }
    void recordLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, call);
        QFETCH(QString, dt);
        QFETCH(int, freq);
        QFETCH(QString, rxnr);
        const TQso q = ParseAdifRecord(line);
        QCOMPARE(q.CALS, call);
        QCOMPARE(FormatDateTime(DbDateTimeFormat, q.DT), dt);
        QCOMPARE(q.FREQ, freq);
        QCOMPARE(q.RXNR, rxnr);
    }

    // A record's time is exactly the one its stored text gives back, however it was composed:
    // the checksum of a QSO covers the 8 bytes of its time (found by fuzzing).
    void timesAreWholeSeconds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("date and time") << "<QSO_DATE:8>20161112<TIME_ON:4>1205<EOR>"
                                       << QDateTime(QDate(2016, 11, 12), QTime(12, 5));
        QTest::newRow("two times over midnight")
            << "<QSO_DATE:8>20161112<TIME_ON:4>1205<TIME_ON:4>1205<EOR>"
            << QDateTime(QDate(2016, 11, 13), QTime(0, 10));
        QTest::newRow("time before the date") << "<TIME_ON:4>0010<QSO_DATE:8>20161113<EOR>"
                                              << QDateTime(QDate(2016, 11, 13), QTime(0, 0));
    }
    void timesAreWholeSeconds()
    {
        QFETCH(QString, line);
        QFETCH(QDateTime, expected);
        const TQso q = ParseAdifRecord(line);
        const TDateTime exact =
            EncodeDateTime(expected.date().year(), expected.date().month(), expected.date().day(),
                           expected.time().hour(), expected.time().minute());
        // All 8 bytes, not the fuzzy comparison of doubles.
        QCOMPARE(std::bit_cast<quint64>(q.DT), std::bit_cast<quint64>(exact));
    }

    void numbersAndMarkers()
    {
        const TQso q = ParseAdifRecord("<QSCORE:5>65537<QMULTI:1>2<QBONUS:2>10<QOPER:2>{}"
                                       "<MODE:4>RTTY<EOR>");
        QCOMPARE(q.SCORE, quint16(1)); // low 16 bits
        QCOMPARE(q.MULTI, quint16(2));
        QCOMPARE(q.BONUS, quint16(10));
        QCOMPARE(q.OPERATOR, QString());
        QCOMPARE(q.MODE, quint8(3));
        QCOMPARE(ParseAdifRecord("<MODE:3>FT8<EOR>").MODE, quint8(0));
        QVERIFY_THROWS_EXCEPTION(TConversionError, ParseAdifRecord("<QSCORE:1>x<EOR>"));
        QVERIFY_THROWS_EXCEPTION(TConversionError, ParseAdifRecord("<FREQ:6>14,025<EOR>"));
    }

    void whichLinesAreRead()
    {
        TTestStation s;
        const QString file = s.folders.programFolder + "in.adi";
        WriteText(file, "Written by another logger\r\n<ADIF_VER:5>3.1.4 <!-- comment --> <EOH>\n"
                        "<CALL:4>AA1A<QSO_DATE:8>20161112<TIME_ON:4>1000<EOR>\r"
                        "<CALL:4>BB1B<QSO_DATE:8>20161112\n<TIME_ON:4>1001<EOR>\n"
                        "<CALL:4>CC1C<QSO_DATE:8>20161112<TIME_ON:4>1002<eor>\n"
                        "\n<call:4>DD1D<QSO_DATE:8>20161112<CALL:4>EE1E<EOR>");
        // The record spread over two lines is lost, as is the one with a lower-case end.
        QCOMPARE(StorableCalls(ReadAdifFile(file)), (QStringList{"AA1A", "EE1E"}));
    }

    void badRecordNamesItsLine()
    {
        TTestStation s;
        const QString file = s.folders.programFolder + "in.adi";
        WriteText(file, "<EOH>\n<CALL:4>AA1A<QSO_DATE:8>20161112<EOR>\n"
                        "<CALL:4>BB1B<QSO_DATE:8>20161112<QSCORE:3>abc<EOR>\n");
        try {
            ReadAdifFile(file);
            QFAIL("a bad record must stop the reading");
        } catch (const TKordvexError &error) {
            QVERIFY2(error.Text().contains("строка 3"), qPrintable(error.Text()));
        }
        QVERIFY_THROWS_EXCEPTION(TKordvexError, ReadAdifFile(file + ".none"));
    }

    // Files that would pass for an empty log if they were read as one.
    void fileWithoutARecordIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << QByteArray("<ADIF_VER:3>3.0\r\n<EOH>\r\n");
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
        QTest::newRow("records without call or date")
            << QByteArray("<EOH>\n<FREQ:6>14.025<EOR>\n<CALL:4>AA1A<EOR>\n");
        QTest::newRow("another format") << QByteArray("START-OF-LOG: 3.0\r\nQSO: 14025 CW\r\n");
    }
    void fileWithoutARecordIsRefused()
    {
        QFETCH(QByteArray, content);
        TTestStation s;
        const QString file = s.folders.programFolder + "in.adi";
        WriteText(file, content);
        QVERIFY_THROWS_EXCEPTION(TKordvexError, ReadAdifFile(file));
    }
};

QTEST_GUILESS_MAIN(TestAdif)
#include "tst_adif.moc"
