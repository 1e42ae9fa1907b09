#include "LinesText.h"
#include "LogStore.h"
#include "TestStation.h"

#include <QSignalSpy>
#include <QTest>

namespace {

TQso Qso(const QString &call, int minute, int multi, int bonus)
{
    TQso q = MakeQso(call, minute);
    q.SCORE = 1;
    q.MULTI = quint16(multi);
    q.BONUS = quint16(bonus);
    return q;
}

} // namespace

class TestLogLines : public QObject
{
    Q_OBJECT

private slots:
    void linesAndMarksOfALoadedLog()
    {
        TTestStation s;
        s.log->InsertQso(LastGuid, Qso("UA3ABC", 0, 1, 0));
        s.log->InsertQso(LastGuid, Qso("DL1ABC", 1, 0, 0));
        s.log->InsertQso(LastGuid, Qso("K1ABC", 2, 0, 1));
        s.log->InsertQso(LastGuid, Qso("JA1XYZ", 3, 1, 1));
        TLogLines lines(*s.log);
        QSignalSpy reloaded(&lines, &TLogLines::Reloaded);
        lines.LoadLogView();
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(DescribeLines(lines),
                 QStringList({"UA3ABC:0", "DL1ABC:-", "K1ABC:1", "JA1XYZ:2"}));
        // The marks live in the gutter, not in the text.
        QCOMPARE(
            lines.Text(1),
            QStringLiteral("2016-08-20 08:30| 14050|  CW|UA3ABC    |  599001|  599002|  1|  1"));
        QCOMPARE(lines.Text(4).right(7), QStringLiteral("  1|  2"));
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(QsoLineMarks(s.log->SelectQso(n)) + lines.Text(n), s.log->QsoLogLine(n));
        QCOMPARE(lines.Text(0), QString());
        QCOMPARE(lines.Mark(5), TLogMark::None);
    }

    void marksMoveWithInsertedAndDeletedLines()
    {
        TTestStation s;
        for (int i = 0; i < 10; ++i)
            s.log->InsertQso(LastGuid, Qso(QStringLiteral("Q%1AA").arg(i + 1), i, i % 3 == 0, 0));
        TLogLines lines(*s.log);
        lines.LoadLogView();
        QCOMPARE(DescribeLines(lines).mid(3, 3), QStringList({"Q4AA:0", "Q5AA:-", "Q6AA:-"}));

        // A QSO inserted before line 5: former lines 5 and later move down with their marks.
        QSignalSpy inserted(&lines, &TLogLines::LineInserted);
        s.log->InsertQso(5, Qso("NEW", 4, 0, 1));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().first().toInt(), 5);
        QCOMPARE(lines.Count(), 11);
        QCOMPARE(DescribeLines(lines).mid(3, 5),
                 QStringList({"Q4AA:0", "NEW:1", "Q5AA:-", "Q6AA:-", "Q7AA:0"}));

        // Deleting line 3 moves the lines below up by one.
        QSignalSpy removed(&lines, &TLogLines::LineRemoved);
        s.log->DeleteQso(3);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(DescribeLines(lines),
                 QStringList({"Q1AA:0", "Q2AA:-", "Q4AA:0", "NEW:1", "Q5AA:-", "Q6AA:-", "Q7AA:0",
                              "Q8AA:-", "Q9AA:-", "Q10AA:0"}));

        // A replaced QSO rewrites its line and mark.
        QSignalSpy changed(&lines, &TLogLines::LineChanged);
        s.log->ReplaceQso(2, Qso("Q2AA", 1, 1, 1));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(DescribeLines(lines).at(1), QStringLiteral("Q2AA:2"));

        // An appended QSO becomes the last line.
        QSignalSpy appended(&lines, &TLogLines::LineAppended);
        s.log->InsertQso(LastGuid, Qso("LAST", 20, 1, 0));
        QCOMPARE(appended.size(), 1);
        QCOMPARE(appended.first().first().toInt(), 11);
        QCOMPARE(DescribeLines(lines).last(), QStringLiteral("LAST:0"));
        QCOMPARE(lines.Text(11), s.log->QsoLogLine(11).mid(1));
    }

    void wholeLogChangesReloadTheLines()
    {
        TTestStation s;
        s.log->InsertQso(LastGuid, Qso("UA3ABC", 0, 1, 0));
        TLogLines lines(*s.log);
        lines.LoadLogView();
        QSignalSpy reloaded(&lines, &TLogLines::Reloaded);
        s.log->ReplaceLog({Qso("DL1ABC", 0, 0, 0), Qso("K1ABC", 1, 0, 1)});
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(DescribeLines(lines), QStringList({"DL1ABC:-", "K1ABC:1"}));
        s.log->EraseLog();
        QCOMPARE(reloaded.size(), 2);
        QCOMPARE(lines.Count(), 0);
    }

    void linesOutOfStepAreReadAgain()
    {
        // Lines created before QSOs reached the log have nothing to insert into; they read the
        // whole log instead of showing a wrong line.
        TTestStation s;
        TLogLines lines(*s.log);
        s.log->blockSignals(true);
        s.log->InsertQso(LastGuid, Qso("UA3ABC", 0, 0, 0));
        s.log->blockSignals(false);
        QSignalSpy reloaded(&lines, &TLogLines::Reloaded);
        s.log->InsertQso(LastGuid, Qso("DL1ABC", 1, 1, 0));
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(DescribeLines(lines), QStringList({"UA3ABC:-", "DL1ABC:0"}));
    }

    void selectedLineIsKept()
    {
        TTestStation s;
        TLogLines lines(*s.log);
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
