/*
 * Tests how the rules decide whether a new QSO repeats an earlier one in the log, and how they
 * read that log from memory. The helpers in the anonymous namespace turn compact text into the
 * types the rules use: a sub-round table, a date-time on a fixed month, and a QSO with call, kHz,
 * mode and time. Most checks are data-driven: a _data slot adds rows and its paired slot fetches
 * each row, builds a TRules over a TQsoList and compares FindRepeat or Repeats with the expected
 * answer. The rules keep only a pointer to the log, so QSOs added after construction are still
 * searched.
 */
#include "ContestFile.h"
#include "Repeats.h"
#include "Rules.h"
#include "RulesTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "08:00/08:30,08:30/09:00" -> sub-rounds 1 and 2.
TPodturs Podturs(const QString &text)
{
    // Value-initialised, so every entry the text does not fill stays zero; podturCount below
    // expects such entries not to be counted.
    TPodturs podturs{};
    int i = 0;
    // SkipEmptyParts makes an empty text give no sub-rounds at all rather than one malformed
    // entry.
    for (const QString &round : text.split(',', Qt::SkipEmptyParts)) {
        // Each sub-round is written as "start/end" in hh:nn; entries are filled from index 0 in
        // the order they appear in the text.
        const QStringList ends = round.split('/');
        podturs[size_t(i++)] = {ParseTime(ends[0], "hh:nn"), ParseTime(ends[1], "hh:nn")};
    }
    return podturs;
}

// Joins the fixed year and month, the given day and an hh:nn:ss time into one date-time; the day
// defaults to 20, so rows that give no day all fall on the same date.
TDateTime At(const QString &time, int day = 20)
{
    return ParseDateTime(QStringLiteral("2016-08-%1 ").arg(day) + time, "yyyy-mm-dd hh:nn:ss");
}

// "UA1AA 14020 1 08:10:00 20": call, kHz, mode, time, day of August 2016.
TQso QsoOf(const QString &text)
{
    // Fields are separated by single blanks; four fields are required and a fifth, the day, is
    // optional.
    const QStringList f = text.split(' ');
    // Every QSO built here gets the same exchange, so only call, frequency, mode and time differ
    // between rows.
    TQso qso = RulesQso(f[0], f[1].toInt(), f[2].toInt(), "599 001");
    qso.DT = At(f[3], f.size() > 4 ? f[4].toInt() : 20);
    return qso;
}

// Two half-hour sub-rounds that share 08:30 as the end of the first and the start of the second.
const QString TwoRounds = QStringLiteral("08:00/08:30,08:30/09:00");

} // namespace

// Test cases for sub-round lookup, repeat search by repeat kind, plain-text call comparison and
// rules that work from the in-memory log.
class TestRepeats : public QObject
{
    Q_OBJECT

private slots:
    // Expected sub-round numbers are 1-based, and 0 means the time falls in none; both ends of a
    // sub-round belong to it, and a shared boundary goes to the earlier one.
    void podturOf_data()
    {
        QTest::addColumn<QString>("rounds");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("round");
        QTest::newRow("inside the first") << TwoRounds << "08:10:00" << 1;
        QTest::newRow("start belongs to it") << TwoRounds << "08:00:00" << 1;
        QTest::newRow("shared boundary: the earlier") << TwoRounds << "08:30:00" << 1;
        QTest::newRow("just after the boundary") << TwoRounds << "08:30:01" << 2;
        QTest::newRow("end of the last") << TwoRounds << "09:00:00" << 2;
        QTest::newRow("after all") << TwoRounds << "09:00:01" << 0;
        // Midnight is 00:00:00 of the same day and lies before 06:00, so it is in no sub-round.
        QTest::newRow("midnight before 06:00") << "06:00/07:00"
                                               << "00:00:00" << 0;
        // A sub-round whose end is before its start matches nothing, even a time that lies after
        // its start.
        QTest::newRow("crossing midnight holds nothing") << "23:00/01:00"
                                                         << "23:30:00" << 0;
        // An empty text leaves the whole table at zero.
        QTest::newRow("none defined") << ""
                                      << "08:10:00" << 0;
    }
    void podturOf()
    {
        QFETCH(QString, rounds);
        QFETCH(QString, time);
        QFETCH(int, round);
        // At gives a full date-time, yet it still lands in a sub-round that has only times of day,
        // so PodturOf compares by time of day.
        QCOMPARE(PodturOf(Podturs(rounds), At(time)), round);
    }

    void podturCount()
    {
        // Counts only filled entries: two from the text and none from an empty text.
        QCOMPARE(PodturCount(Podturs(TwoRounds)), 2);
        QCOMPARE(PodturCount(Podturs("")), 0);
        // With every entry set to the same non-zero pair, the expected count of 16 is the number
        // of entries in the table.
        TPodturs all = Podturs(TwoRounds);
        for (TPodtur &p : all)
            p = {0.25, 0.5};
        QCOMPARE(PodturCount(all), 16);
    }

    // Each row logs one earlier QSO and asks whether a next QSO repeats it under the given repeat
    // kind and sub-rounds. The rows show kind 2 needs same band and same mode, kind 1 same band in
    // any mode, kind 3 the same sub-round in any mode, and kind 4 the same sub-round and mode.
    void findRepeat_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("rounds");
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("kind 2, same mode elsewhere in the band")
            << 2 << ""
            << "UA1AA 14020 1 08:10:00"
            << "UA1AA 14300 1 08:20:00" << true;
        QTest::newRow("kind 2, other mode") << 2 << ""
                                            << "UA1AA 14020 1 08:10:00"
                                            << "UA1AA 14300 0 08:20:00" << false;
        QTest::newRow("kind 1, other mode") << 1 << ""
                                            << "UA1AA 14020 1 08:10:00"
                                            << "UA1AA 14300 0 08:20:00" << true;
        QTest::newRow("kind 1, other band") << 1 << ""
                                            << "UA1AA 14020 1 08:10:00"
                                            << "UA1AA 7020 1 08:20:00" << false;
        // 3500 and 4000 kHz are both accepted as the same band, so both ends of the 80M range are
        // inclusive.
        QTest::newRow("both band edges included") << 2 << ""
                                                  << "UA1AA 3500 1 08:10:00"
                                                  << "UA1AA 4000 1 08:20:00" << true;
        // 3950 kHz still counts as 80M, so the band table reaches past the 3800 kHz edge some
        // regions use.
        QTest::newRow("80M phone of region 2 is 80M") << 2 << ""
                                                      << "UA1AA 3700 0 08:10:00"
                                                      << "UA1AA 3950 0 08:20:00" << true;
        QTest::newRow("40M phone of region 2 is 40M") << 2 << ""
                                                      << "UA1AA 7150 0 08:10:00"
                                                      << "UA1AA 7250 0 08:20:00" << true;
        // 7300 and 7000 kHz are the two ends of 40M and are treated as one band.
        QTest::newRow("40M top edge") << 2 << ""
                                      << "UA1AA 7300 0 08:10:00"
                                      << "UA1AA 7000 0 08:20:00" << true;
        // 21470 kHz lies in no band; a QSO there matches nothing, not even one on the same
        // frequency.
        QTest::newRow("earlier QSO outside every band") << 2 << ""
                                                        << "UA1AA 21470 1 08:10:00"
                                                        << "UA1AA 21100 1 08:20:00" << false;
        QTest::newRow("a QSO outside every band repeats nothing")
            << 2 << ""
            << "UA1AA 21470 1 08:10:00"
            << "UA1AA 21470 1 08:20:00" << false;
        // Two QSOs outside every band must not be taken as both being on the first band of the
        // table.
        QTest::newRow("outside all bands: never the 160M window")
            << 2 << ""
            << "UA1AA 1850 1 08:10:00"
            << "UA1AA 10100 1 08:20:00" << false;
        // Call comparison is case-sensitive, so a lower-case call is a different station.
        QTest::newRow("call compared exactly") << 2 << ""
                                               << "UA1AA 14020 1 08:10:00"
                                               << "ua1aa 14020 1 08:20:00" << false;
        QTest::newRow("kind 3, same sub-round") << 3 << TwoRounds << "UA1AA 14020 1 08:10:00"
                                                << "UA1AA 14020 0 08:29:00" << true;
        QTest::newRow("kind 3, next sub-round") << 3 << TwoRounds << "UA1AA 14020 1 08:10:00"
                                                << "UA1AA 14020 1 08:31:00" << false;
        // The next QSO at 08:30 belongs to the first sub-round, the same one as 08:10, so it
        // repeats.
        QTest::newRow("kind 3, on the boundary") << 3 << TwoRounds << "UA1AA 14020 1 08:10:00"
                                                 << "UA1AA 14020 1 08:30:00" << true;
        // Around the end of a sub-round: the end belongs to it, the next second does not.
        QTest::newRow("kind 3, last second before the end")
            << 3 << TwoRounds << "UA1AA 14020 1 08:10:00"
            << "UA1AA 14020 1 08:29:59" << true;
        QTest::newRow("kind 3, first second after the end")
            << 3 << TwoRounds << "UA1AA 14020 1 08:10:00"
            << "UA1AA 14020 1 08:30:01" << false;
        QTest::newRow("kind 3, end of the last sub-round")
            << 3 << TwoRounds << "UA1AA 14020 1 08:45:00"
            << "UA1AA 14020 1 09:00:00" << true;
        QTest::newRow("kind 3, first second after the last sub-round")
            << 3 << TwoRounds << "UA1AA 14020 1 08:45:00"
            << "UA1AA 14020 1 09:00:01" << false;
        QTest::newRow("kind 3, one sub-round, at its end") << 3 << "08:00/08:30"
                                                           << "UA1AA 14020 1 08:10:00"
                                                           << "UA1AA 14020 1 08:30:00" << true;
        QTest::newRow("kind 3, one sub-round, first second after it")
            << 3 << "08:00/08:30"
            << "UA1AA 14020 1 08:10:00"
            << "UA1AA 14020 1 08:30:01" << false;
        // The search window includes the start of the sub-round and excludes its end: a QSO
        // logged at a shared boundary is found from the next sub-round, not from its own.
        QTest::newRow("kind 3, logged at the boundary, found from the next sub-round")
            << 3 << TwoRounds << "UA1AA 14020 1 08:30:00"
            << "UA1AA 14020 1 08:45:00" << true;
        QTest::newRow("kind 3, logged at the boundary, not found from its own sub-round")
            << 3 << TwoRounds << "UA1AA 14020 1 08:30:00"
            << "UA1AA 14020 1 08:20:00" << false;
        // The same time on the next day is not in the same sub-round window, so sub-rounds are
        // kept apart by date as well as time.
        QTest::newRow("kind 3, next day") << 3 << TwoRounds << "UA1AA 14020 1 08:10:00 20"
                                          << "UA1AA 14020 1 08:10:00 21" << false;
        // A QSO outside every sub-round repeats nothing under kind 3, even an identical one.
        QTest::newRow("kind 3, outside every sub-round")
            << 3 << TwoRounds << "UA1AA 14020 1 07:00:00"
            << "UA1AA 14020 1 07:00:00" << false;
        // With no sub-rounds defined, kind 3 never finds a repeat.
        QTest::newRow("kind 3 without sub-rounds") << 3 << ""
                                                   << "UA1AA 14020 1 08:10:00"
                                                   << "UA1AA 14020 1 08:20:00" << false;
        QTest::newRow("kind 4, other mode in the sub-round")
            << 4 << TwoRounds << "UA1AA 14020 1 08:10:00"
            << "UA1AA 14020 0 08:20:00" << false;
        QTest::newRow("kind 4, same mode in the sub-round")
            << 4 << TwoRounds << "UA1AA 14020 1 08:10:00"
            << "UA1AA 14020 1 08:20:00" << true;
        // A kind with no search rule finds nothing.
        QTest::newRow("unknown kind: no search") << 7 << ""
                                                 << "UA1AA 14020 1 08:10:00"
                                                 << "UA1AA 14020 1 08:20:00" << false;
    }
    void findRepeat()
    {
        QFETCH(int, kind);
        QFETCH(QString, rounds);
        QFETCH(QString, earlier);
        QFETCH(QString, next);
        QFETCH(bool, repeat);
        // The test station supplies the database the call lookup needs.
        TTestStation s;
        TCallLookup lookup(*s.database);
        TQsoList log;
        // An unrelated DL1ABC QSO is logged first, so the earlier QSO sits second and a found
        // repeat is reported as position 2.
        log.qsos << QsoOf("DL1ABC 14020 1 08:00:00") << QsoOf(earlier);
        TContestDefinition contest;
        contest.RepeatKind = quint8(kind);
        contest.Podturs = Podturs(rounds);
        // The contest definition is moved into the rules; the log is passed by pointer and read
        // when asked.
        const TRules rules({}, std::move(contest), &log, lookup);
        // FindRepeat returns the 1-based position of the earlier QSO in the log, or 0 when there
        // is none.
        QCOMPARE(rules.FindRepeat(QsoOf(next)), repeat ? 2 : 0);
        // The rule for two QSOs says the same as the search in the log.
        QCOMPARE(rules.Repeats(QsoOf(next), QsoOf(earlier)), repeat);
        // A QSO with another call is never a repeat, whatever the repeat kind.
        QVERIFY(!rules.Repeats(QsoOf(next), QsoOf("DL1ABC 14020 1 08:00:00")));
    }

    // Calls holding quotes, underscore or percent signs must match only an identical text, never
    // as a pattern.
    void oddCallsAreComparedAsPlainText_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("apostrophe") << "O'BRIEN"
                                    << "O'BRIEN" << true;
        QTest::newRow("injection attempt") << "UA1AA"
                                           << "X' OR '1'='1" << false;
        QTest::newRow("LIKE wildcards are plain text") << "UA1XA"
                                                       << "UA1_A" << false;
        QTest::newRow("percent") << "UA1AA"
                                 << "UA%" << false;
    }
    void oddCallsAreComparedAsPlainText()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, next);
        QFETCH(bool, repeat);
        TTestStation s;
        TCallLookup lookup(*s.database);
        TQsoList log;
        log.qsos << RulesQso(earlier, 14020, 1, "599 001");
        // Default contest and station settings; with these the identical call on the same
        // frequency and mode is still a repeat.
        const TRules rules({}, {}, &log, lookup);
        // The fifth argument to RulesQso is set only for the new QSO, and the expected answer
        // depends on the calls alone.
        const TQso qso = RulesQso(next, 14020, 1, "599 001", 5);
        // The log holds one QSO, so a found repeat is position 1.
        QCOMPARE(rules.FindRepeat(qso), repeat ? 1 : 0);
        QCOMPARE(rules.Repeats(qso, RulesQso(earlier, 14020, 1, "599 001")), repeat);
    }

    // Which earlier QSOs a new one can repeat: any of the call that the contest counts at all,
    // itself a repeat or not (as scoring counts them); one in a mode the contest does not allow
    // is none. The first one in log order answers.
    void findRepeatLooksAtTheQsosTheContestCounts()
    {
        TTestStation s;
        TCallLookup lookup(*s.database);
        TQsoList log;
        TContestDefinition contest;
        contest.RepeatKind = RepeatBandPodtur;
        contest.Podturs = Podturs(TwoRounds);
        contest.WorkModes = "CW";
        // The rules are built before the log is filled; they see the QSOs added afterwards because
        // they read through the pointer.
        const TRules rules({}, std::move(contest), &log, lookup);
        log.qsos << QsoOf("UA1AA 14020 0 08:35:00")  // SSB in a CW contest: counts nothing
                 << QsoOf("UA1AA 14020 1 08:10:00")  // counted
                 << QsoOf("UA1AA 14020 1 08:30:00"); // a repeat of the one before, on the edge
        // Positions 1 and 3 go into the log's repeats list; the search below still returns 3, so
        // being listed there does not hide a QSO from it.
        log.repeats << 1 << 3;
        // 08:40 is in the second sub-round: only the QSO logged on its start is in it.
        QCOMPARE(rules.FindRepeat(QsoOf("UA1AA 14020 1 08:40:00")), 3);
        // In the first sub-round the SSB QSO at position 1 is skipped and the CW QSO at position 2
        // is found.
        QCOMPARE(rules.FindRepeat(QsoOf("UA1AA 14020 1 08:20:00")), 2);
        // Turning the second QSO into SSB makes it uncounted, and the 08:30 QSO lies outside the
        // first sub-round's window, so nothing is left to find.
        log.qsos[1].MODE = 0;
        QCOMPARE(rules.FindRepeat(QsoOf("UA1AA 14020 1 08:20:00")), 0);
        // A QSO on another band repeats none of them.
        QCOMPARE(rules.FindRepeat(QsoOf("UA1AA 7020 1 08:40:00")), 0);
    }

    // The rules need no database for what they read of the log: the last QSO for the serial, the
    // QSOs of a call for repeats and every QSO for the worked values come from the log in memory.
    void theRulesReadTheLogInMemoryWithoutADatabase()
    {
        // The temporary folder gives the database a location in which no file is ever made.
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        TDatabase database(folders); // never opened: no file, no tables
        TCallLookup lookup(database);
        QFile file(dir.filePath("serial.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A minimal contest file: repeats by band and mode, an exchange of report and serial, one
        // point per QSO and a new call as multiplier.
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<contest_rules name="Serial">
  <contest ID="SERIAL"><repeat band="yes" mode="yes"/><txnr tx1="RST" tx2="QSONR"/>
    <score qso="1"/><multi TYPE="NEWCALL" SCORE="1"/></contest>
</contest_rules>
)");
        file.close();
        TContestDefinition contest;
        // An empty string from LoadContestDefinition means the file loaded without a problem.
        QCOMPARE(LoadContestDefinition(file.fileName(), "SERIAL", {}, contest), QString());
        TQsoList log;
        TRules rules({}, std::move(contest), &log, lookup);
        // The log gets a pointer back to the rules as well.
        log.rules = &rules;
        // On an empty log the serial starts at 001, and argument 1 gives the three-digit report
        // 599.
        QCOMPARE(rules.MakeTxNr(1), QStringLiteral("599 001"));
        TQso first = QsoOf("UA1AA 14020 1 08:10:00");
        // The stored exchange sets the last serial to 041, so the next one is 042.
        first.TXNR = "599 041";
        first.SCORE = 1;
        first.MULTI = 1;
        log.qsos << first;
        // The serial comes from the last QSO in memory, plus one; argument 0 gives the two-digit
        // report 59.
        QCOMPARE(rules.MakeTxNr(0), QStringLiteral("59 042"));
        // Same call and band as the logged QSO, so under repeat band="yes" mode="yes" it is found
        // at position 1.
        QCOMPARE(rules.FindRepeat(QsoOf("UA1AA 14300 1 08:20:00")), 1);
        // Before RebuildWorkedValues the worked values still hold nothing, so the call counts as a
        // new multiplier despite the logged QSO.
        QCOMPARE(rules.QsoWorth(QsoOf("UA1AA 7020 1 08:20:00")).kind, TRules::TWorth::NewMulti);
        rules.RebuildWorkedValues();
        // After the rebuild the call is already a multiplier, and a new band makes the QSO count
        // as a new QSO only.
        QCOMPARE(rules.QsoWorth(QsoOf("UA1AA 7020 1 08:20:00")).kind, TRules::TWorth::NewQso);
        // Same band and mode as the logged QSO: a repeat.
        QCOMPARE(rules.QsoWorth(QsoOf("UA1AA 14300 1 08:20:00")).kind, TRules::TWorth::Repeat);
        log.qsos.clear();
        // Clearing the log and rebuilding returns the worked values and the serial to their
        // starting state.
        rules.RebuildWorkedValues();
        QCOMPARE(rules.QsoWorth(QsoOf("UA1AA 7020 1 08:20:00")).kind, TRules::TWorth::NewMulti);
        QCOMPARE(rules.MakeTxNr(1), QStringLiteral("599 001"));
        // Nothing above opened the database or created its file.
        QVERIFY(!database.IsOpen());
        QVERIFY(!QFile::exists(TDatabase::FileNameIn(folders)));
    }
};

// Runs the slots without a GUI application; the moc file is included because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestRepeats)
#include "tst_repeats.moc"
