#include "ContestStation.h"
#include "LinesText.h"
#include "LogBook.h"
#include "LogStore.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// CQ-WW-CW golden log: the lines as "call:mark" (mark 0: a multiplier, 3: a repeat; the contest has
// no bonus).
const QStringList GoldenLines{"DL1ABC:0", "RA3AB:0",  "UA9CDC:0", "JA1XYZ:0", "OK1ABC:0",
                              "SP5ABC:0", "DL1ABC:3", "DL1ABC:0", "K1ABC:0",  "W1AW:-",
                              "UA6AB:0",  "PY2ABC:0", "ZS6ABC:0"};

} // namespace

class TestLogLines : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;

    TLogBook &Book() { return m_station->book; }

    // Every line shows its QSO of the log as the store has it.
    void CompareWithTheLog(const TLogLines &lines)
    {
        const TLogStore &log = *m_station->s.log;
        QCOMPARE(lines.Count(), log.QsoCount());
        for (int n = 1; n <= lines.Count(); ++n) {
            QCOMPARE(QsoLineMarks(log.SelectQso(n)) + lines.Text(n), log.QsoLogLine(n));
            QCOMPARE(lines.Mark(n), MarkOf(log.SelectQso(n), Book().IsRepeat(n)));
        }
    }

private slots:
    void initTestCase() { m_station = std::make_unique<TContestStation>(); }
    void init() { QCOMPARE(m_station->LogGolden("cq-ww-cw.golden").size(), 13); }

    void marks_data()
    {
        QTest::addColumn<int>("multi");
        QTest::addColumn<int>("bonus");
        QTest::addColumn<TLogMark>("mark");
        QTest::newRow("nothing") << 0 << 0 << TLogMark::None;
        QTest::newRow("multiplier") << 2 << 0 << TLogMark::Multi;
        QTest::newRow("bonus") << 0 << 5 << TLogMark::Bonus;
        QTest::newRow("both") << 1 << 1 << TLogMark::Both;
    }
    void marks()
    {
        QFETCH(int, multi);
        QFETCH(int, bonus);
        QFETCH(TLogMark, mark);
        TQso q;
        q.MULTI = quint16(multi);
        q.BONUS = quint16(bonus);
        QCOMPARE(MarkOf(q), mark);
        // A repeat shows its own mark, whatever a log from before stored for it.
        QCOMPARE(MarkOf(q, true), TLogMark::Repeat);
    }

    void linesAndMarksOfALoadedLog()
    {
        TLogLines lines(Book());
        QSignalSpy reloaded(&lines, &TLogLines::Reloaded);
        lines.LoadLogView();
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(DescribeLines(lines), GoldenLines);
        // The marks live in the gutter, not in the text.
        QCOMPARE(
            lines.Text(1),
            QStringLiteral("2024-11-23 00:00| 14010|  CW|DL1ABC    |  599/16|  599 14|  1|  2"));
        CompareWithTheLog(lines);
        QCOMPARE(lines.Text(0), QString());
        QCOMPARE(lines.Mark(14), TLogMark::None);
    }

    void linesFollowInsertsEditsDeletesAndAppends()
    {
        TLogLines lines(Book());
        lines.LoadLogView();

        // Inserted before line 5: the later lines move down with their marks.
        QSignalSpy inserted(&lines, &TLogLines::LineInserted);
        TQso brazil = Book().Qso(5);
        brazil.CALS = "PY1AA";
        brazil.RXNR = "599 11";
        Book().Insert(5, brazil);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().first().toInt(), 5);
        QCOMPARE(DescribeLines(lines).mid(3, 4),
                 QStringList({"JA1XYZ:0", "PY1AA:0", "OK1ABC:0", "SP5ABC:0"}));
        CompareWithTheLog(lines);

        // Deleting line 3 moves the lines below up by one.
        QSignalSpy removed(&lines, &TLogLines::LineRemoved);
        Book().Delete(3);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().toInt(), 3);
        QCOMPARE(lines.Count(), 13);
        CompareWithTheLog(lines);

        // An edited QSO rewrites its line.
        QSignalSpy changed(&lines, &TLogLines::LineChanged);
        TQso edited = Book().Qso(2);
        edited.CALS = "UA3XYZ";
        Book().Replace(2, edited);
        QVERIFY(changed.contains(QVariantList{2}));
        QCOMPARE(DescribeLines(lines).at(1), QStringLiteral("UA3XYZ:0"));

        // An appended QSO becomes the last line.
        QSignalSpy appended(&lines, &TLogLines::LineAppended);
        TQso last = Book().Qso(13);
        last.CALS = "VK2ABC";
        last.RXNR = "599 30";
        last.DT += 1.0 / 1440;
        m_station->Log(last);
        QCOMPARE(appended.size(), 1);
        QCOMPARE(appended.first().first().toInt(), 14);
        QCOMPARE(DescribeLines(lines).last(), QStringLiteral("VK2ABC:0"));
        CompareWithTheLog(lines);

        // The same station again on the band: a repeat, marked as one.
        last.DT += 1.0 / 1440;
        m_station->Log(last);
        QCOMPARE(DescribeLines(lines).last(), QStringLiteral("VK2ABC:3"));
        CompareWithTheLog(lines);
    }

    void linesOfQsosScoredAgainChange()
    {
        TLogLines lines(Book());
        lines.LoadLogView();
        QSignalSpy changed(&lines, &TLogLines::LineChanged);
        // Without the first DL1ABC on 20m, the repeat at line 7 (now 6) brings zone 14 and DL.
        Book().Delete(1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toInt(), 6);
        QCOMPARE(DescribeLines(lines).mid(4, 2), QStringList({"SP5ABC:0", "DL1ABC:0"}));
        // Its QSO of before again: the line is a repeat once more.
        QCOMPARE(Book().Undo(), QString());
        QCOMPARE(DescribeLines(lines), GoldenLines);
        QCOMPARE(Book().Redo(), QString());
        QVERIFY(lines.Text(6).endsWith(QLatin1String("  1|  2")));
        CompareWithTheLog(lines);
    }

    void wholeLogChangesReloadTheLines()
    {
        TLogLines lines(Book());
        lines.LoadLogView();
        QSignalSpy reloaded(&lines, &TLogLines::Reloaded);
        Book().ReplaceAll({Book().Qso(1), Book().Qso(7)});
        QCOMPARE(reloaded.size(), 1);
        // Scored in their new order: the second DL1ABC on 20m is the repeat.
        QCOMPARE(DescribeLines(lines), QStringList({"DL1ABC:0", "DL1ABC:3"}));
        Book().Erase();
        QCOMPARE(reloaded.size(), 2);
        QCOMPARE(lines.Count(), 0);
    }

    void selectedLineIsKept()
    {
        TLogLines lines(Book());
        QCOMPARE(lines.SelectedLine(), 0);
        QSignalSpy selection(&lines, &TLogLines::SelectionChanged);
        lines.SelectLine(3);
        lines.SelectLine(5);
        QCOMPARE(lines.SelectedLine(), 5);
        QCOMPARE(selection.size(), 2);
        QCOMPARE(selection.last(), QVariantList({3, 5}));
    }
};

QTEST_GUILESS_MAIN(TestLogLines)
#include "tst_loglines.moc"
