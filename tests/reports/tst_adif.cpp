/*
 * Checks ADIF export and import end to end. Export is compared byte for byte with a golden file,
 * read back by this program's own reader and by an external Node.js parser, and written a second
 * time to show it is stable. Import is probed record by record through ParseAdifRecord and file by
 * file through ReadAdifFile: header rules, declared lengths, cuts, times, numbers, and refusal
 * messages with their line numbers. Each test builds its own TTestStation and writes its files
 * into that station's programFolder, so no two tests share a file. The report worker's copy of the
 * log and the all-or-nothing write of an export close the suite.
 */
#include "Adif.h"
#include "Bands.h"
#include "Errors.h"
#include "ReportFiles.h"
#include "ReportFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <bit>

namespace {

// Writes the bytes exactly as given, with no text mode, so each test decides its own CR, LF and CR
// LF line ends. WriteOnly truncates any earlier file of that name. A failed open makes QVERIFY
// return from this helper only, and the calling test then reads whatever file is there.
void WriteText(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The calls of the records that the log would store.
QStringList StorableCalls(const QList<TQso> &records)
{
    // Keeps only the records the store would accept, so a reader result can be compared with what
    // an import keeps. Records without a call or a date can still appear in read.records.
    QStringList calls;
    for (const TQso &q : records)
        if (TLogStore::Storable(q))
            calls << q.CALS;
    return calls;
}

// Passed to ExportAdif by the tests that expect CONTEST_ID and STATION_CALLSIGN in the output.
// operatorField exports without it and checks that neither tag is written.
const TAdifStation Station{QStringLiteral("CQ-WW-CW"), QStringLiteral("R1ABC/P")};

// What the independent npm reader (adif-parser-ts) finds in a file, as JSON.
QJsonObject IndependentReading(const QString &file)
{
    QProcess node;
    // NODE_PATH points node at the installed modules, so the check script can load the parser
    // without a local install.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NODE_PATH", KORDVEX_NODE_MODULES);
    node.setProcessEnvironment(env);
    node.start("node", {KORDVEX_ADIF_CHECK_SCRIPT, file});
    // A timeout or a non-zero exit only logs stderr; stdout is still parsed. A broken run then
    // gives an empty object, and the caller's comparisons fail on missing fields instead of here.
    if (!node.waitForFinished(60000) || node.exitCode() != 0)
        qWarning("node: %s", node.readAllStandardError().constData());
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

QJsonArray IndependentRecords(const QString &file)
{
    // A missing "records" key gives an empty array, which fails the callers' size checks.
    return IndependentReading(file)["records"].toArray();
}

} // namespace

class TestAdif : public QObject
{
    Q_OBJECT

private slots:
    void goldenExport()
    {
        // FillReportLog stores four QSOs with guids 1 to 4. Guid 3 has frequency 0, and the tests
        // below expect it to be left out of the export.
        TTestStation s;
        FillReportLog(*s.log);
        const QString file = s.folders.programFolder + "out.adi";
        ExportAdif(*s.log, file, "1.2.3.4", Station);
        // ReadBytes yields "<missing file>" for a file it cannot open, so a missing export can
        // never match the golden file.
        QCOMPARE(ReadBytes(file), ReadBytes(Golden("export.adi")));
    }

    // 65535 marks "append" on the wire only: every QSO of a longer log is written, from the store
    // and from a copy of the log alike.
    void everyQsoOfALongLogIsWritten_data()
    {
        QTest::addColumn<bool>("fromStore");
        QTest::newRow("from the store") << true;
        QTest::newRow("from a copy of the log") << false;
    }
    void everyQsoOfALongLogIsWritten()
    {
        QFETCH(bool, fromStore);
        TTestStation s;
        // 70000 QSOs, so positions 65535 and above exist. LongLogCall makes each call distinct, so
        // a dropped or repeated QSO shifts every later call.
        const QList<TQso> qsos = LongLog(BeyondWireMarker);
        s.log->ReplaceLog(qsos);
        const QString file = s.folders.programFolder + "long.adi";
        if (fromStore)
            ExportAdif(*s.log, file, "1.2.3.4", Station);
        else
            ExportAdif(qsos, file, "1.2.3.4", Station);
        const QList<TQso> records = ReadAdifFile(file).records;
        QCOMPARE(records.size(), BeyondWireMarker);
        // These are the positions around the 16-bit marker, plus the last one. For example, i =
        // 65535 gives 65535/6760 = 9 → 'J', 65535/676 % 10 = 6, 65535/26 % 26 = 24 → 'Y', 65535 %
        // 26 = 15 → 'P', so the call is RJ6YP.
        for (const int i : {65533, 65534, 65535, BeyondWireMarker - 1})
            QCOMPARE(records[i].CALS, LongLogCall(i));
    }

    void emptyLogWritesTheHeaderOnly()
    {
        TTestStation s;
        const QString file = s.folders.programFolder + "out.adi";
        // No Station is passed here, so only the header fields that need no station are expected.
        ExportAdif(*s.log, file, "1.2.3.4");
        const QByteArray bytes = ReadBytes(file);
        // The header takes nine CR LF line ends and the file stops right after EOH, so no record
        // is written.
        QCOMPARE(bytes.count("\r\n"), 9);
        QVERIFY(bytes.endsWith("<EOH>\r\n"));
    }

    void frequencies_data()
    {
        QTest::addColumn<int>("khz");
        QTest::addColumn<QString>("text");
        // Both directions are checked: kHz to ADIF MHz text drops trailing zeros (3500 → "3.5",
        // 28000 → "28"), and MhzTextToKhz turns that text back into the same kHz.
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
        const QList<TQso> records = ReadAdifFile(file).records;
        // Guid 3 (K1ZZ, frequency 0) is skipped, so guid 4 lands at index 2; that is why g == 4
        // maps to records[2].
        QCOMPARE(records.size(), 3); // the QSO without frequency was not exported
        for (int g : {1, 2, 4}) {
            const TQso a = s.log->SelectQso(g);
            const TQso b = records[g == 4 ? 2 : g - 1];
            QCOMPARE(b.DT, a.DT);
            QCOMPARE(b.FREQ, a.FREQ);
            QCOMPARE(b.MODE, a.MODE);
            QCOMPARE(b.CALS, a.CALS);
            QCOMPARE(b.TXNR, a.TXNR);
            // A "/" in the received exchange comes back as a blank, for example "59/12" → "59 12",
            // so the stored text is compared with that replacement made.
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
        const QJsonObject parsed = IndependentReading(file);
        // The export's version argument appears as programversion; the ADIF version written is
        // 3.0.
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
            // QCOMPARE on doubles is fuzzy, so 14.025 × 1000 matches 14025 whatever the binary
            // rounding of the product.
            QCOMPARE(rec["freq"].toString().toDouble() * 1000, double(q.FREQ));
            // Band and mode names are compared trimmed.
            QCOMPARE(rec["band"].toString(), BandName(BandOfKhz(q.FREQ)).trimmed());
            QCOMPARE(rec["mode"].toString(), ModeName(q.MODE).trimmed());
            QCOMPARE(rec["call"].toString(), q.CALS);
            QCOMPARE(rec["rst_sent"].toString(), q.TXNR);
            QCOMPARE(rec["rst_rcvd"].toString(), QString(q.RXNR).replace('/', ' '));
            // qoper, qscore, qmulti and qbonus are the fields the program's own reader uses to
            // restore OPERATOR, SCORE, MULTI and BONUS.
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
        // Only the call rows expect the tag: the station number "2", the name "OP1" and an empty
        // operator do not.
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
        // The expected tag carries its length and is followed by "<", so a value that was cut or
        // had more text after it does not count as written. For example, "RA3DX/P" must appear as
        // "<OPERATOR:7>RA3DX/P<".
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
        // TXNR joins RST_SENT and STX_STRING with one blank, and RXNR joins RST_RCVD and
        // SRX_STRING, whatever order the fields stand in.
        QTest::newRow("report and number apart")
            << "<CALL:4>K1AB<RST_SENT:3>599<STX_STRING:2>15<RST_RCVD:3>599<SRX_STRING:3>005<EOR>"
            << "599 15"
            << "599 005";
        QTest::newRow("strings before the reports")
            << "<CALL:4>K1AB<SRX_STRING:2>MA<STX_STRING:2>16<RST_SENT:2>59<RST_RCVD:2>57<EOR>"
            << "59 16"
            << "57 MA";
        // When the reports already hold the whole exchange, the strings are not added a second
        // time: "599 001" stays "599 001".
        QTest::newRow("whole exchanges, as this program writes them")
            << "<CALL:4>K1AB<RST_SENT:7>599 001<RST_RCVD:6>599 12<STX_STRING:7>599 001"
               "<SRX_STRING:6>599 12<EOR>"
            << "599 001"
            << "599 12";
        // A received number equal to the report is still joined: 599 + 599 → "599 599".
        QTest::newRow("received number equal to the report")
            << "<CALL:4>K1AB<RST_SENT:3>599<STX_STRING:3>012<RST_RCVD:3>599<SRX_STRING:3>599<EOR>"
            << "599 012"
            << "599 599";
        QTest::newRow("sent number equal to the report")
            << "<CALL:4>K1AB<RST_SENT:3>599<STX_STRING:3>599<RST_RCVD:3>599<SRX_STRING:2>77<EOR>"
            << "599 599"
            << "599 77";
        // A number that begins with the report's digits is still joined: 59 + 591 → "59 591". The
        // shared leading digits are not taken as a repeat.
        QTest::newRow("number beginning with the report")
            << "<CALL:4>K1AB<RST_SENT:2>59<STX_STRING:3>591<RST_RCVD:2>59<SRX_STRING:3>590<EOR>"
            << "59 591"
            << "59 590";
        // This row differs from "received number equal to the report" only in RST_SENT, which here
        // holds a whole exchange. The same 599 with 599 on the received side then gives "599"
        // instead of "599 599".
        QTest::newRow("whole report alone, as this program writes it")
            << "<CALL:4>K1AB<RST_SENT:7>599 001<RST_RCVD:3>599<STX_STRING:7>599 001"
               "<SRX_STRING:3>599<EOR>"
            << "599 001"
            << "599";
        QTest::newRow("strings alone") << "<CALL:4>K1AB<STX_STRING:3>001<SRX_STRING:2>MO<EOR>"
                                       << "001"
                                       << "MO";
        // A zero-length string leaves the report as it is, with no trailing blank.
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
        // CALL:3 takes three characters of "R1ABC", so the declared length decides the value, not
        // the next "<".
        QTest::newRow("declared length is honoured")
            << "<QSO_DATE:8>20161112<TIME_ON:4>0905<CALL:3>R1ABC<EOR>"
            << "R1A"
            << "2016-11-12 09:05:00" << 0 << "";
        // A later CALL replaces an earlier one, and a ":S" type does not stop the value being
        // read. Blanks around the value are dropped. BAND 20M alone gives 14100 kHz, and SRX joins
        // RST_RCVD as "599 077".
        QTest::newRow("other order, types, blanks")
            << "<call:5>XX1XX <CALL:7:S> UA3XYZ <BAND:3>20M <QSO_DATE:8:D>20161112 "
               "<TIME_ON:6>120559 <SRX:3>077 <RST_RCVD:3>599 <EOR>"
            << "UA3XYZ"
            << "2016-11-12 12:05:59" << 14100 << "599 077"; // TIME_ON with its seconds
        QTest::newRow("lower-case names, band and mode")
            << "<qso_date:8>20161112<band:3>40m<mode:2>cw<call:6>ua3xyz<srx_string:2>MO<eor>"
            << "UA3XYZ"
            << "2016-11-12 00:00:00" << 7050 << "MO";
        // COMMENT:8 spans "a <b>", the CR LF and "c", so the "<b>" inside it is not read as a
        // field.
        QTest::newRow("a value holding < and a line end")
            << "<CALL:4>K1AB<COMMENT:8>a <b>\r\nc<RST_RCVD:3>599<EOR>"
            << "K1AB"
            << "1899-12-30 00:00:00" << 0 << "599";
        // FREQ wins wherever it stands; BAND only fills a frequency the record lacks.
        QTest::newRow("BAND after FREQ") << "<FREQ:6>14.025<BAND:3>40M<CALL:4>K1AB<EOR>"
                                         << "K1AB"
                                         << "1899-12-30 00:00:00" << 14025 << "";
        QTest::newRow("BAND before FREQ") << "<BAND:3>20M<FREQ:6>14.025<CALL:4>K1AB<EOR>"
                                          << "K1AB"
                                          << "1899-12-30 00:00:00" << 14025 << "";
        QTest::newRow("BAND alone") << "<CALL:4>K1AB<BAND:3>20M<EOR>"
                                    << "K1AB"
                                    << "1899-12-30 00:00:00" << 14100 << "";
        QTest::newRow("time without seconds")
            << "<QSO_DATE:8>20161112<TIME_ON:4>1205<CALL:4>K1AB<EOR>"
            << "K1AB"
            << "2016-11-12 12:05:00" << 0 << "";
        // A value of its declared length, though it holds what reads like a field.
        QTest::newRow("a value holding a field")
            << "<CALL:4>K1AB<COMMENT:13>x<CALL:4>ZZ9Z<RST_RCVD:3>599<EOR>"
            << "K1AB"
            << "1899-12-30 00:00:00" << 0 << "599";
        QTest::newRow("unknown fields ignored")
            << "<APP_X_Y:2>zz<QSO_DATE:8>20161112<FREQ:5>7.012<CALL:4>K1AB<COMMENT:3>hi!<EOR>"
            << "K1AB"
            << "2016-11-12 00:00:00" << 7012 << "";
        // Text before the first "<" is skipped, even when it holds a ">".
        QTest::newRow("stray > before <") << "junk> <CALL:4>K1AB<QSO_DATE:8>20161112<EOR>"
                                          << "K1AB"
                                          << "2016-11-12 00:00:00" << 0 << "";
        // ParseAdifRecord stops at EOR; a field after it does not change the record.
        QTest::newRow("value runs to the end")
            << "<QSO_DATE:8>20161112<CALL:4>K1AB<EOR><NOTE:4>tail"
            << "K1AB"
            << "2016-11-12 00:00:00" << 0 << "";
        QTest::newRow("unclosed specifier") << "<CALL:4>K1AB<EOR> <FREQ:4"
                                            << "K1AB"
                                            << "1899-12-30 00:00:00" << 0 << "";
        // The call is cut to 16 characters: "R1ABCDEFGHIJKLMNOPQR" becomes "R1ABCDEFGHIJKLMN".
        QTest::newRow("long call cut") << "<CALL:20>R1ABCDEFGHIJKLMNOPQR<EOR>"
                                       << "R1ABCDEFGHIJKLMN"
                                       << "1899-12-30 00:00:00" << 0 << "";
        // Cut where blanks or control characters follow: they would be lost when written and
        // read again (found by fuzzing).
        QTest::newRow("cut before blanks")
            << "<CALL:19>JA1XYZABCDEFG   XYZ<RST_RCVD:18>599 12345678901  9<EOR>"
            << "JA1XYZABCDEFG"
            << "1899-12-30 00:00:00" << 0 << "599 12345678901";
        // QStringLiteral carries the control characters \x01 to \x03 into the value; the call is
        // cut before them, as it is before blanks.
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
        // DbDateTimeFormat gives the seconds as well, so "TIME_ON:6>120559" is checked down to 59
        // seconds.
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
        // Two TIME_ON fields of 1205 both add to the date: 12:05 + 12:05 = 24:10, which is 00:10
        // on the next day.
        QTest::newRow("two times over midnight")
            << "<QSO_DATE:8>20161112<TIME_ON:4>1205<TIME_ON:4>1205<EOR>"
            << QDateTime(QDate(2016, 11, 13), QTime(0, 10));
        // A QSO_DATE read after TIME_ON sets the result; the 00:10 read earlier is not kept.
        QTest::newRow("time before the date") << "<TIME_ON:4>0010<QSO_DATE:8>20161113<EOR>"
                                              << QDateTime(QDate(2016, 11, 13), QTime(0, 0));
    }
    void timesAreWholeSeconds()
    {
        QFETCH(QString, line);
        QFETCH(QDateTime, expected);
        const TQso q = ParseAdifRecord(line);
        // EncodeDateTime with whole minutes builds the exact value expected, so any drift left by
        // how the time was put together shows in the low bits.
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
        // QSCORE keeps the low 16 bits: 65537 − 65536 = 1.
        QCOMPARE(q.SCORE, quint16(1)); // low 16 bits
        QCOMPARE(q.MULTI, quint16(2));
        QCOMPARE(q.BONUS, quint16(10));
        // QOPER "{}" gives an empty operator.
        QCOMPARE(q.OPERATOR, QString());
        QCOMPARE(q.MODE, quint8(3));
        // RTTY reads as mode 3; FT8 falls back to mode 0.
        QCOMPARE(ParseAdifRecord("<MODE:3>FT8<EOR>").MODE, quint8(0));
        // A non-numeric QSCORE and a decimal comma in FREQ throw TConversionError instead of being
        // read as 0.
        QVERIFY_THROWS_EXCEPTION(TConversionError, ParseAdifRecord("<QSCORE:1>x<EOR>"));
        QVERIFY_THROWS_EXCEPTION(TConversionError, ParseAdifRecord("<FREQ:6>14,025<EOR>"));
    }

    void whichRecordsAreRead()
    {
        TTestStation s;
        const QString file = s.folders.programFolder + "in.adi";
        // The header has free text, a typed ADIF_VER and an HTML-style comment. The records end
        // with CR, LF or a lower-case eor, and the second record spans two lines.
        WriteText(file, "Written by another logger\r\n<ADIF_VER:5>3.1.4 <!-- comment --> <EOH>\n"
                        "<CALL:4>AA1A<QSO_DATE:8>20161112<TIME_ON:4>1000<EOR>\r"
                        "<CALL:4>BB1B<QSO_DATE:8>20161112\n<TIME_ON:4>1001<EOR>\n"
                        "<CALL:4>CC1C<QSO_DATE:8>20161112<TIME_ON:4>1002<eor>\n"
                        "\n<call:4>DD1D<QSO_DATE:8>20161112<CALL:4>EE1E<EOR>");
        // Over two lines, with a lower-case end, the last call of a record counts.
        const TAdifRead read = ReadAdifFile(file);
        // The fourth record has two calls, DD1D and then EE1E; only the last one is kept.
        QCOMPARE(StorableCalls(read.records), (QStringList{"AA1A", "BB1B", "CC1C", "EE1E"}));
        QCOMPARE(read.refused, QStringList());
    }

    // A file that starts with "<" has no header; otherwise the header ends at EOH.
    void headerRule_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("calls");
        // The CALL and QSO_DATE before "<eoh>" belong to the header, so HH1H is never read as a
        // record.
        QTest::newRow("text, then fields up to EOH")
            << QByteArray("log <CALL:4>HH1H<QSO_DATE:8>20161112<eoh><CALL:4>AA1A"
                          "<QSO_DATE:8>20161112<EOR>")
            << QStringList{"AA1A"};
        QTest::newRow("no header")
            << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20161112<EOR>") << QStringList{"AA1A"};
        QTest::newRow("text without EOH is no header")
            << QByteArray("\r\n<CALL:4>AA1A<QSO_DATE:8>20161112<EOR>") << QStringList{"AA1A"};
        // Without text before it the file has no header: a later EOH passes over nothing.
        QTest::newRow("a record first, EOH later")
            << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20161112<EOR>\n<EOH>\n"
                          "<CALL:4>BB1B<QSO_DATE:8>20161112<EOR>")
            << QStringList{"AA1A", "BB1B"};
        // With a byte order mark in front, the first record is still read.
        QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBF<CALL:4>AA1A"
                                                         "<QSO_DATE:8>20161112<EOR>")
                                           << QStringList{"AA1A"};
    }
    void headerRule()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, calls);
        TTestStation s;
        const QString file = s.folders.programFolder + "in.adi";
        WriteText(file, content);
        QCOMPARE(StorableCalls(ReadAdifFile(file).records), calls);
    }

    // Records that cannot be read are counted with their lines; the others are read.
    void refusedRecordsAreCountedWithTheirLines()
    {
        TTestStation s;
        const QString file = s.folders.programFolder + "in.adi";
        WriteText(file, "<EOH>\n<CALL:4>AA1A<QSO_DATE:8>20161112<EOR>\n"
                        "<CALL:4>BB1B<QSO_DATE:8>20161112<QSCORE:3>abc<EOR>\n"
                        "<QSO_DATE:8>20161112\n<FREQ:6>14.025<EOR>\n"
                        "<CALL:4>CC1C<QSO_DATE:8>20161112<EOR>\n"
                        "<CALL:4>DD1D\n");
        const TAdifRead read = ReadAdifFile(file);
        QCOMPARE(StorableCalls(read.records), (QStringList{"AA1A", "CC1C"}));
        QCOMPARE(read.refused.size(), 3);
        // The messages name the line as "строка N" and quote the bad value or the missing EOR.
        QVERIFY2(read.refused[0].contains("строка 3") && read.refused[0].contains("abc"),
                 qPrintable(read.refused[0]));
        QVERIFY2(read.refused[1].contains("строка 4"), qPrintable(read.refused[1]));
        QVERIFY2(read.refused[2].contains("строка 7") && read.refused[2].contains("EOR"),
                 qPrintable(read.refused[2]));
        // A file that does not exist throws TKordvexError instead of giving an empty result.
        QVERIFY_THROWS_EXCEPTION(TKordvexError, ReadAdifFile(file + ".none"));
    }

    // A record that does not read is named by the line of the field that does not read, not
    // by the line it starts on.
    void refusedByTheLineOfTheBadField_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("field");
        QTest::newRow("a time")
            << QByteArray("<EOH>\n<CALL:4>AA1A\n<QSO_DATE:8>20161112\n<TIME_ON:4>2561\n<EOR>\n"
                          "<CALL:4>BB1B<QSO_DATE:8>20161112<EOR>\n")
            << "строка 4"
            << "TIME_ON";
        QTest::newRow("a frequency")
            << QByteArray("<CALL:4>BB1B<QSO_DATE:8>20161112<EOR>\r\n<CALL:4>AA1A\r\n"
                          "<QSO_DATE:8>20161112\r\n\r\n<FREQ:5>14,02<EOR>\r\n")
            << "строка 5"
            << "FREQ";
    }
    void refusedByTheLineOfTheBadField()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, line);
        QFETCH(QString, field);
        TTestStation s;
        const QString file = s.folders.programFolder + "in.adi";
        WriteText(file, content);
        const TAdifRead read = ReadAdifFile(file);
        // The good record after or before the bad one is still read, whichever side of it it
        // stands.
        QCOMPARE(StorableCalls(read.records), QStringList{"BB1B"});
        QCOMPARE(read.refused.size(), 1);
        QVERIFY2(read.refused[0].contains(line) && read.refused[0].contains(field),
                 qPrintable(read.refused[0]));
    }

    // A declared length that runs past its record or the file: the file is refused whole, the
    // line named.
    void aLengthBeyondTheRecordRefusesTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("line");
        QTest::newRow("past the record")
            << QByteArray("<EOH>\n<CALL:4>AA1A<QSO_DATE:8>20161112<EOR>\n"
                          "<QSO_DATE:8>20161112<CALL:12>BB1B<EOR>\n"
                          "<CALL:4>CC1C<QSO_DATE:8>20161112<EOR>\n")
            << "строка 3";
        QTest::newRow("past the file") << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20161112<EOR>\r\n"
                                                     "<CALL:4>BB1B<QSO_DATE:8>20161112<EOR>\r\n"
                                                     "\r\n<CALL:4>CC1C<NOTES:80>abc<EOR>\r\n")
                                       << "строка 4";
        QTest::newRow("past the file in the header")
            << QByteArray("header\n\n<PROGRAMID:50>X<EOH>\n<CALL:4>AA1A<EOR>\n") << "строка 3";
    }
    void aLengthBeyondTheRecordRefusesTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, line);
        TTestStation s;
        const QString file = s.folders.programFolder + "in.adi";
        WriteText(file, content);
        // A try/catch instead of QVERIFY_THROWS_EXCEPTION, so the message can be checked for the
        // line; QFAIL marks a file that was read at all.
        try {
            ReadAdifFile(file);
            QFAIL("the file must be refused");
        } catch (const TKordvexError &error) {
            QVERIFY2(error.Text().contains(line), qPrintable(error.Text()));
        }
    }

    // Files written by hand in the styles of other programs: what the import stores is what an
    // independent ADIF reader finds in them, record by record.
    void otherProgramsFilesAgreeWithAnIndependentReader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("records");
        QTest::newRow("one field per line, CR LF, application fields")
            << "field-per-line-crlf.adi" << 3;
        QTest::newRow("one field per line, LF, user field") << "field-per-line-lf.adi" << 2;
        QTest::newRow("no header, records across lines") << "no-header.adi" << 3;
        QTest::newRow("exchange strings, comment header") << "contest-strings.adi" << 2;
    }
    void otherProgramsFilesAgreeWithAnIndependentReader()
    {
        QFETCH(QString, name);
        QFETCH(int, records);
        // The files are read from the test data folder, so both readers see the same bytes.
        const QString file = QStringLiteral(KORDVEX_TEST_DATA "/adif/") + name;
        const QJsonArray parsed = IndependentRecords(file);
        QCOMPARE(parsed.size(), records);
        TTestStation s;
        const TAdifRead read = ReadAdifFile(file);
        QCOMPARE(read.refused, QStringList());
        // The records go through the store, so what is compared is what an import keeps, read back
        // by guid r + 1.
        s.log->ReplaceLog(read.records);
        QCOMPARE(s.log->QsoCount(), records);
        for (int r = 0; r < records; ++r) {
            const QJsonObject rec = parsed[r].toObject();
            const TQso q = s.log->SelectQso(r + 1);
            auto field = [&](const char *key) { return rec[key].toString().trimmed(); };
            // The call is compared upper-cased, so a lower-case call in the file is expected in
            // capitals.
            QCOMPARE(q.CALS, field("call").toUpper());
            const QString time = field("time_on");
            // Only the first four characters of time_on are used, since the log time is compared
            // to the minute and a file may also give seconds.
            QCOMPARE(FormatDateTime("yyyymmdd hhnn", q.DT), field("qso_date") + ' ' + time.left(4));
            // Where the file has FREQ, the log holds its kHz; otherwise only the band is compared,
            // since the log holds a frequency derived from BAND.
            if (rec.contains("freq"))
                QCOMPARE(q.FREQ, qRound(field("freq").toDouble() * 1000));
            else
                QCOMPARE(BandName(BandOfKhz(q.FREQ)).trimmed(), field("band").toUpper());
            QCOMPARE(ModeName(q.MODE).trimmed(), field("mode").toUpper());
            // The expected exchange is report, serial number and string in that order, with the
            // empty ones dropped, joined by single blanks. For example "599", "" and "MA" give
            // "599 MA".
            auto exchange = [&](const char *report, const char *serial, const char *text) {
                QStringList parts{field(report), field(serial), field(text)};
                parts.removeAll(QString());
                return parts.join(' ');
            };
            QCOMPARE(q.TXNR, exchange("rst_sent", "stx", "stx_string"));
            QCOMPARE(q.RXNR, exchange("rst_rcvd", "srx", "srx_string"));
        }
    }

    // Our own file read back and written again is the same file, byte for byte.
    void ownExportReadsBackUnchanged()
    {
        TTestStation s;
        FillReportLog(*s.log);
        const QString first = s.folders.programFolder + "first.adi";
        const QString second = s.folders.programFolder + "second.adi";
        ExportAdif(*s.log, first, "1.2.3.4", Station);
        const TAdifRead read = ReadAdifFile(first);
        QCOMPARE(read.refused, QStringList());
        s.log->ReplaceLog(read.records);
        // The second export reads from the log rebuilt from the file, so any field lost or changed
        // on reading would change the bytes.
        ExportAdif(*s.log, second, "1.2.3.4", Station);
        QFile a(first), b(second);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        // The comparison is only meaningful if the file holds records: the three exported QSOs
        // must be there.
        QVERIFY(bytes.count("<EOR>") == 3);
        QCOMPARE(b.readAll(), bytes);
    }

    // A report asked for gets its own copy of the log at once, even while the worker is still
    // busy with another: the log's list is not shared while the write waits for its turn (the
    // next QSO logged would copy the whole log), and what is written is the log as it was asked.
    void workerTakesItsCopyAtOnce()
    {
        // The two builds are equal lists that share no data, so the later edits to log cannot
        // reach asked.
        auto build = [] {
            QList<TQso> qsos;
            for (int i = 0; i < 2000; ++i)
                qsos << MakeQso(QStringLiteral("R%1AA").arg(i), i % 600);
            return qsos;
        };
        QList<TQso> log = build();
        const QList<TQso> asked = build();
        TReportWorker worker;
        QSemaphore gate;
        // The first job blocks the worker on the semaphore until gate.release(), so the report job
        // below waits in the queue.
        worker.Run([&gate] { gate.acquire(); });
        QList<TQso> written;
        bool done = false;
        // done is set only on an empty error, so a failed write never lets the test pass.
        worker.Run(
            log, [&written](const QList<TQso> &qsos) { written = qsos; },
            [&done](const QString &error) { done = error.isEmpty(); });
        // log stops sharing its data only once the worker has made its own full copy. This waits
        // for that to happen while the write is still queued.
        QTRY_VERIFY(log.isDetached());
        QCOMPARE(worker.Pending(), 2); // both still to run
        // These edits come after the copy was taken; they must not appear in what is written.
        log.append(MakeQso("R9LATE"));
        log[0].CALS = QStringLiteral("R9EDIT");
        gate.release();
        // The test waits until the write has finished before comparing, so written is no longer
        // being filled by the worker.
        QTRY_VERIFY(done);
        QCOMPARE(written, asked);
    }

    // An export that stops half-way (here the log cannot be read after the header is written)
    // leaves the file that was there whole and no cut file beside it.
    void anExportThatStopsLeavesTheOldFile()
    {
        TTestStation s;
        FillReportLog(*s.log);
        const QString file = s.folders.programFolder + "log.adi";
        ExportAdif(*s.log, file, "1.2.3.4", Station);
        const QByteArray before = ReadBytes(file);
        QCOMPARE(before.count("<EOR>"), 3);
        s.database->Exec("ALTER TABLE LOG RENAME TO LOG_AWAY");
        QVERIFY_THROWS_EXCEPTION(TKordvexError, ExportAdif(*s.log, file, "1.2.3.5", Station));
        QCOMPARE(ReadBytes(file), before);
        // The "log.adi*" pattern also catches any leftover partial or temporary file next to the
        // target.
        const QStringList left = QDir(s.folders.programFolder).entryList({"log.adi*"}, QDir::Files);
        QCOMPARE(left, QStringList{"log.adi"});
        // A first export that stops leaves no file at all.
        const QString fresh = s.folders.programFolder + "fresh.adi";
        // The same failing store, now with no earlier file at the target.
        QVERIFY_THROWS_EXCEPTION(TKordvexError, ExportAdif(*s.log, fresh, "1.2.3.5", Station));
        QVERIFY(QDir(s.folders.programFolder).entryList({"fresh.adi*"}, QDir::Files).isEmpty());
    }

    // Files that would pass for an empty log if they were read as one.
    void fileWithoutARecordIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << QByteArray("<ADIF_VER:3>3.0\r\n<EOH>\r\n");
        // The length is given because the bytes hold NULs; the constructor taking only a pointer
        // would stop at the first one.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
        // Neither record is storable, one for lack of a call and one for lack of a date, so the
        // file holds no QSO to import.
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
        // Each case throws instead of returning an empty TAdifRead, so an import can never replace
        // a log with nothing.
        QVERIFY_THROWS_EXCEPTION(TKordvexError, ReadAdifFile(file));
    }
};

QTEST_GUILESS_MAIN(TestAdif)
#include "tst_adif.moc"
