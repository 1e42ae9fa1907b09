/*
 * Tests TLogStore against the database of a fresh TTestStation per test. Records are addressed by
 * position, from 1 to QsoCount, or by LastGuid for the last one. The tests check that insertion,
 * deletion, replacement and erasing keep those positions without gaps. They also cover the
 * fixed-width log line, the 32-bit sum of the stored CRCs, and how refused input and failed
 * database calls are answered. CallsInOrder reads the log back by position, and Append builds a
 * log from a list of calls.
 */
#include "Errors.h"
#include "LogStore.h"
#include "TestStation.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// Reads positions 1 to QsoCount one by one, so a gap in the positions would show up as a wrong or
// default record in the list.
QStringList CallsInOrder(const TLogStore &log)
{
    QStringList calls;
    for (int guid = 1; guid <= log.QsoCount(); ++guid)
        calls << log.SelectQso(guid).CALS;
    return calls;
}

// Appends at LastGuid and passes 0, 1, 2, … as MakeQso's second argument, so the records differ
// beyond their calls.
void Append(TLogStore &log, const QStringList &calls)
{
    int minute = 0;
    for (const QString &call : calls)
        log.InsertQso(LastGuid, MakeQso(call, minute++));
}

} // namespace

class TestLogStore : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleRoundTrip()
    {
        TTestStation s;
        TQso q = MakeQso("Q1ABC");
        q.SCORE = 1;
        q.MULTI = 1;
        q.OPERATOR = "2";
        q.NOTE = "first one";
        s.log->InsertQso(LastGuid, q);
        const TQso stored = s.log->SelectQso(LastGuid);
        // 1890377468 is 0x70ACDEFC read as a signed number, so with one QSO the log checksum below
        // equals that QSO's stored CRC.
        QCOMPARE(stored.CRC32, 1890377468);
        QCOMPARE(FormatDateTime(DbDateTimeFormat, stored.DT),
                 QStringLiteral("2016-08-20 08:30:00"));
        QCOMPARE(stored.DT, q.DT);
        QCOMPARE(stored.CALS, q.CALS);
        QCOMPARE(stored.OPERATOR, q.OPERATOR);
        QCOMPARE(stored.NOTE, q.NOTE);
        // With a single QSO, position 1 and LastGuid name the same record.
        QCOMPARE(s.log->SelectQso(1), stored);
        // The leading % appears because MULTI is non-zero; the last two columns come from SCORE=1
        // and MULTI+BONUS=1.
        QCOMPARE(
            s.log->QsoLogLine(1),
            QStringLiteral("%2016-08-20 08:30| 14050|  CW|Q1ABC     |  599001|  599002|  1|  1"));
        QCOMPARE(s.log->QsoLogLine(LastGuid), s.log->QsoLogLine(1));
        QCOMPARE(s.log->LogChecksum(), 0x70ACDEFCu);
        // ChecksumText gives eight upper-case hex digits.
        QCOMPARE(ChecksumText(s.log->LogChecksum()), QStringLiteral("70ACDEFC"));
        // The date must sit in the table as this text, not as a number.
        QSqlQuery dt = s.database->Exec("SELECT DT, typeof(DT) FROM LOG");
        QVERIFY(dt.next());
        QCOMPARE(dt.value(0).toString(), QStringLiteral("2016-08-20 08:30:00"));
    }

    void logLineMarks_data()
    {
        // The rows show that % marks a non-zero MULTI and ^ a non-zero BONUS, in that order, and
        // that the last column is MULTI+BONUS: 2+3 gives "  5".
        QTest::addColumn<int>("multi");
        QTest::addColumn<int>("bonus");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("sum");
        QTest::newRow("none") << 0 << 0 << "2016"
                              << "  0";
        QTest::newRow("multiplier") << 1 << 0 << "%2016"
                                    << "  1";
        QTest::newRow("bonus") << 0 << 5 << "^2016"
                               << "  5";
        QTest::newRow("both") << 2 << 3 << "%^2016"
                              << "  5";
    }
    void logLineMarks()
    {
        QFETCH(int, multi);
        QFETCH(int, bonus);
        QFETCH(QString, prefix);
        QFETCH(QString, sum);
        TTestStation s;
        // MakeQso's third argument fills column 4 and its fourth fills column 5.
        TQso q = MakeQso("RA3ABCDEFGH", 0, "59912345678", "1");
        q.MULTI = quint16(multi);
        q.BONUS = quint16(bonus);
        q.SCORE = 1234;
        s.log->InsertQso(LastGuid, q);
        const QString line = s.log->QsoLogLine(1).value();
        QVERIFY2(line.startsWith(prefix), qPrintable(line));
        const QStringList columns = line.split('|');
        // The split on '|' must give eight columns: no cut text may add or drop a separator.
        QCOMPARE(columns.size(), 8);
        QCOMPARE(columns[3], QStringLiteral("RA3ABCDEFG")); // cut to ten
        QCOMPARE(columns[4], QStringLiteral("12345678"));   // the last eight remain
        QCOMPARE(columns[5], QStringLiteral("       1"));
        // A SCORE of 1234 keeps only its last three digits in the line.
        QCOMPARE(columns[6], QStringLiteral("234"));
        QCOMPARE(columns[7], sum);
    }

    void positionsStayWithoutGaps()
    {
        TTestStation s;
        TLogStore &log = *s.log;
        Append(log, {"A1", "A2", "A3"});
        // Inserting at 2 pushes A2 and A3 one place down; deleting position 1 then pulls every
        // later record one place up.
        log.InsertQso(2, MakeQso("B", 9));
        QCOMPARE(CallsInOrder(log), (QStringList{"A1", "B", "A2", "A3"}));
        log.DeleteQso(1);
        QCOMPARE(CallsInOrder(log), (QStringList{"B", "A2", "A3"}));
        // After the deletion, LastGuid still follows the highest position.
        QCOMPARE(log.SelectQso(LastGuid).CALS, QStringLiteral("A3"));
        log.InsertQso(LastGuid, MakeQso("C", 10));
        QCOMPARE(CallsInOrder(log), (QStringList{"B", "A2", "A3", "C"}));
        QCOMPARE(log.QsoCount(), 4);
    }

    void pointsAreRewrittenWithoutTouchingTheCrc()
    {
        TTestStation s;
        Append(*s.log, {"A1", "A2"});
        const TQso before = s.log->SelectQso(2);
        const quint32 checksum = s.log->LogChecksum();
        // The arguments are position, SCORE, MULTI and BONUS, as the expected record shows.
        s.log->SetQsoPoints(2, 3, 1, 2);
        TQso expected = before;
        expected.SCORE = 3;
        expected.MULTI = 1;
        expected.BONUS = 2;
        QCOMPARE(s.log->SelectQso(2), expected);
        QCOMPARE(s.log->SelectQso(1).SCORE, quint16(0));
        // An unchanged checksum shows that the points do not enter the stored CRCs.
        QCOMPARE(s.log->LogChecksum(), checksum);
    }

    void refusedRecordsAreNotStored()
    {
        TTestStation s;
        TQso noDate = MakeQso("R1AA");
        noDate.DT = 0;
        // InsertQso drops a record with no date or no call without throwing, unlike ReplaceQso
        // below.
        s.log->InsertQso(LastGuid, noDate);
        s.log->InsertQso(LastGuid, MakeQso(""));
        QCOMPARE(s.log->QsoCount(), 0);
    }

    void replaceKeepsThePosition()
    {
        TTestStation s;
        Append(*s.log, {"A1", "A2", "A3"});
        const quint32 before = s.log->LogChecksum();
        TQso edited = MakeQso("A2X", 1);
        edited.CRC32 = 42; // stale: computed afresh
        s.log->ReplaceQso(2, edited);
        QCOMPARE(CallsInOrder(*s.log), (QStringList{"A1", "A2X", "A3"}));
        // The stored CRC is computed from the edited record and kept in its signed form, so the
        // log sum changes with it.
        QCOMPARE(s.log->SelectQso(2).CRC32, SignedCrc(QsoCrc32(edited)));
        QVERIFY(s.log->LogChecksum() != before);
    }

    void replaceWithARefusedRecordKeepsTheOldQso_data()
    {
        QTest::addColumn<bool>("emptyCall");
        QTest::newRow("no date") << false;
        QTest::newRow("no call") << true;
    }
    void replaceWithARefusedRecordKeepsTheOldQso()
    {
        QFETCH(bool, emptyCall);
        TTestStation s;
        Append(*s.log, {"A1", "A2", "A3"});
        TQso bad = MakeQso(emptyCall ? "" : "A2X");
        if (!emptyCall)
            bad.DT = 0;
        // Either refusal throws, and positions 1 to 3 keep their old calls.
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->ReplaceQso(2, bad));
        QCOMPARE(CallsInOrder(*s.log), (QStringList{"A1", "A2", "A3"}));
    }

    void replaceThatFailsHalfWayKeepsTheOldQso()
    {
        TTestStation s;
        Append(*s.log, {"A1", "A2"});
        // A rewrite that the database refuses.
        s.database->Exec("CREATE TRIGGER REFUSE BEFORE UPDATE ON LOG WHEN NEW.CALS='BAD' BEGIN "
                         "SELECT RAISE(ABORT,'refused'); END");
        // The trigger aborts the UPDATE; the exception must leave A1 untouched at position 1.
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->ReplaceQso(1, MakeQso("BAD")));
        QCOMPARE(CallsInOrder(*s.log), (QStringList{"A1", "A2"}));
        // Nothing to replace at a position the log does not have.
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->ReplaceQso(3, MakeQso("A3")));
        QCOMPARE(CallsInOrder(*s.log), (QStringList{"A1", "A2"}));
    }

    void eraseEmptiesTheLog()
    {
        TTestStation s;
        Append(*s.log, {"A1", "A2", "A3", "A4"});
        s.log->EraseLog();
        QCOMPARE(s.log->QsoCount(), 0);
        // An empty log sums to zero.
        QCOMPARE(s.log->LogChecksum(), 0u);
        // The gap-closing trigger is back in place.
        Append(*s.log, {"B1", "B2", "B3"});
        // Deleting position 1 must still move B2 and B3 up, which needs the trigger recreated
        // after the erase.
        s.log->DeleteQso(1);
        QCOMPARE(CallsInOrder(*s.log), (QStringList{"B2", "B3"}));
        QCOMPARE(s.log->SelectQso(1).CALS, QStringLiteral("B2"));
    }

    void emptyLogAnswers()
    {
        TTestStation s;
        // On an empty log, LastGuid gives a default-constructed TQso with DT 0 rather than an
        // exception.
        QCOMPARE(s.log->SelectQso(LastGuid).DT, 0.0);
        QCOMPARE(s.log->SelectQso(LastGuid), TQso());
        QCOMPARE(s.log->QsoLogLine(LastGuid), std::nullopt);
        QCOMPARE(s.log->QsoCount(), 0);
        QCOMPARE(s.log->LogChecksum(), 0u);
        Append(*s.log, {"A1"});
        // A position past the end gives no log line, just as an empty log does.
        QCOMPARE(s.log->QsoLogLine(2), std::nullopt);
    }

    // A failed read never passes for a QSO that is not there, nor a count, a sum or a walk for an
    // empty log.
    void failedReadsThrow()
    {
        TTestStation s;
        Append(*s.log, {"A1"});
        // Dropping the table makes every read and write below fail at the database, and each one
        // must throw TStoreError.
        s.database->Exec("DROP TABLE LOG");
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->QsoLogLine(1));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->SelectQso(1));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->QsoCount());
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->LogChecksum());
        QVERIFY_THROWS_EXCEPTION(TStoreError,
                                 s.log->ForEachQso([](int, const TQso &) { return true; }));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->FindGuid("CALS=:CALS", {{"CALS", "A1"}}));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->CompleteCall("A1"));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->InsertQso(LastGuid, MakeQso("A2")));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.log->DeleteQso(1));
    }

    void checksumWrapsToThirtyTwoBits()
    {
        TTestStation s;
        quint32 expected = 0;
        // Forty CRCs are summed in a quint32, so the expected value wraps modulo 2^32 as
        // LogChecksum must.
        for (int i = 0; i < 40; ++i) {
            const TQso q = MakeQso(QStringLiteral("R%1AA").arg(i), i);
            s.log->InsertQso(LastGuid, q);
            expected += QsoCrc32(q);
        }
        QCOMPARE(s.log->LogChecksum(), expected);
    }

    void findGuidBindsItsValues()
    {
        TTestStation s;
        Append(*s.log, {"R1AA", "O'HARA", "R1AB", "R1AA"});
        // FindGuid takes a WHERE fragment with named placeholders plus their values and returns
        // the first matching position, or 0 when none matches; the GUID>:FROM row skips position 1
        // and finds the second R1AA at 4.
        QCOMPARE(s.log->FindGuid("CALS=:CALS", {{"CALS", "R1AA"}}), quint16(1));
        QCOMPARE(s.log->FindGuid("CALS=:CALS AND GUID>:FROM", {{"CALS", "R1AA"}, {"FROM", 1}}),
                 quint16(4));
        QCOMPARE(s.log->FindGuid("CALS=:CALS", {{"CALS", "O'HARA"}}), quint16(2));
        // The bound value is compared as plain text, so a quote or SQL-shaped text matches only
        // itself.
        QCOMPARE(s.log->FindGuid("CALS=:CALS", {{"CALS", "' OR 1=1 --"}}), quint16(0));
        QCOMPARE(s.log->FindGuid("CALS=:CALS", {{"CALS", "R9ZZ"}}), quint16(0));
    }

    void completeCall_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("call");
        // The rows show that the part must end the call: XY inside DL1XY1 is not found. BC ends
        // both R1ABC and UA9ABC, and the later one wins. % and _ are matched as themselves, not as
        // LIKE wildcards.
        QTest::newRow("one character: nothing") << "C"
                                                << "";
        QTest::newRow("most recent wins") << "BC"
                                          << "UA9ABC";
        QTest::newRow("case-insensitive") << "bc"
                                          << "UA9ABC";
        QTest::newRow("no match") << "XY"
                                  << "";
        QTest::newRow("percent is a character") << "%C"
                                                << "";
        QTest::newRow("underscore is a character") << "_C"
                                                   << "";
        QTest::newRow("literal underscore found") << "A_B"
                                                  << "R1A_B";
    }
    void completeCall()
    {
        QFETCH(QString, part);
        QFETCH(QString, call);
        TTestStation s;
        Append(*s.log, {"R1ABC", "R1A_B", "UA9ABC", "DL1XY1"});
        QCOMPARE(s.log->CompleteCall(part), call);
    }

    void longTextsAreCut()
    {
        TTestStation s;
        // Calls and TXNR are cut to 16 characters and OPERATOR to 8 characters, counted as
        // characters even when they are Cyrillic, while the 300-character note stays whole.
        TQso q = MakeQso("R1ABCDEFGHIJKLMNOPQR", 0, "12345678901234567890");
        q.OPERATOR = "ИвановИвановИванов";
        q.NOTE = QString(300, 'n');
        s.log->InsertQso(LastGuid, q);
        const TQso stored = s.log->SelectQso(1);
        QCOMPARE(stored.CALS, QStringLiteral("R1ABCDEFGHIJKLMN"));
        QCOMPARE(stored.TXNR, QStringLiteral("1234567890123456"));
        QCOMPARE(stored.OPERATOR, QStringLiteral("ИвановИв"));
        QCOMPARE(stored.NOTE.size(), 300); // SQLite keeps the whole note
        // The CRC is that of the record as given, before any text was cut.
        QCOMPARE(stored.CRC32, SignedCrc(QsoCrc32(q)));
    }

    // The file cannot grow (SQLite's own limit on its pages gives the same SQLITE_FULL as a full
    // disk): the operator reads in Russian that the QSO was not stored and why, and the log holds
    // exactly the QSOs stored before.
    void aFullDiskSaysTheQsoWasNotStored()
    {
        TTestStation s;
        QVERIFY(s.opened);
        Append(*s.log, {"DL1AA"});
        QSqlQuery pages = s.database->Exec("PRAGMA page_count");
        QVERIFY(pages.next());
        // Capping max_page_count at the current page count lets SQLite refuse the first insert
        // that needs a new page.
        s.database->Exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages.value(0).toInt()));
        int stored = 1;
        QString text;
        // The loop stops at the first error or after 5000 tries; stored starts at 1 for DL1AA and
        // counts each insert that went through.
        for (int i = 0; i < 5000 && text.isEmpty(); ++i) {
            try {
                s.log->InsertQso(LastGuid, MakeQso(QStringLiteral("R%1AA").arg(i), i));
                ++stored;
            } catch (const TStoreError &error) {
                text = error.Text();
            }
        }
        QVERIFY2(text.startsWith(TLogStore::NotStoredText() + "на диске нет места"),
                 qPrintable(text));
        // The failed insert leaves no trace: the count equals the inserts that succeeded.
        QCOMPARE(s.log->QsoCount(), stored);
    }

    void tableNames()
    {
        // Without the per-call flag the table is LOG; with it the call is upper-cased after LOG_,
        // and a slash is accepted.
        QCOMPARE(LogTableName(false, "R1ABC"), QStringLiteral("LOG"));
        QCOMPARE(LogTableName(true, "r1abc"), QStringLiteral("LOG_R1ABC"));
        QCOMPARE(LogTableName(true, "R1ABC/P"), QStringLiteral("LOG_R1ABC/P"));
        // The empty call, a backtick, a space, a semicolon and a 17-character call all throw.
        for (const char *bad : {"", "R1`X", "A B", "R1ABC; DROP", "R1ABCDEFGHIJKLMNO"})
            QVERIFY_THROWS_EXCEPTION(TStoreError, LogTableName(true, bad));
        TTestStation s;
        // TableName returns the name in double quotes, ready for SQL.
        QCOMPARE(s.log->TableName(), QStringLiteral("\"LOG\""));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLogStore)
#include "tst_logstore.moc"
