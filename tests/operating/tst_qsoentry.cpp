/*
 * Checks TQsoEntry: band and mode stepping, the QSO built from the typed boxes, the call check
 * with its completion, country line, repeat and suggested exchange, logging and scoring, the next
 * serial, transceiver readings, the write-log clock and CW message requests. Most tests build
 * their own TEntryStation, which loads a contest of entry.xml by id with MyCall UA3ABC, loads the
 * log book and joins the entry to the rules holder, log book, lookup and a TQsoClock. The clock
 * asks the station's utc field each time, so a test sets the time of the next QSO by assigning
 * utc.
 */
#include "Errors.h"
#include "LogBook.h"
#include "QsoClock.h"
#include "QsoEntry.h"
#include "RulesTestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The entry logic on the small reference tables, with a clock the test sets.
struct TEntryStation
{
    // The config is taken by value so MyCall can be added to it, and a contest that fails to load
    // only writes a warning, so a wrong id shows up as failed checks later. The members are built
    // in declaration order before this body runs, so book and entry already exist when Load reads
    // the contest and the log book reads its QSOs.
    explicit TEntryStation(const QString &id = QStringLiteral("ENTRY"),
                           QMap<QString, QString> config = {})
    {
        config.insert("MyCall", "UA3ABC");
        const QString report = rules.Load("entry.xml", id, config);
        if (!report.isEmpty())
            qWarning("%s", qPrintable(report));
        book.Load();
    }

    TLogStore &Log() { return *rules.s.log; }
    // The day is always 2016-08-20; milliseconds let a test check that QSO times drop the fraction
    // of a second.
    void SetUtc(int hour, int minute, int second = 0, int msec = 0)
    {
        utc = QDateTime(QDate(2016, 8, 20), QTime(hour, minute, second, msec), Qt::UTC);
    }

    TRulesStation rules;
    // 14:30 UTC lies in the first sub-round of the ENTRY contest, which runs from 14:00 to 18:00
    // in subRoundText.
    QDateTime utc{QDate(2016, 8, 20), QTime(14, 30), Qt::UTC};
    // The lambda captures this and reads utc at each call, so the station must stay where it was
    // built: a copy would leave its clock reading the first station's field.
    TQsoClock clock{[this] { return utc; }};
    TLogBook book{*rules.s.database, *rules.s.log, rules.holder};
    // Declared after book and clock, since it is built from both.
    TQsoEntry entry{rules.holder, book, rules.lookup, clock};
};

// The sent exchange defaults to the first serial, 599 001, and the received exchange to empty.
TEntryTexts Typed(const QString &call, const QString &rxnr = {},
                  const QString &txnr = QStringLiteral("599 001"))
{
    return {call, rxnr, txnr};
}

} // namespace

class TestQsoEntry : public QObject
{
    Q_OBJECT

private slots:
    // Band 0 is 160 m, 2 is 40 m, 3 is 20 m and 5 is 10 m, and modes 0, 1 and 3 are SSB, CW and
    // RTTY, as the row names show. In the ENTRY contest band steps wrap at both ends, 0 down to 5
    // and 5 up to 0; mode steps in either direction move between 0 and 1, and a step up from 3
    // goes to 0.
    void bandAndModeStepWrapping_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("expectedBand");
        QTest::addColumn<int>("expectedMode");
        QTest::newRow("band down from 160M") << 0 << 0 << "BandDown" << 5 << 0;
        QTest::newRow("band up from 10M") << 5 << 0 << "BandUp" << 0 << 0;
        QTest::newRow("band up from 40M") << 2 << 1 << "BandUp" << 3 << 1;
        QTest::newRow("band down from 20M") << 3 << 1 << "BandDown" << 2 << 1;
        QTest::newRow("mode down from SSB") << 0 << 0 << "ModeDown" << 0 << 1;
        QTest::newRow("mode down from CW") << 0 << 1 << "ModeDown" << 0 << 0;
        QTest::newRow("mode up from CW") << 0 << 1 << "ModeUp" << 0 << 0;
        QTest::newRow("mode up from SSB") << 0 << 0 << "ModeUp" << 0 << 1;
        QTest::newRow("mode up from RTTY") << 0 << 3 << "ModeUp" << 0 << 0;
    }

    void bandAndModeStepWrapping()
    {
        QFETCH(int, band);
        QFETCH(int, mode);
        QFETCH(QString, step);
        QFETCH(int, expectedBand);
        QFETCH(int, expectedMode);
        TEntryStation t;
        t.entry.SetBand(band);
        t.entry.SetMode(mode);
        // The step is named by text, so one data table drives all four methods.
        if (step == "BandDown")
            t.entry.BandDown();
        else if (step == "BandUp")
            t.entry.BandUp();
        else if (step == "ModeDown")
            t.entry.ModeDown();
        else
            t.entry.ModeUp();
        QCOMPARE(t.entry.Band(), expectedBand);
        QCOMPARE(t.entry.Mode(), expectedMode);
        // The rules count the board for what the window shows.
        QCOMPARE(int(t.rules.Rules().CurBand()), expectedBand);
        QCOMPARE(int(t.rules.Rules().CurMode()), expectedMode);
    }

    void bandAndModeOutsideTheTablesAreIgnored()
    {
        TEntryStation t;
        t.entry.SetBand(3);
        t.entry.SetMode(1);
        // Bands 6 and -1 and mode 6 lie outside the contest's tables and leave the earlier band 3
        // and mode 1 in place.
        t.entry.SetBand(6);
        t.entry.SetBand(-1);
        t.entry.SetMode(6);
        QCOMPARE(t.entry.Band(), 3);
        QCOMPARE(t.entry.Mode(), 1);
    }

    void newRulesLearnTheBandAndMode()
    {
        TEntryStation t;
        t.entry.SetBand(4);
        t.entry.SetMode(1);
        // Loading the rules again puts their band back to 0 while the entry still shows 4;
        // HandBandModeToRules has to be called after each load to give the new rules the window's
        // band and mode.
        t.rules.holder.LoadContestRules();
        QCOMPARE(int(t.rules.Rules().CurBand()), 0);
        t.entry.HandBandModeToRules();
        QCOMPARE(int(t.rules.Rules().CurBand()), 4);
        QCOMPARE(int(t.rules.Rules().CurMode()), 1);
    }

    void qsoFromTheBoxes()
    {
        // The operator name is trimmed from the NetworkTrx setting.
        TEntryStation t("ENTRY", {{"NetworkTrx", " OP1 "}});
        // At 14:30:15.700 the QSO time is cut to 14:30:15, not rounded up.
        t.SetUtc(14, 30, 15, 700);
        t.entry.SetBand(3);
        t.entry.SetMode(1);
        // Call and both exchanges lose their outer blanks; a QSO from InitQso carries no scores or
        // CRC until it is logged.
        const TQso q = t.entry.InitQso(Typed("  DL1ABC ", " 599MO ", " 599 001 "));
        QCOMPARE(FormatDateTime(DbDateTimeFormat, q.DT), QStringLiteral("2016-08-20 14:30:15"));
        QCOMPARE(q.DT, EncodeDateTime(2016, 8, 20, 14, 30, 15)); // whole seconds
        QCOMPARE(q.CALS, QStringLiteral("DL1ABC"));
        QCOMPARE(q.RXNR, QStringLiteral("599MO"));
        QCOMPARE(q.TXNR, QStringLiteral("599 001"));
        // With no transceiver link the frequency is the band's own, 14050 kHz for band 3.
        QCOMPARE(q.FREQ, 14050);
        QCOMPARE(int(q.MODE), 1);
        QCOMPARE(q.OPERATOR, QStringLiteral("OP1"));
        QCOMPARE(q.SCORE + q.MULTI + q.BONUS + q.CRC32, 0);
        QVERIFY(q.NOTE.isEmpty());

        // Nineteen characters in the call or the received exchange are cut to the first 16.
        const TQso longer = t.entry.InitQso(Typed("ABCDEFGHIJKLMNOPQRS", "1234567890123456789"));
        QCOMPARE(longer.CALS, QStringLiteral("ABCDEFGHIJKLMNOP"));
        QCOMPARE(longer.RXNR, QStringLiteral("1234567890123456"));
    }

    void callCheckOfAnEnteredCall()
    {
        TEntryStation t;
        t.entry.SetMode(1);
        // For a call not in the log there is nothing completed and no repeat, and the country line
        // is prefix, continent and name joined by blank-comma-blank.
        const auto dl = t.entry.CheckCall(Typed("DL1ABC"));
        QVERIFY(dl);
        QCOMPARE(dl->call, QStringLiteral("DL1ABC"));
        QVERIFY(!dl->completed);
        QCOMPARE(dl->countryLine, QStringLiteral("DL , EU , Germany"));
        QCOMPARE(dl->repeatGuid, 0);
        // In CW the suggested exchange for a German call is the report 599 alone.
        QCOMPARE(dl->rxnr, QStringLiteral("599"));
        // A Russian call gets its oblast suggested after the RST.
        QCOMPARE(t.entry.CheckCall(Typed("UA3ABC"))->rxnr, QStringLiteral("599MO"));
        t.entry.SetMode(0);
        QCOMPARE(t.entry.CheckCall(Typed("UA3ABC"))->rxnr, QStringLiteral("59MO"));
        // What the country file does not know leaves its fields empty.
        QCOMPARE(t.entry.CheckCall(Typed("Q9ZZZ"))->countryLine, QStringLiteral(" ,  , "));
        // A call of blanks gives no check at all.
        QVERIFY(!t.entry.CheckCall(Typed("   ")));
    }

    void shortCallsAreCompletedFromTheLog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("completed");
        // Two or three typed characters are matched, regardless of case, against the ends of the
        // logged calls, while one or four characters are taken as typed. Both DL9XBC and DL1ABC
        // end in BC and the later-logged DL1ABC is chosen, as K1ABC is over DL1ABC when the log
        // cannot be read. Typing a whole logged call also counts as completed.
        QTest::newRow("two characters") << "BC"
                                        << "DL1ABC" << true;
        QTest::newRow("three characters, lower case") << "abc"
                                                      << "DL1ABC" << true;
        QTest::newRow("one character") << "C"
                                       << "C" << false;
        QTest::newRow("four characters") << "1ABC"
                                         << "1ABC" << false;
        QTest::newRow("no such end") << "XY"
                                     << "XY" << false;
        QTest::newRow("the whole call") << "K1A"
                                        << "K1A" << true;
        // The SQL LIKE wildcards _ and % match only themselves, so they complete nothing.
        QTest::newRow("a wildcard is a character") << "_BC"
                                                   << "_BC" << false;
        QTest::newRow("a percent sign too") << "%C"
                                            << "%C" << false;
    }

    void shortCallsAreCompletedFromTheLog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, call);
        QFETCH(bool, completed);
        TEntryStation t;
        // DL9XBC goes in before DL1ABC, so the completion of BC shows which of two matches wins.
        t.book.Append(RulesQso("DL9XBC", 14050, 1, "599 14", 0));
        t.book.Append(RulesQso("DL1ABC", 14050, 1, "599 14", 1));
        t.book.Append(RulesQso("K1A", 14050, 1, "599 05", 2));
        const auto check = t.entry.CheckCall(Typed(typed));
        QVERIFY(check);
        QCOMPARE(check->call, call);
        QCOMPARE(check->completed, completed);
    }

    void repeatsAreFound()
    {
        TEntryStation t;
        t.entry.SetBand(3);
        t.entry.SetMode(1);
        t.SetUtc(14, 30);
        t.book.Append(t.entry.InitQso(Typed("DL1ABC", "599DL")));
        t.book.Append(t.entry.InitQso(Typed("K1ABC", "599MA")));
        // Both QSOs are made at 14:30 on band 3 in CW; K1ABC is the second, so its repeatGuid is
        // 2.
        QCOMPARE(t.entry.CheckCall(Typed("K1ABC"))->repeatGuid, 2);
        // Another band, another mode or another sub-round is no repeat.
        t.entry.SetBand(2);
        QCOMPARE(t.entry.CheckCall(Typed("DL1ABC"))->repeatGuid, 0);
        t.entry.SetBand(3);
        t.entry.SetMode(0);
        QCOMPARE(t.entry.CheckCall(Typed("DL1ABC"))->repeatGuid, 0);
        t.entry.SetMode(1);
        // 05:30 falls in the second sub-round and 17:59 in the first, with the logged QSOs at
        // 14:30, so only the second time finds DL1ABC again.
        t.SetUtc(5, 30);
        QCOMPARE(t.entry.CheckCall(Typed("DL1ABC"))->repeatGuid, 0);
        t.SetUtc(17, 59);
        QCOMPARE(t.entry.CheckCall(Typed("DL1ABC"))->repeatGuid, 1);
        // A call that could be read as SQL is only ever a value.
        QCOMPARE(t.entry.CheckCall(Typed("X' OR '1'='1"))->repeatGuid, 0);
    }

    // The call box turns red (the check finds a repeat) exactly when the QSO, once logged, is
    // marked a repeat and counts nothing: both ask the one repeat rule, for every repeat kind
    // and around the edges of the sub-rounds (08:00-08:30 and 08:30-09:00).
    void theCallBoxAndThePointsAgree_data()
    {
        QTest::addColumn<QString>("contest");
        QTest::addColumn<QStringList>("logged"); // "call kHz mode hh:mm:ss [day of August]"
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("repeatGuid");
        // The reference QSO is UA1AA on 14020 kHz in CW at 08:10, inside the first sub-round. As
        // the rows show, kind 1 repeats on the same band in any mode, kind 2 on the same band and
        // mode, kind 3 in the same sub-round and day in any mode, and kind 4 in the same sub-round
        // and mode.
        const QString cw = "UA1AA 14020 1 08:10:00";
        QTest::newRow("kind 1, same band, other mode")
            << "KIND1" << QStringList{cw} << "UA1AA 14300 0 08:20:00" << 1;
        QTest::newRow("kind 1, other band")
            << "KIND1" << QStringList{cw} << "UA1AA 7020 1 08:20:00" << 0;
        QTest::newRow("kind 1, another call")
            << "KIND1" << QStringList{cw} << "UA1AB 14020 1 08:20:00" << 0;
        QTest::newRow("kind 2, same mode")
            << "KIND2" << QStringList{cw} << "UA1AA 14300 1 08:20:00" << 1;
        QTest::newRow("kind 2, other mode")
            << "KIND2" << QStringList{cw} << "UA1AA 14300 0 08:20:00" << 0;
        // Of an SSB QSO at 08:05 and the CW one at 08:10, a CW call in kind 2 repeats the second,
        // so repeatGuid is 2.
        QTest::newRow("kind 2, the QSO of the same mode answers")
            << "KIND2" << QStringList{"UA1AA 14020 0 08:05:00", cw} << "UA1AA 14020 1 08:20:00"
            << 2;
        QTest::newRow("kind 3, same sub-round, other mode")
            << "KIND3" << QStringList{cw} << "UA1AA 14020 0 08:29:00" << 1;
        // A QSO at exactly 08:30 is in the first sub-round when looked up from it, yet one logged
        // at 08:30 is still found from 08:45, so the edge QSO counts in both.
        QTest::newRow("kind 3, on the shared edge: the first sub-round")
            << "KIND3" << QStringList{cw} << "UA1AA 14020 1 08:30:00" << 1;
        QTest::newRow("kind 3, next sub-round")
            << "KIND3" << QStringList{cw} << "UA1AA 14020 1 08:31:00" << 0;
        QTest::newRow("kind 3, next day")
            << "KIND3" << QStringList{cw} << "UA1AA 14020 1 08:10:00 21" << 0;
        // At 07:00 no sub-round is running, so two QSOs there never repeat each other.
        QTest::newRow("kind 3, outside every sub-round")
            << "KIND3" << QStringList{"UA1AA 14020 1 07:00:00"} << "UA1AA 14020 1 07:00:00" << 0;
        QTest::newRow("kind 3, logged on the edge, found from the next sub-round")
            << "KIND3" << QStringList{"UA1AA 14020 1 08:30:00"} << "UA1AA 14020 1 08:45:00" << 1;
        // The QSO on the edge is a repeat itself; it still makes the next one a repeat.
        QTest::newRow("kind 3, a repeat on the edge")
            << "KIND3" << QStringList{cw, "UA1AA 14020 1 08:30:00"} << "UA1AA 14020 1 08:45:00"
            << 2;
        QTest::newRow("kind 4, same mode in the sub-round")
            << "KIND4" << QStringList{cw} << "UA1AA 14020 1 08:20:00" << 1;
        QTest::newRow("kind 4, other mode in the sub-round")
            << "KIND4" << QStringList{cw} << "UA1AA 14020 0 08:20:00" << 0;
        QTest::newRow("kind 4, a repeat on the edge")
            << "KIND4" << QStringList{cw, "UA1AA 14020 1 08:30:00"} << "UA1AA 14020 1 08:45:00"
            << 2;
        // In kind 4 the SSB edge QSO does not match CW, and the CW QSO at 08:10 lies in the other
        // sub-round, so 08:45 finds nothing.
        QTest::newRow("kind 4, other mode on the edge")
            << "KIND4" << QStringList{cw, "UA1AA 14020 0 08:30:00"} << "UA1AA 14020 1 08:45:00"
            << 0;
    }
    void theCallBoxAndThePointsAgree()
    {
        QFETCH(QString, contest);
        QFETCH(QStringList, logged);
        QFETCH(QString, next);
        QFETCH(int, repeatGuid);
        TEntryStation t(contest);
        // With the link on, each line's reading sets band and mode as a worked QSO would.
        t.entry.SetCatOn(true);
        // The QSO of a line as the operator works it: the radio on its frequency, the clock.
        auto work = [&](const QString &line) {
            const QStringList f = line.split(' ');
            // Readings are in 100 Hz, so the kHz of the line are multiplied by 10.
            t.entry.ApplyCatReading(f[1].toInt() * 10, f[2].toInt());
            const QTime time = QTime::fromString(f[3], "hh:mm:ss");
            // A fifth field gives another day of August 2016; without it the day is the 20th.
            t.utc = QDateTime(QDate(2016, 8, f.size() > 4 ? f[4].toInt() : 20), time, Qt::UTC);
            return Typed(f[0], "599 001");
        };
        for (const QString &line : logged)
            QVERIFY(t.entry.LogQso(work(line)));
        const TEntryTexts typed = work(next);
        QCOMPARE(t.entry.CheckCall(typed)->repeatGuid, repeatGuid);
        const auto stored = t.entry.LogQso(typed);
        QVERIFY(stored);
        // The new QSO is the last in the book, so Count() is its position; a repeat scores 0 and
        // any other QSO here scores 1.
        QCOMPARE(t.book.IsRepeat(t.book.Count()), repeatGuid > 0);
        QCOMPARE(int(stored->SCORE), repeatGuid > 0 ? 0 : 1);
    }

    // A QSO in a mode the contest does not allow: the call check says so, the QSO is logged,
    // marked like a repeat, and counts nothing; it is no QSO that a later one would repeat. An
    // exchange that cannot be is told before it is logged.
    void otherModeAndImpossibleExchanges()
    {
        TEntryStation t("CW_ZONES");
        t.entry.SetBand(3);
        t.entry.SetMode(0); // SSB in a CW contest
        const auto ssb = t.entry.CheckCall(Typed("K1ABC"));
        // The refusal names the mode, yet the check still returns, since the QSO may be logged.
        QVERIFY2(ssb->refusal.contains("SSB"), qPrintable(ssb->refusal));
        // 5905 is the SSB report 59 followed by zone 05.
        const auto logged = t.entry.LogQso(Typed("K1ABC", "5905"));
        QCOMPARE(int(logged->SCORE) + logged->MULTI + logged->BONUS, 0);
        QVERIFY(t.book.IsRepeat(1));

        t.entry.SetMode(1);
        const auto cw = t.entry.CheckCall(Typed("K1ABC"));
        QCOMPARE(cw->refusal, QString());
        QCOMPARE(cw->repeatGuid, 0);
        const auto counted = t.entry.LogQso(Typed("K1ABC", "599 05"));
        QCOMPARE(counted->RXNR, QStringLiteral("599 05"));
        // In CW the same K1ABC finds no repeat and scores 3 points and one multiplier.
        QCOMPARE(int(counted->SCORE), 3);
        QCOMPARE(int(counted->MULTI), 1);
        QVERIFY(!t.book.IsRepeat(2));
        QCOMPARE(t.entry.CheckCall(Typed("K1ABC"))->repeatGuid, 2);

        // Zone 45 lies outside 1 to 40 and the text says so; an exchange with letters names the
        // part it cannot read; two blanks between report and zone are accepted; an empty exchange
        // is no problem yet.
        QVERIFY(t.entry.ExchangeProblem(Typed("DL1ABC", "59945")).contains("зона CQ 1-40"));
        QVERIFY(t.entry.ExchangeProblem(Typed("DL1ABC", "599Q4X")).contains("Q4X"));
        QCOMPARE(t.entry.ExchangeProblem(Typed("DL1ABC", "599  14")), QString());
        QCOMPARE(t.entry.ExchangeProblem(Typed("DL1ABC")), QString()); // nothing typed yet
    }

    // What Enter that sends messages takes for the whole exchange: more than the report, the
    // whole mask, and nothing the contest cannot read.
    void completeExchange_data()
    {
        QTest::addColumn<QString>("contest");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("rxnr");
        QTest::addColumn<bool>("complete");
        // In PLAIN the report alone, with or without a blank after it, is not enough, while any
        // number after it, or a number alone, is. In ENTRY two characters must follow the report
        // to fill the mask. In CW_ZONES the zone has to be in range and come after the report, so
        // 14 alone is incomplete there though 7 alone passes in PLAIN.
        QTest::newRow("nothing") << "PLAIN" << 1 << "" << false;
        QTest::newRow("blanks") << "PLAIN" << 1 << "   " << false;
        QTest::newRow("the report offered") << "PLAIN" << 1 << "599" << false;
        QTest::newRow("the report and a blank") << "PLAIN" << 1 << "599 " << false;
        QTest::newRow("report and number") << "PLAIN" << 1 << "5997" << true;
        QTest::newRow("the number alone") << "PLAIN" << 1 << "7" << true;
        QTest::newRow("the SSB report") << "PLAIN" << 0 << "59" << false;
        QTest::newRow("short of the mask") << "ENTRY" << 1 << "599M" << false;
        QTest::newRow("the mask filled") << "ENTRY" << 1 << "599MA" << true;
        QTest::newRow("a zone") << "CW_ZONES" << 1 << "59914" << true;
        QTest::newRow("a zone out of range") << "CW_ZONES" << 1 << "59945" << false;
        QTest::newRow("no zone after the report") << "CW_ZONES" << 1 << "14" << false;
    }
    void completeExchange()
    {
        QFETCH(QString, contest);
        QFETCH(int, mode);
        QFETCH(QString, rxnr);
        QFETCH(bool, complete);
        TEntryStation t(contest);
        t.entry.SetBand(3);
        // The row's mode is set first, since the report expected depends on it: 599 in CW, 59 in
        // SSB.
        t.entry.SetMode(mode);
        QCOMPARE(t.entry.ExchangeComplete(Typed("DL1ABC", rxnr)), complete);
    }

    void loggingAQso()
    {
        TEntryStation t("ENTRY", {{"NetworkTrx", "OP1"}});
        t.entry.SetBand(3);
        t.entry.SetMode(1);
        QSignalSpy appended(&t.book, &TLogBook::LogChanged);
        // Before any QSO the next serial is 001.
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 001"));

        // The exchange is typed in lower case and without the blank.
        const auto q = t.entry.LogQso(Typed("dl1abc", "599dl", "599 001"));
        QVERIFY(q);
        QCOMPARE(appended.size(), 1);
        // The first QSO of an empty log takes guid 1.
        QCOMPARE(appended.first().first().value<TLogChange>().guid, 1);
        const TQso stored = t.Log().SelectQso(1);
        QCOMPARE(stored.CALS, QStringLiteral("dl1abc")); // the window shows calls in capitals
        // The received exchange is stored in capitals with a blank after the report: 599dl becomes
        // 599 DL.
        QCOMPARE(stored.RXNR, QStringLiteral("599 DL"));
        QCOMPARE(stored.TXNR, QStringLiteral("599 001"));
        QCOMPARE(stored.FREQ, 14050);
        QCOMPARE(int(stored.MODE), 1);
        QCOMPARE(stored.OPERATOR, QStringLiteral("OP1"));
        // Germany from European Russia: same continent, 2 points; new country on 20m and a
        // new call.
        QCOMPARE(int(stored.SCORE), 2);
        QCOMPARE(int(stored.MULTI), 1);
        QCOMPARE(int(stored.BONUS), 1);
        QVERIFY(stored.CRC32 != 0);
        // The serial goes on from the one just sent: 001 gives 002.
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 002"));

        const auto second = t.entry.LogQso(Typed("DL2XYZ", "599DL", "599 002"));
        // A second German station on 20 m brings no new multiplier but is still a new call, so
        // BONUS 1.
        QCOMPARE(int(second->MULTI), 0);
        QCOMPARE(int(second->BONUS), 1);
        const auto far = t.entry.LogQso(Typed("K1ABC", "599MA", "599 003"));
        // K1ABC scores 5 points against 2 for Germany.
        QCOMPARE(int(far->SCORE), 5);
        QCOMPARE(t.Log().QsoCount(), 3);
    }

    void nothingIsLoggedWithoutCallOrExchange()
    {
        TEntryStation t;
        // With a blank exchange or a blank call, LogQso returns nothing and stores nothing.
        QVERIFY(!t.entry.LogQso(Typed("DL1ABC", "  ")));
        QVERIFY(!t.entry.LogQso(Typed(" ", "599DL")));
        QCOMPARE(t.Log().QsoCount(), 0);
    }

    void theSplitExchangeIsCutAsStored()
    {
        TEntryStation t("PLAIN");
        t.entry.SetMode(1);
        // Sixteen typed characters become the report, a blank and the number, and the whole is cut
        // to 16 characters: 599, a blank and the first 12 digits, 123456789012.
        const auto q = t.entry.LogQso(Typed("DL1ABC", "5991234567890123"));
        QCOMPARE(q->RXNR, QStringLiteral("599 123456789012"));
        QCOMPARE(t.Log().SelectQso(1).RXNR, q->RXNR);
    }

    void aRefusedQsoLeavesNoWorkedValues()
    {
        TEntryStation t;
        // The trigger makes every insert into LOG fail, so storing throws TStoreError.
        t.rules.s.database->Exec("CREATE TRIGGER refuse BEFORE INSERT ON LOG "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        QVERIFY_THROWS_EXCEPTION(TStoreError, t.entry.LogQso(Typed("DL1ABC", "599DL")));
        QCOMPARE(t.Log().QsoCount(), 0);
        t.rules.s.database->Exec("DROP TRIGGER refuse");
        // The same QSO after the failure still earns MULTI 1 and BONUS 1, so the refused attempt
        // left DL and the call unworked.
        const auto q = t.entry.LogQso(Typed("DL1ABC", "599DL"));
        QCOMPARE(int(q->MULTI), 1);
        QCOMPARE(int(q->BONUS), 1);
    }

    // The next serial follows the last QSO of the log book, whatever changed it: a QSO logged,
    // the last one deleted, that delete undone. A QSO written to the store behind the log book's
    // back counts only once the log book has followed the store.
    void theNextSerialFollowsTheLogBook()
    {
        TEntryStation t;
        t.entry.SetBand(3);
        t.entry.SetMode(1);
        QVERIFY(t.entry.LogQso(Typed("DL1ABC", "599DL", "599 001")));
        QVERIFY(t.entry.LogQso(Typed("K1ABC", "599MA", "599 007"))); // typed over
        // The next serial follows the number sent in the last QSO, 007 as typed, not a count of
        // QSOs.
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 008"));
        t.book.Delete(2);
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 002"));
        QCOMPARE(t.book.Undo(), QString());
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 008"));
        QCOMPARE(t.book.Redo(), QString());
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 002"));

        TQso behind = RulesQso("UA9AA", 14050, 1, "599 17", 5);
        behind.TXNR = "599 050";
        // Written straight into the store with serial 050, this QSO is unseen by the book until
        // FollowStore, which then gives 051.
        t.Log().InsertQso(LastGuid, behind);
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 002"));
        t.book.FollowStore(true);
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 051"));
    }

    // While the log cannot be read (a damaged file, a SQL server out of reach) the checks answer
    // from the log the operator sees; no QSO is stored until the log reads again.
    void aLogThatCannotBeReadIsAnsweredFromMemory()
    {
        TEntryStation t;
        t.entry.SetBand(3);
        t.entry.SetMode(1);
        QVERIFY(t.entry.LogQso(Typed("DL1ABC", "599DL", "599 001")));
        QVERIFY(t.entry.LogQso(Typed("K1ABC", "599MA", "599 002")));
        // Renaming the LOG table makes reads fail, so Load throws and the book is marked not
        // loaded while it keeps the two QSOs already read.
        t.rules.s.database->Exec("ALTER TABLE LOG RENAME TO LOGAWAY");
        QVERIFY_THROWS_EXCEPTION(TStoreError, t.book.Load());
        QVERIFY(!t.book.Loaded());

        const auto check = t.entry.CheckCall(Typed("BC"));
        QCOMPARE(check->call, QStringLiteral("K1ABC"));
        QVERIFY(check->completed);
        QCOMPARE(check->repeatGuid, 2);
        QCOMPARE(check->rxnr, QStringLiteral("599"));
        // The serial still follows the 002 of the book in memory.
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 003"));
        // Storing fails as long as the table is away, and the book stays at 2 QSOs.
        QVERIFY_THROWS_EXCEPTION(TStoreError, t.entry.LogQso(Typed("UA9AA", "599CB", "599 003")));
        QCOMPARE(t.book.Count(), 2);

        t.rules.s.database->Exec("ALTER TABLE LOGAWAY RENAME TO LOG");
        // With the table back, logging succeeds and the book is loaded again.
        QVERIFY(t.entry.LogQso(Typed("UA9AA", "599CB", "599 003")));
        QVERIFY(t.book.Loaded());
        QCOMPARE(t.entry.TxText(), QStringLiteral("599 004"));
        QCOMPARE(t.Log().QsoCount(), 3);
    }

    void exchangeTexts()
    {
        TEntryStation t;
        t.entry.SetMode(0);
        // In SSB the report is 59, so the first serial text is 59 001.
        QCOMPARE(t.entry.TxText(), QStringLiteral("59 001"));
        QCOMPARE(t.entry.RstText(), QStringLiteral("59"));
        t.entry.SetMode(1);
        QCOMPARE(t.entry.RstText(), QStringLiteral("599"));
        TQso odd = RulesQso("DL1ABC", 14050, 1, "599 14");
        odd.TXNR = "599 A1";
        t.book.Append(odd);
        // A last sent number that does not read as a number, A1 here, makes TxText throw
        // TConversionError.
        QVERIFY_THROWS_EXCEPTION(TConversionError, t.entry.TxText());
    }

    void writeLogClock()
    {
        {
            TEntryStation live;
            // Without MyWriteLog the start time is ignored and the live clock runs on.
            live.entry.StartWriteLogClock("2016.08.20 08:30");
            QVERIFY(!live.entry.WriteLogClockOn());
            // StepClock moves the live clock back one minute, from 14:30:00 to 14:29:00;
            // ResetClock returns it to live time.
            live.entry.StepClock(-1);
            QCOMPARE(FormatDateTime("hh:nn:ss", live.entry.QsoNow()), QStringLiteral("14:29:00"));
            live.entry.ResetClock();
            QVERIFY(!live.entry.WriteLogClockOn());
        }
        TEntryStation t("ENTRY", {{"MyWriteLog", "1"}});
        // With MyWriteLog the clock starts at the time given in the text, 08:30 on 2016-08-20.
        t.entry.StartWriteLogClock("2016.08.20 08:30");
        QVERIFY(t.entry.WriteLogClockOn());
        QCOMPARE(t.entry.QsoNow(), EncodeDateTime(2016, 8, 20, 8, 30));
        t.entry.StepClock(+1);
        t.entry.ResetClock(); // typing in a log keeps the clock where the operator put it
        QCOMPARE(t.entry.QsoNow(), EncodeDateTime(2016, 8, 20, 8, 31));
        // An empty log gives {} no time to start from, so it throws TConversionError.
        QVERIFY_THROWS_EXCEPTION(TConversionError, t.entry.StartWriteLogClock("{}"));

        // With QSOs in the log the clock goes on from the last one.
        t.book.Append(RulesQso("DL1ABC", 14050, 1, "599 14", 5));
        t.book.Append(RulesQso("K1ABC", 14050, 1, "599 05", 9));
        // With QSOs logged, {} starts the clock from the last QSO's time, 08:39 here.
        t.entry.StartWriteLogClock("{}");
        QCOMPARE(FormatDateTime(DbDateTimeFormat, t.entry.QsoNow()),
                 QStringLiteral("2016-08-20 08:39:00"));
    }

    void subRoundText_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("text");
        // In ENTRY the first of two sub-rounds runs from 14:00 to 18:00, both ends included, and
        // the second covers 05:30; 12:00 lies between them and shows X.
        QTest::newRow("first") << 14 << 0 << "1/2";
        QTest::newRow("first, its last minute") << 18 << 0 << "1/2";
        QTest::newRow("between") << 12 << 0 << "X";
        QTest::newRow("second") << 5 << 30 << "2/2";
    }

    void subRoundText()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, text);
        TEntryStation t;
        t.SetUtc(hour, minute);
        QCOMPARE(t.entry.PodturCount(), 2);
        QCOMPARE(t.entry.PodturText(), text);
    }

    void transceiverReadings()
    {
        TEntryStation t;
        t.entry.SetBand(3);
        t.entry.SetMode(0);
        // Without the link nothing follows the transceiver.
        TCatChange change = t.entry.ApplyCatReading(37000, 1);
        QVERIFY(!change.bandChanged && !change.modeChanged);
        QCOMPARE(t.entry.InitQso(Typed("DL1ABC")).FREQ, 14050);

        t.entry.SetCatOn(true);
        // With the link on but no reading yet, the QSO's frequency is 0.
        QCOMPARE(t.entry.InitQso(Typed("DL1ABC")).FREQ, 0); // nothing read yet
        // 37000 in 100 Hz is 3700.0 kHz: band 1 in mode 1, which the rules learn as well. The raw
        // reading is remembered per band and mode, and the QSO gets the kHz with the tenth
        // dropped, so 37012 gives 3701.
        change = t.entry.ApplyCatReading(37000, 1);
        QVERIFY(change.bandChanged && change.modeChanged);
        QCOMPARE(t.entry.Band(), 1);
        QCOMPARE(t.entry.Mode(), 1);
        QCOMPARE(int(t.rules.Rules().CurBand()), 1);
        QCOMPARE(t.entry.RememberedFrequency(1, 1), 37000);
        QCOMPARE(t.entry.InitQso(Typed("DL1ABC")).FREQ, 3700);

        change = t.entry.ApplyCatReading(37012, 1);
        QVERIFY(!change.bandChanged && !change.modeChanged);
        QCOMPARE(t.entry.RememberedFrequency(1, 1), 37012);
        QCOMPARE(t.entry.InitQso(Typed("DL1ABC")).FREQ, 3701);
        // A transceiver in RTTY gives its QSOs that mode.
        t.entry.ApplyCatReading(140800, 3);
        QCOMPARE(t.entry.Mode(), 3);
        QCOMPARE(int(t.entry.InitQso(Typed("DL1ABC")).MODE), 3);
        QCOMPARE(t.entry.RememberedFrequency(3, 3), 140800);
        QCOMPARE(t.entry.RememberedFrequency(1, 1), 37012);
        // No reading changes nothing.
        change = t.entry.ApplyCatReading(0, 1);
        QVERIFY(!change.bandChanged && !change.modeChanged);
        QCOMPARE(t.entry.Band(), 3);
        QCOMPARE(t.entry.RememberedFrequency(6, 0), 0);
    }

    // A transceiver outside every band: the window keeps its band, the operator is told before
    // logging, and the QSO is kept with nothing.
    void aFrequencyInNoBand_data()
    {
        // Readings in 100 Hz: 14360, 7301, 10120 and 50000 kHz lie outside every band of the ENTRY
        // tables.
        QTest::addColumn<int>("reading"); // 100 Hz
        QTest::newRow("above 20 m") << 143600;
        QTest::newRow("above 40 m") << 73010;
        QTest::newRow("30 m") << 101200;
        QTest::newRow("far outside") << 500000;
    }
    void aFrequencyInNoBand()
    {
        QFETCH(int, reading);
        TEntryStation t;
        t.entry.SetBand(3);
        t.entry.SetMode(1);
        t.entry.SetCatOn(true);
        // A first reading of 14020 kHz in CW puts the window on band 3.
        t.entry.ApplyCatReading(140200, 1);
        const TCatChange change = t.entry.ApplyCatReading(reading, 1);
        QVERIFY(!change.bandChanged);
        QCOMPARE(t.entry.Band(), 3); // never 160 m
        QCOMPARE(int(t.rules.Rules().CurBand()), 3);
        // The out-of-band reading is not remembered, so 14020 kHz is still the one kept for band 3
        // in CW.
        QCOMPARE(t.entry.RememberedFrequency(3, 1), 140200);
        const auto check = t.entry.CheckCall(Typed("DL1ABC"));
        QVERIFY(check);
        // The country line ends with OutOfBandText of the frequency in kHz.
        QCOMPARE(check->countryLine, "DL , EU , Germany" + OutOfBandText(reading / 10));
        QVERIFY(check->countryLine.contains("вне диапазонов"));
        const auto q = t.entry.LogQso(Typed("DL1ABC", "599DL"));
        QVERIFY(q);
        // The QSO keeps the kHz actually read and is scored nothing.
        QCOMPARE(q->FREQ, reading / 10);
        QCOMPARE(int(q->SCORE) + int(q->MULTI) + int(q->BONUS), 0);
        // Back in the band the same call is no repeat and earns its points and multipliers.
        t.entry.ApplyCatReading(140250, 1);
        QCOMPARE(t.entry.CheckCall(Typed("DL1ABC"))->countryLine,
                 QStringLiteral("DL , EU , Germany"));
        QCOMPARE(t.entry.CheckCall(Typed("DL1ABC"))->repeatGuid, 0);
        const auto inBand = t.entry.LogQso(Typed("DL1ABC", "599DL"));
        QCOMPARE(int(inBand->SCORE), 2);
        QCOMPARE(int(inBand->MULTI), 1);
    }

    void transceiverFrequencyText()
    {
        // Readings in 100 Hz are shown as kHz with one decimal and a trailing blank: 18234 becomes
        // 1823.4.
        QCOMPARE(TQsoEntry::CatFrequencyText(140500), QStringLiteral("14050.0 "));
        QCOMPARE(TQsoEntry::CatFrequencyText(37000), QStringLiteral("3700.0 "));
        QCOMPARE(TQsoEntry::CatFrequencyText(18234), QStringLiteral("1823.4 "));
    }

    void cwRequests()
    {
        TEntryStation t;
        const TEntryTexts texts = Typed("DL1ABC", "599", "599 100");
        // Request 13 builds a message with the request number in Param and the typed call and sent
        // number in its QSO; EntryText then holds the call and the sent exchange.
        TDataMessage m = t.entry.CwRequest(13, texts);
        QCOMPARE(m.Code, quint32(7));
        QCOMPARE(m.Param, 13);
        QCOMPARE(m.Qso.CALS, QStringLiteral("DL1ABC"));
        QCOMPARE(m.Qso.TXNR, QStringLiteral("599 100"));
        QCOMPARE(t.entry.EntryText(), QStringLiteral("DL1ABC 599 100"));
        // With all three cuts on, 599 100 becomes 5NN ATT.
        t.entry.SetCutNumbers({true, true, true});
        t.entry.CwRequest(13, texts);
        // The call is sent as typed; only the numbers are cut.
        QCOMPARE(t.entry.EntryText(), QStringLiteral("DL1ABC 5NN ATT"));
        t.entry.CwRequest(14, texts);
        // Request 14 sends a question mark alone, 15 the call followed by one.
        QCOMPARE(t.entry.EntryText(), QStringLiteral("?"));
        t.entry.CwRequest(15, texts);
        QCOMPARE(t.entry.EntryText(), QStringLiteral("DL1ABC?"));
        // For requests 0, 1, 10, 12 and 16 Param still echoes the number, and EntryText reads
        // DL1ABC? after each.
        for (int n : {0, 1, 10, 12, 16}) {
            m = t.entry.CwRequest(n, texts);
            QCOMPARE(m.Param, n);
            QCOMPARE(t.entry.EntryText(), QStringLiteral("DL1ABC?"));
        }
    }

    void cutNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneToA");
        QTest::addColumn<bool>("nineToN");
        QTest::addColumn<bool>("zeroToT");
        QTest::addColumn<QString>("expected");
        // Each flag replaces one digit everywhere in the text, 1 by A, 9 by N and 0 by T, while
        // blanks and other digits stay.
        QTest::newRow("none") << "599 101" << false << false << false << "599 101";
        QTest::newRow("1 and 0") << "101" << true << false << true << "ATA";
        QTest::newRow("9 only") << "599 019" << false << true << false << "5NN 01N";
        QTest::newRow("all") << "1909" << true << true << true << "ANTN";
    }

    void cutNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneToA);
        QFETCH(bool, nineToN);
        QFETCH(bool, zeroToT);
        QFETCH(QString, expected);
        QCOMPARE(ConvertCwMsg(text, {oneToA, nineToN, zeroToT}), expected);
    }
};

QTEST_GUILESS_MAIN(TestQsoEntry)
#include "tst_qsoentry.moc"
