#include "ContestStation.h"
#include "InfoBoard.h"
#include "LogBook.h"
#include "LogStore.h"
#include "OperatingFigures.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList BandLabels = {"160/SSB", "160/CW", "80/SSB", "80/CW", "40/SSB", "40/CW",
                                "20/SSB",  "20/CW",  "15/SSB", "15/CW", "10/SSB", "10/CW"};

TQso Stored(const QString &call, const QString &dateTime, int khz, int mode, int score = 0,
            int multi = 0, int bonus = 0)
{
    TQso q;
    q.DT = ParseDateTime(dateTime, DbDateTimeFormat);
    q.FREQ = khz;
    q.MODE = quint8(mode);
    q.CALS = call;
    q.SCORE = quint16(score);
    q.MULTI = quint16(multi);
    q.BONUS = quint16(bonus);
    return q;
}

// The score table with every band row as "qsos score multi" and the two bottom rows.
QStringList Rows(const QList<QStringList> &table)
{
    QStringList rows;
    for (const QStringList &row : table)
        rows << row.join(QLatin1Char('|'));
    return rows;
}

QStringList Grid(const TPodturGrid &grid)
{
    QStringList rows;
    for (const TPodturRow &row : grid.rows) {
        QString marks;
        for (int i = 0; i < grid.podturs; ++i)
            marks += row.Worked(i) ? '+' : '.';
        rows << row.call + ' ' + marks;
    }
    return rows;
}

} // namespace

class TestInfoBoard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;

    TLogBook &Book() { return m_station->book; }
    TLogStore &Log() { return *m_station->s.log; }
    // The score table as the board shows it: without the log book's repeats.
    QStringList BoardRows(quint8 formula)
    {
        TInfoBoard board(Book());
        return Rows(ScoreTable(board.ScoreTotals(), formula));
    }
    // What the store holds, read back from it: what the figures kept in memory must agree with.
    QList<TQso> StoredQsos()
    {
        QList<TQso> qsos;
        Log().ForEachQso([&](int, const TQso &qso) {
            qsos << qso;
            return true;
        });
        return qsos;
    }
    TScoreTotals StoredTotals() { return SumScoreTotals(StoredQsos()); }
    TPodturGrid StoredGrid(const TRules &rules) { return PodturGridOf(StoredQsos(), rules); }

private slots:
    void initTestCase() { m_station = std::make_unique<TContestStation>(); }

    void bandRowsOfTheScoreTable_data()
    {
        QTest::addColumn<int>("khz");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("row");
        QTest::newRow("160 SSB low edge") << 1800 << 0 << 0;
        QTest::newRow("160 CW high edge") << 2000 << 1 << 1;
        QTest::newRow("80 CW 3950") << 3950 << 1 << 3;
        QTest::newRow("80 SSB 4000") << 4000 << 0 << 2;
        QTest::newRow("beyond 80") << 4001 << 0 << -1;
        QTest::newRow("40 SSB 7200") << 7200 << 0 << 4;
        QTest::newRow("40 SSB beyond 7200") << 7201 << 0 << 4;
        QTest::newRow("40 SSB 7300") << 7300 << 0 << 4;
        QTest::newRow("beyond 40") << 7301 << 0 << -1;
        QTest::newRow("20 CW 14300") << 14300 << 1 << 7;
        QTest::newRow("20 CW 14350") << 14350 << 1 << 7;
        QTest::newRow("10 CW 29700") << 29700 << 1 << 11;
        QTest::newRow("beyond 10") << 29701 << 1 << -1;
        QTest::newRow("30 m") << 10100 << 1 << -1;
        QTest::newRow("RTTY") << 14080 << 3 << -1;
        QTest::newRow("FM") << 29600 << 2 << -1;
    }
    void bandRowsOfTheScoreTable()
    {
        QFETCH(int, khz);
        QFETCH(int, mode);
        QFETCH(int, row);
        QCOMPARE(ScoreRowOf(khz, mode), row);
    }

    void finalScoreByFormula_data()
    {
        QTest::addColumn<int>("formula");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("multi");
        QTest::addColumn<qint64>("bonus");
        QTest::addColumn<int>("score");
        QTest::newRow("mulmulti") << 1 << qint64(100) << qint64(10) << qint64(2) << 1000;
        QTest::newRow("plusmulti") << 2 << qint64(100) << qint64(10) << qint64(2) << 110;
        QTest::newRow("plusmultibonus") << 3 << qint64(100) << qint64(10) << qint64(2) << 112;
        QTest::newRow("mulmultiplusbonus") << 4 << qint64(100) << qint64(10) << qint64(2) << 1200;
        QTest::newRow("none") << 0 << qint64(100) << qint64(10) << qint64(2) << 0;
        // 32-bit arithmetic wraps: 5,000,000,000 - 2^32.
        QTest::newRow("wraps") << 1 << qint64(100000) << qint64(50000) << qint64(0) << 705032704;
        QTest::newRow("sum beyond 32 bits counts 0")
            << 2 << qint64(3000000000) << qint64(5) << qint64(0) << 5;
    }
    void finalScoreByFormula()
    {
        QFETCH(int, formula);
        QFETCH(qint64, points);
        QFETCH(qint64, multi);
        QFETCH(qint64, bonus);
        QFETCH(int, score);
        QCOMPARE(FinalScore(quint8(formula), points, multi, bonus), score);
    }

    void emptyLogShowsEmptySums()
    {
        Book().Erase();
        const QList<QStringList> table = ScoreTable(SumScoreTotals(Book()), 4);
        QCOMPARE(table.size(), ScoreTableRows);
        QCOMPARE(table[0], QStringList({"", "QSO", "SCORE", "MULTI"}));
        for (int r = 1; r <= 12; ++r)
            QCOMPARE(table[r], QStringList({BandLabels[r - 1], "", "", "+"}));
        QCOMPARE(table[13], QStringList({"Всего", "0", "", "+"}));
        QCOMPARE(table[14], QStringList({"Итого", "", "0", ""}));
        QCOMPARE(ScoreTable(SumScoreTotals(Book()), 1)[13], QStringList({"Всего", "0", "", ""}));
    }

    void cqWorldWideCw()
    {
        m_station->LogGolden("cq-ww-cw.golden");
        QCOMPARE(m_station->Rules().ScoreFormula(), quint8(FormulaMulMulti));
        const QStringList rows = BoardRows(1);
        // Points 22 and multipliers 21 by the golden log, all CW: 80 m one QSO (0 points,
        // 2 multipliers), 40 m three (7, 4), 20 m six and a repeat (9, 11), 15 m and 10 m one
        // each (3, 2).
        QCOMPARE(rows,
                 QStringList({"|QSO|SCORE|MULTI", "160/SSB|0|0|0", "160/CW|0|0|0", "80/SSB|0|0|0",
                              "80/CW|1|0|2", "40/SSB|0|0|0", "40/CW|3|7|4", "20/SSB|0|0|0",
                              "20/CW|6|9|11", "15/SSB|0|0|0", "15/CW|1|3|2", "10/SSB|0|0|0",
                              "10/CW|1|3|2", "Всего|12|22|21", "Итого||462|"}));
    }

    void iaruWithBonus()
    {
        m_station->LogGolden("iaru-hf.golden");
        QCOMPARE(m_station->Rules().ScoreFormula(), quint8(FormulaMulMultiPlusBonus));
        const QStringList rows = BoardRows(4);
        // Points 38, multipliers 8, bonus 4: 38 x (8 + 4); the repeat on 20 m CW counts nothing,
        // HQ stations and the own zone 1 point each.
        QCOMPARE(rows.mid(7), QStringList({"20/SSB|1|3|0+0", "20/CW|6|16|4+1", "15/SSB|0|0|0+0",
                                           "15/CW|3|7|2+1", "10/SSB|0|0|0+0", "10/CW|2|6|1+1",
                                           "Всего|14|38|8+4", "Итого||456|"}));
        QCOMPARE(rows[6], QStringLiteral("40/CW|2|6|1+1"));
    }

    void qsosOutsideTheRowsCountOnlyInTheTotal()
    {
        Log().EraseLog();
        Log().InsertQso(LastGuid, Stored("A1AA", "2024-01-01 10:00:00", 3950, 1, 2, 1));
        Log().InsertQso(LastGuid, Stored("A2AA", "2024-01-01 10:01:00", 14080, 3, 3, 1, 1));
        Log().InsertQso(LastGuid, Stored("A3AA", "2024-01-01 10:02:00", 10110, 1, 4));
        // Outside every band (30 m) a QSO is no QSO of the contest, whatever it was stored with.
        const QStringList rows = Rows(ScoreTable(StoredTotals(), 3));
        QCOMPARE(rows[4], QStringLiteral("80/CW|1|2|1+0"));
        QCOMPARE(rows[8], QStringLiteral("20/CW|0|0|0+0"));
        QCOMPARE(rows[13], QStringLiteral("Всего|2|5|2+1"));
        QCOMPARE(rows[14], QStringLiteral("Итого||8|"));
    }

    void appendedQsosAreAddedOtherChangesSumAgain()
    {
        m_station->LogGolden("cq-ww-cw.golden");
        TInfoBoard board(Book());
        connect(&Book(), &TLogBook::LogChanged, &board, &TInfoBoard::LogChanged);
        QSignalSpy changed(&board, &TInfoBoard::Changed);
        // 13 QSOs, one of them a repeat.
        QCOMPARE(Book().Count(), 13);
        QCOMPARE(board.ScoreTotals().all.qsos, 12);
        Book().Append(Stored("B1AA", "2024-11-23 01:00:00", 14010, 1, 3, 2, 1));
        // In the contest's mode: a QSO in another counts nothing and is not added.
        Book().Append(Stored("B2AA", "2024-11-23 01:01:00", 14080, 1, 1));
        Book().Append(Stored("B3AA", "2024-11-23 01:02:00", 1850, 1, 2, 1));
        QCOMPARE(changed.size(), 3);
        QCOMPARE(ScoreTable(board.ScoreTotals(), 4), ScoreTable(SumScoreTotals(Book()), 4));
        QCOMPARE(board.ScoreTotals().all.qsos, 15);
        QCOMPARE(StoredTotals().all.qsos, 16);

        Book().Insert(2, Stored("C1AA", "2024-11-23 00:00:40", 7005, 0, 5, 1));
        Book().Replace(5, Stored("C2AA", "2024-11-23 00:02:00", 21005, 1, 7, 3));
        Book().Delete(9);
        QCOMPARE(changed.size(), 6);
        QCOMPARE(ScoreTable(board.ScoreTotals(), 4), ScoreTable(SumScoreTotals(Book()), 4));
        Book().Erase();
        QCOMPARE(changed.size(), 7);
        QCOMPARE(board.ScoreTotals().all.qsos, 0);
    }

    // A repeat counts in neither QSOs nor points, logged, freed by a deletion or found in a log
    // stored before repeats counted nothing.
    void repeatsCountInNeitherQsosNorPoints()
    {
        m_station->LogGolden("cq-ww-cw.golden");
        TInfoBoard board(Book());
        connect(&Book(), &TLogBook::LogChanged, &board, &TInfoBoard::LogChanged);
        QCOMPARE(board.ScoreTotals().all.qsos, 12);
        QCOMPARE(board.ScoreTotals().all.score, 22);

        // DL1ABC a third time on 20 m: a repeat, added to nothing.
        TQso again = Book().Qso(1);
        again.DT += 1.0 / 24;
        QCOMPARE(m_station->Log(again).SCORE, quint16(0));
        QCOMPARE(board.ScoreTotals().all.qsos, 12);
        QCOMPARE(board.ScoreTotals().all.score, 22);
        QCOMPARE(board.ScoreTotals().rows[7].qsos, 6); // 20/CW

        // Without the first DL1ABC the old repeat is the QSO that counts (1 point), the new one
        // still repeats it: one QSO and its point fewer, one more.
        Book().Delete(1);
        QCOMPARE(board.ScoreTotals().all.qsos, 12);
        QCOMPARE(board.ScoreTotals().all.score, 22);
        QCOMPARE(Book().Repeats().size(), 1);

        // A log stored before: its repeat still carries a point and a multiplier.
        TQso old = Book().Qso(1);
        old.DT += 2.0 / 24;
        old.SCORE = 1;
        old.MULTI = 1;
        Log().InsertQso(LastGuid, old);
        Book().Load();
        TInfoBoard fresh(Book());
        QCOMPARE(fresh.ScoreTotals().all.qsos, 12);
        QCOMPARE(fresh.ScoreTotals().all.score, 22);
        QCOMPARE(fresh.ScoreTotals().all.multi, 21);
        QCOMPARE(StoredTotals().all.qsos, 14);
    }

    void subRoundGridOfTheRussianCup()
    {
        m_station->LogGolden("cup-cw.golden");
        TRules &rules = m_station->Rules();
        QCOMPARE(rules.RepeatKind(), quint8(RepeatBandPodtur));
        // A QSO on 3950 kHz is on 80 m for the sub-round grid as for the score table: one band
        // table. One on 4050 kHz is on no band and in no grid.
        Log().InsertQso(LastGuid, Stored("RZ3XX", "2025-01-11 15:00:00", 3950, 1));
        Log().InsertQso(LastGuid, Stored("RZ3YY", "2025-01-11 15:00:00", 4050, 1));
        Book().Load();
        rules.SetCurBand(1);
        TPodturGrid grid = PodturGridOf(Book().Qsos(), rules);
        QCOMPARE(grid.podturs, 2);
        QCOMPARE(Grid(grid), QStringList({"RA2FA +.", "RA3AB ++", "RZ3XX +.", "UA9CDC +."}));
        QCOMPARE(ScoreRowOf(3950, 1), 3);
        rules.SetCurBand(2);
        QCOMPARE(Grid(PodturGridOf(Book().Qsos(), rules)),
                 QStringList({"EA4ABC .+", "F5ABC +.", "RA0SA +.", "UA0VA +."}));
        rules.SetCurBand(5);
        QVERIFY(PodturGridOf(Book().Qsos(), rules).rows.isEmpty());
    }

    void subRoundsByModeAndAcrossMidnight()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath("night.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<contest_rules name="Night">
  <contest ID="NIGHT" title="Night">
    <repeat band="yes" mode="yes" time="yes"/>
    <time p1="20:00/22:00" p2="23:00/01:00" p3="01:00/03:00"/>
    <score qso="1"/>
  </contest>
</contest_rules>
)");
        file.close();
        TContestStation &st = *m_station;
        TRulesHolder night(*st.s.config, st.lookup, folder.path() + "/");
        st.s.config->ConfigSet("MyFileContest", "night.xml");
        st.s.config->ConfigSet("MyContest", "NIGHT");
        QCOMPARE(night.LoadContestRules(), QString());
        TRules &rules = night.Rules();
        QCOMPARE(rules.RepeatKind(), quint8(RepeatBandModePodtur));
        QCOMPARE(rules.PodturCount(), 3);
        Log().EraseLog();
        Log().InsertQso(LastGuid, Stored("UA1A", "2025-02-01 20:30:00", 7010, 1));
        Log().InsertQso(LastGuid, Stored("UA2A", "2025-02-01 23:30:00", 7010, 1));
        Log().InsertQso(LastGuid, Stored("UA3A", "2025-02-02 01:30:00", 7010, 1));
        Log().InsertQso(LastGuid, Stored("UA4A", "2025-02-02 01:30:00", 7050, 0));
        rules.SetCurBand(2);
        rules.SetCurMode(1);
        // The sub-round from 23:00 to 01:00 crosses midnight and holds nothing.
        QCOMPARE(Grid(StoredGrid(rules)), QStringList({"UA1A +..", "UA2A ...", "UA3A ..+"}));
        rules.SetCurMode(0);
        QCOMPARE(Grid(StoredGrid(rules)), QStringList({"UA4A ..+"}));
    }

    void appendedQsosJoinTheGridOtherChangesReadItAgain()
    {
        m_station->LogGolden("cup-cw.golden");
        TRules &rules = m_station->Rules();
        rules.SetCurBand(1);
        TInfoBoard board(Book());
        connect(&Book(), &TLogBook::LogChanged, &board, &TInfoBoard::LogChanged);
        QCOMPARE(Grid(board.PodturGrid(rules)), QStringList({"RA2FA +.", "RA3AB ++", "UA9CDC +."}));
        // A new call, a known call in another tour, one outside every tour, another band.
        Book().Append(Stored("RA1AA", "2025-01-12 05:30:00", 3530, 1));
        Book().Append(Stored("UA9CDC", "2025-01-12 08:59:59", 3531, 1));
        Book().Append(Stored("ZZ9ZZ", "2025-01-12 09:00:00", 3532, 0));
        Book().Append(Stored("A0AA", "2025-01-12 06:00:00", 7030, 1));
        const QStringList expected = {"RA1AA .+", "RA2FA +.", "RA3AB ++", "UA9CDC ++", "ZZ9ZZ .."};
        QCOMPARE(Grid(board.PodturGrid(rules)), expected);
        QCOMPARE(Grid(StoredGrid(rules)), expected);
        // The band changes: the grid of the new band.
        rules.SetCurBand(2);
        QCOMPARE(Grid(board.PodturGrid(rules)), Grid(StoredGrid(rules)));
        QVERIFY(Grid(board.PodturGrid(rules)).contains("A0AA .+"));
        Book().Delete(1);
        rules.SetCurBand(1);
        QCOMPARE(Grid(board.PodturGrid(rules)).at(2), QStringLiteral("RA3AB ++"));
        Book().Delete(7); // RA3AB in the second tour
        QCOMPARE(Grid(board.PodturGrid(rules)).at(2), QStringLiteral("RA3AB +."));
    }

    // Inserts, edits, deletes and appends anywhere in the log, some of them repeats or changing
    // which QSO brings a multiplier: the board that adds what each change brings shows what a
    // board summing the whole log shows, on both pages.
    void followingChangesEqualsSummingTheLog_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("band"); // the current band of the sub-round page
        QTest::newRow("russian cup, 80 m") << "cup-cw.golden" << 1;
        QTest::newRow("russian cup, 40 m") << "cup-cw.golden" << 2;
        QTest::newRow("cq ww") << "cq-ww-cw.golden" << 3;
        QTest::newRow("iaru, bonus") << "iaru-hf.golden" << 3;
    }
    void followingChangesEqualsSummingTheLog()
    {
        QFETCH(QString, golden);
        QFETCH(int, band);
        const QList<TQso> typed = m_station->LogGolden(golden);
        TRules &rules = m_station->Rules();
        rules.SetCurBand(band);
        TInfoBoard board(Book());
        connect(&Book(), &TLogBook::LogChanged, &board, &TInfoBoard::LogChanged);
        // The calls of a view that learns of the grid only by the rows the board tells.
        QStringList told;
        connect(&board, &TInfoBoard::PodturGridReset, &board, [&] {
            told.clear();
            for (const TPodturRow &row : board.KeptPodturGrid()->rows)
                told << row.call;
        });
        connect(&board, &TInfoBoard::PodturRowInserted, &board,
                [&](int row) { told.insert(row, board.KeptPodturGrid()->rows.at(row).call); });
        connect(&board, &TInfoBoard::PodturRowRemoved, &board,
                [&](int row) { told.removeAt(row); });
        QSignalSpy resets(&board, &TInfoBoard::PodturGridReset);
        // The QSOs per band and mode beside the score, following the same changes.
        auto isRepeat = [this](int index) { return Book().IsRepeat(index + 1); };
        TOperatingFigures figures;
        figures.Reset(Book().Qsos(), isRepeat);
        connect(&Book(), &TLogBook::LogChanged, &board,
                [&](const TLogChange &change) { figures.Apply(change, Book().Qsos(), isRepeat); });
        board.ScoreTotals();
        board.PodturGrid(rules);
        QRandomGenerator random(1414);
        for (int step = 0; step < 60; ++step) {
            auto any = [&] { return typed[random.bounded(int(typed.size()))]; };
            TQso q = any();
            q.FREQ = any().FREQ;
            q.DT = WholeSeconds(any().DT + random.bounded(-30, 30) / 1440.0);
            const int guid = 1 + random.bounded(Book().Count());
            switch (random.bounded(4)) {
            case 0:
                Book().Insert(guid, q);
                break;
            case 1:
                Book().Replace(guid, q);
                break;
            case 2:
                if (Book().Count() > 2)
                    Book().Delete(guid);
                break;
            default:
                m_station->Log(q);
                break;
            }
            const QByteArray where = "step " + QByteArray::number(step);
            TInfoBoard summed(Book());
            for (const quint8 formula : {1, 4})
                QVERIFY2(ScoreTable(board.ScoreTotals(), formula) ==
                             ScoreTable(summed.ScoreTotals(), formula),
                         where);
            const TPodturGrid counted = StoredGrid(rules);
            QVERIFY2(board.PodturGrid(rules).rows == counted.rows, where);
            QStringList calls;
            for (const TPodturRow &row : counted.rows)
                calls << row.call;
            QVERIFY2(told == calls, where);
            TOperatingFigures recounted;
            recounted.Reset(Book().Qsos(), isRepeat);
            for (int b = NoBand; b < BandCount; ++b)
                for (int m = 0; m < ModeCount; ++m)
                    QVERIFY2(figures.Count(b, m) == recounted.Count(b, m), where);
            QVERIFY2(figures.OperatingSeconds() == recounted.OperatingSeconds(), where);
        }
        QCOMPARE(resets.size(), 1); // the grid made once, then followed
    }

    void noSubRoundsNoGrid()
    {
        m_station->LogGolden("cq-ww-cw.golden");
        const TPodturGrid grid = PodturGridOf(Book().Qsos(), m_station->Rules());
        QCOMPARE(grid.podturs, 0);
        QVERIFY(grid.rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestInfoBoard)
#include "tst_infoboard.moc"
