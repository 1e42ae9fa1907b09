/*
 * Tests the Cabrillo and personal-data (Ermak) report writers with Qt Test. Most cases build a
 * TTestStation, fill or replace its log, write a report into the station's program folder and read
 * the bytes back. The bytes are then compared whole with a golden file, or only the QSO lines are
 * picked out and checked. The rest check single lines and their column layout from
 * TCabrilloColumns::Of, the time order and claimed score, report file names, error propagation,
 * and the contest data read from an XML rules file. Each data-driven case pairs a _data slot with
 * the columns its test fetches by QFETCH.
 */
#include "Cabrillo.h"
#include "ContestReportInfo.h"
#include "Errors.h"
#include "ReportFiles.h"
#include "ReportFixture.h"

#include <QRegularExpression>
#include <QTest>

class TestCabrillo : public QObject
{
    Q_OBJECT

private:
    // Returned by value, so a test may change a field such as claimedScore without touching the
    // golden header the other tests use.
    static TCabrilloHeader Header() { return GoldenCabrilloHeader(); }

private slots:
    void goldenFiles_data()
    {
        QTest::addColumn<int>("networkMode");
        QTest::addColumn<QString>("golden");
        // Each network mode has its own golden file, so the two outputs are expected to differ.
        QTest::newRow("stand-alone") << 0 << "cabrillo_net0.cbr";
        QTest::newRow("network station") << 1 << "cabrillo_net1.cbr";
    }
    void goldenFiles()
    {
        QFETCH(int, networkMode);
        QFETCH(QString, golden);
        TTestStation s;
        FillReportLog(*s.log);
        const QString file = s.folders.programFolder + "out.cbr";
        WriteCabrillo(*s.log, file, "1.2.3.4", "R1ABC/P", Header(), networkMode);
        // The comparison is on raw bytes, so line endings, padding and trailing blanks all count.
        QCOMPARE(ReadBytes(file), ReadBytes(Golden(golden)));
    }

    // A log longer than the network's position 65535 can address is reported whole, in both
    // kinds of report.
    void everyQsoOfALongLogIsReported_data()
    {
        QTest::addColumn<bool>("ermak");
        QTest::newRow("Cabrillo") << false;
        QTest::newRow("personal data") << true;
    }
    void everyQsoOfALongLogIsReported()
    {
        QFETCH(bool, ermak);
        TTestStation s;
        // The log holds BeyondWireMarker QSOs, which the comment above places beyond position
        // 65535.
        s.log->ReplaceLog(LongLog(BeyondWireMarker));
        const QString file = s.folders.programFolder + "long.cbr";
        if (ermak)
            WriteErmak(*s.log, file, "1", "R1ABC",
                       {"RDXC", CheckLogGroup(), {}, "", "", "", "", "", ""});
        else
            WriteCabrillo(*s.log, file, "1", "R1ABC", Header(), 0);
        QStringList lines;
        // Splitting on '\n' alone leaves a '\r' on each line, which does not matter because only
        // the prefix and an inner call are checked.
        for (const QByteArray &line : ReadBytes(file).split('\n'))
            if (line.startsWith("QSO: "))
                lines << QString::fromUtf8(line);
        QCOMPARE(lines.size(), BeyondWireMarker);
        // The positions straddle 65535: two just below it, 65535 itself and the last QSO. A
        // position that wrapped would show up as the wrong call on one of these lines.
        for (const int i : {65533, 65534, 65535, BeyondWireMarker - 1})
            QVERIFY2(lines[i].contains(QLatin1Char(' ') + LongLogCall(i) + QLatin1Char(' ')),
                     qPrintable(lines[i]));
    }

    void ermakGoldenFile()
    {
        TTestStation s;
        FillReportLog(*s.log);
        const TErmakReport r = GoldenErmakReport();
        const QString file = s.folders.programFolder + "out.cbr";
        WriteErmak(*s.log, file, "1.2.3.4", "R1ABC/P", r);
        QCOMPARE(ReadBytes(file), ReadBytes(Golden("ermak.cbr")));
    }

    void workedExampleLine()
    {
        TQso q;
        q.DT = EncodeDateTime(2016, 11, 12, 12, 5);
        q.FREQ = 14025;
        q.MODE = 1;
        q.CALS = "UA3XYZ";
        q.TXNR = "599 001";
        q.RXNR = "599 077";
        // The usual Cabrillo columns: frequency 5, calls 13, report 3, the other words 6.
        const QString line = CabrilloQsoLine("R1ABC", q, 0);
        // Traced: "R1ABC" is padded to 13 and then a blank, the report "599" takes 3, and "001" is
        // padded to 6 and then a blank. The last word "077" gets no trailing padding.
        QCOMPARE(line, QStringLiteral("QSO: 14025 CW 2016-11-12 1205 R1ABC         599 001    "
                                      "UA3XYZ        599 077"));
        q.OPERATOR = "7";
        // In a network mode the operator number follows as one more column. "077" is padded to 6
        // and a blank follows, giving six blanks before "7".
        QVERIFY(CabrilloQsoLine("R1ABC", q, 2).endsWith("599 077      7"));
    }

    // Every column of the QSO lines starts at the same place on every line, whatever the length
    // of a field (a one-digit zone, a long call, a longer serial), so that a checker reading
    // fixed columns finds each field.
    void columnsStandOneUnderTheOther_data()
    {
        QTest::addColumn<int>("networkMode");
        QTest::newRow("stand-alone") << 0;
        QTest::newRow("network station") << 1;
    }
    void columnsStandOneUnderTheOther()
    {
        QFETCH(int, networkMode);
        auto qso = [](int minute, int freq, const char *call, const char *tx, const char *rx) {
            TQso q;
            q.DT = EncodeDateTime(2024, 11, 23, 0, minute);
            q.FREQ = freq;
            q.MODE = 1;
            q.CALS = call;
            q.TXNR = tx;
            q.RXNR = rx;
            q.OPERATOR = "1";
            return q;
        };
        // The fields vary on purpose: 4- and 5-digit frequencies, a 15-character call, a 7-digit
        // serial and an exchange with a slash.
        const QList<TQso> qsos{qso(0, 1830, "K1AB", "599 16", "599 5"),
                               qso(1, 14025, "JA1XYZABCDEFGHI", "599 16", "579 25"),
                               qso(2, 28500, "DL1ABC/P", "599 1234567", "5NN/14"),
                               qso(3, 7012, "R1ABC", "599 16", "599 40")};
        const QString call = "UA3ABC/P";
        // The widths are computed once from the whole list and passed to every line, so every line
        // uses the same column positions.
        const TCabrilloColumns columns = TCabrilloColumns::Of(call, qsos);
        // Where each of the lines' blank-separated fields starts, for every line; the frequency
        // is right-aligned: where it ends.
        QList<QList<qsizetype>> starts;
        for (const TQso &q : qsos) {
            const QString line = CabrilloQsoLine(call, q, networkMode, columns);
            QList<qsizetype> at;
            // Records the index where each blank-separated word starts.
            for (qsizetype i = 0; i < line.size(); ++i)
                if (line[i] != ' ' && (i == 0 || line[i - 1] == ' '))
                    at << i;
            // The frequency is right-aligned, so 1830 and 14025 start at different places.
            // Comparing the blank before the date checks where the frequency ends instead.
            if (at.size() > 2)
                at[1] = at[2] - 1; // the blank after the frequency
            starts << at;
        }
        // A network station's lines carry one more field, the operator.
        QCOMPARE(starts[0].size(), networkMode > 0 ? 12 : 11);
        for (const QList<qsizetype> &at : starts)
            QCOMPARE(at, starts[0]);
    }

    // Checkers read the log in time order, whatever order the log holds; the total the board
    // shows is the claimed score.
    void timeOrderAndClaimedScore()
    {
        TTestStation s;
        auto qso = [](int hour, const char *call) {
            TQso q;
            q.DT = EncodeDateTime(2024, 11, 23, hour, 0);
            q.FREQ = 14025;
            q.MODE = 1;
            q.CALS = call;
            q.TXNR = "599 16";
            q.RXNR = "599 05";
            return q;
        };
        // The QSOs go in out of time order, and OK1ABC shares hour 0 with DL1ABC but comes later
        // in the log, so the sort must keep it after DL1ABC.
        s.log->InsertQso(LastGuid, qso(2, "K1AB"));
        s.log->InsertQso(LastGuid, qso(0, "DL1ABC"));
        s.log->InsertQso(LastGuid, qso(1, "JA1XYZ"));
        s.log->InsertQso(LastGuid, qso(0, "OK1ABC")); // the same time: log order kept
        TCabrilloHeader h = Header();
        h.claimedScore = 123456;
        const QString file = s.folders.programFolder + "out.cbr";
        WriteCabrillo(*s.log, file, "1", "R1ABC", h, 0);
        // Lines end in CRLF, so splitting on "\r\n" gives clean lines and one empty element after
        // the last line.
        const QStringList lines = QString::fromUtf8(ReadBytes(file)).split("\r\n");
        QCOMPARE(lines.filter("CLAIMED-SCORE:"), QStringList{"CLAIMED-SCORE: 123456"});
        // CLAIMED-SCORE must come directly after the CATEGORY-ASSISTED line.
        QCOMPARE(lines.indexOf("CLAIMED-SCORE: 123456"),
                 lines.indexOf("CATEGORY-ASSISTED: ASSISTED") + 1);
        QStringList calls;
        for (const QString &line : lines.filter(QRegularExpression("^QSO:")))
            calls << line.split(' ', Qt::SkipEmptyParts).value(8);
        QCOMPARE(calls, (QStringList{"DL1ABC", "OK1ABC", "JA1XYZ", "K1AB"}));
    }

    // The received call is never cut; the received exchange stays in its column (in the
    // personal-data report up to 13 characters).
    void longCallsKeptWhole_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("aligned");
        // Calls of 12 and 13 characters fit the personal-data report's 13-wide call column. A
        // 16-character call pushes that line past 80 characters.
        QTest::newRow("12 characters") << "CT100202AA4V" << true;
        QTest::newRow("13 characters") << "CT100202AA4VT" << true;
        QTest::newRow("16 characters") << "R1ABCDEFGHIJ/MMX" << false;
    }
    void longCallsKeptWhole()
    {
        QFETCH(QString, call);
        QFETCH(bool, aligned);
        TQso q;
        q.DT = EncodeDateTime(2016, 11, 12, 12, 5);
        q.FREQ = 14025;
        q.MODE = 1;
        q.CALS = call;
        q.TXNR = "599 001";
        q.RXNR = "599 077";
        // Both writers are checked with their default columns.
        for (const QString &line : {CabrilloQsoLine("R1ABC", q, 0), ErmakQsoLine("R1ABC", q)}) {
            QVERIFY2(line.contains(" " + call + " "), qPrintable(line));
            QVERIFY(line.endsWith(" 599 077"));
        }
        // The plain report's columns follow the longest field of the log: a short call's line
        // ends at the same column whatever this call's length.
        TQso shortCall = q;
        shortCall.CALS = "UA3XYZ";
        const TCabrilloColumns columns = TCabrilloColumns::Of("R1ABC", {q, shortCall});
        QCOMPARE(CabrilloQsoLine("R1ABC", q, 0, columns).size(),
                 CabrilloQsoLine("R1ABC", shortCall, 0, columns).size());
        // The personal-data report keeps its fixed columns up to 13 characters.
        QCOMPARE(ErmakQsoLine("R1ABC", q).size() == 80, aligned);
    }

    void emptyLogAndCheckLogGroup()
    {
        TTestStation s;
        const QString file = s.folders.programFolder + "out.cbr";
        // The call "{}" goes into the header as it stands, and an empty contest name still leaves
        // the blank after "CONTEST:".
        WriteErmak(*s.log, file, "1", "{}", {"", CheckLogGroup(), {}, "", "", "", "", "", ""});
        const QStringList lines = QString::fromUtf8(ReadBytes(file)).split("\r\n");
        // mid(2, 6) skips the first two header lines.
        QCOMPARE(lines.mid(2, 6), (QStringList{"CONTEST: ", "CALLSIGN: {}",
                                               "CATEGORY-OPERATOR: CHECKLOG", "CATEGORY-BAND: ALL",
                                               "CATEGORY-MODE: MIXED", "CATEGORY-POWER: HIGH"}));
        // With no QSOs, END-OF-LOG: follows the last header line at once. The empty element comes
        // from the final CRLF.
        QCOMPARE(lines.mid(lines.size() - 3),
                 (QStringList{"ADDRESS: ", "END-OF-LOG:", ""})); // header, then the end at once
        TErmakGroup odd = CheckLogGroup();
        odd.oper = "single";
        // This writes over the same file, so the check below sees only the second report. With
        // oper set to "single" no CATEGORY-OPERATOR line is written.
        WriteErmak(*s.log, file, "1", "R1ABC", {"", odd, {}, "", "", "", "", "", ""});
        QVERIFY(!ReadBytes(file).contains("CATEGORY-OPERATOR"));
    }

    void reportFileNames_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "R1ABC"
                               << "/p/R1ABC.cbr";
        QTest::newRow("portable") << "UA3XYZ/P"
                                  << "/p/UA3XYZ_P.cbr";
        QTest::newRow("absent call") << "{}"
                                     << "/p/{}.cbr";
        // Slashes, backslashes and colons become underscores, so the name cannot leave the folder.
        // The dots stay.
        QTest::newRow("climbing out") << "../../etc/x"
                                      << "/p/.._.._etc_x.cbr";
        QTest::newRow("backslash and colon") << "A\\B:C"
                                             << "/p/A_B_C.cbr";
        // A name that is only ".." gets a leading underscore: "_.." plus ".cbr" gives "_...cbr".
        QTest::newRow("dots alone") << ".."
                                    << "/p/_...cbr";
    }
    void reportFileNames()
    {
        QFETCH(QString, call);
        QFETCH(QString, name);
        // The folder is joined to the name directly, so the folder passed in carries its own
        // trailing slash.
        QCOMPARE(ReportFileName("/p/", call, ".cbr"), name);
    }

    void fileErrorsReachTheCaller()
    {
        TTestStation s;
        // Writing into a folder that does not exist must throw TKordvexError, not fail silently.
        QVERIFY_THROWS_EXCEPTION(TKordvexError,
                                 WriteCabrillo(*s.log, s.folders.programFolder + "no/such/x.cbr",
                                               "1", "R1ABC", Header(), 0));
    }

    void contestReportInfo()
    {
        // The directory and the XML inside it are removed when the test ends.
        QTemporaryDir dir;
        const QString file = dir.filePath("c.xml");
        QFile xml(file);
        QVERIFY(xml.open(QIODevice::WriteOnly));
        // The OTHER contest's tag must not be read for RCC. The RCC entry uses upper-case tag and
        // attribute names (CABRILIO, GROUP, NAME, Oper), which are still read, while contest IDs
        // compare exactly. The 40-character band value must come back cut to 32 characters.
        xml.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<contest_rules name="Test" version="1">
  <contest ID="OTHER" title="x"><cabrilio name="NOT-THIS"/></contest>
  <contest ID="RCC" title="y">
    <CABRILIO name="RUS-CHAMP/RCC-CW" email="log@example.org" url="http://example.org"/>
    <ermak contest="Чемпионат" email="e@example.org">
      <group name="Один оператор" band="ALL" mode="CW" power="HIGH" oper="one"/>
      <!-- a comment takes no entry -->
      <GROUP NAME="Команды" Oper="multi" overlay="YOUTH" trener="yes" band="0123456789012345678901234567890123456789"/>
    </ermak>
  </contest>
</contest_rules>)");
        xml.close();
        const TCabrilioInfo c = ReadCabrilioInfo(file, "RCC");
        QCOMPARE(c.name, QStringLiteral("RUS-CHAMP/RCC-CW"));
        QCOMPARE(c.email, QStringLiteral("log@example.org"));
        QCOMPARE(c.url, QStringLiteral("http://example.org"));
        QCOMPARE(ReadCabrilioInfo(file, "rcc").name, QString()); // IDs compare exactly
        const TErmakInfo e = ReadErmakInfo(file, "RCC");
        QCOMPARE(e.contest, QStringLiteral("Чемпионат"));
        // The XML has two groups but three come back, with a CHECKLOG group first.
        QCOMPARE(e.groups.size(), 3);
        QCOMPARE(e.groups[0].oper, QStringLiteral("CHECKLOG"));
        QCOMPARE(e.groups[1].displayName, QStringLiteral("Один оператор"));
        QCOMPARE(e.groups[2].oper, QStringLiteral("multi"));
        QCOMPARE(e.groups[2].overlay, QStringLiteral("YOUTH"));
        QCOMPARE(e.groups[2].band.size(), 32);
        // A missing rules file still yields exactly one group.
        QCOMPARE(ReadErmakInfo(dir.filePath("none.xml"), "RCC").groups.size(), 1);
    }
};

// The tests need no GUI, so a GUI-less application runs them.
QTEST_GUILESS_MAIN(TestCabrillo)
#include "tst_cabrillo.moc"
