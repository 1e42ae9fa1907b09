#include "OperatingFigures.h"

#include <QTest>

namespace {

// A QSO at 2024-11-23 00:00 plus minutes (and seconds), on a band and in a mode.
TQso At(int minutes, int khz = 14020, int mode = 1, int seconds = 0)
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23) + (minutes * 60 + seconds) / 86400.0;
    q.CALS = QStringLiteral("DL1ABC");
    q.FREQ = khz;
    q.MODE = quint8(mode);
    return q;
}

QList<TQso> AtMinutes(const QList<int> &minutes)
{
    QList<TQso> qsos;
    for (int m : minutes)
        qsos << At(m);
    return qsos;
}

} // namespace

class TestOperatingFigures : public QObject
{
    Q_OBJECT

private slots:
    void operatingTime_data()
    {
        QTest::addColumn<QList<int>>("minutes"); // QSO times, in log order
        QTest::addColumn<int>("operating");      // minutes
        QTest::addColumn<int>("breaks");
        QTest::newRow("empty log") << QList<int>{} << 0 << 0;
        QTest::newRow("one QSO") << QList<int>{10} << 0 << 0;
        QTest::newRow("no break") << QList<int>{0, 10, 25, 50} << 50 << 0;
        QTest::newRow("29 minutes is no break") << QList<int>{0, 29} << 29 << 0;
        QTest::newRow("30 minutes is a break") << QList<int>{0, 30} << 0 << 1;
        QTest::newRow("two breaks") << QList<int>{0, 5, 60, 70, 200, 210} << 25 << 2;
        QTest::newRow("log not in time order") << QList<int>{60, 0, 70, 5, 210, 200} << 25 << 2;
        QTest::newRow("two QSOs in one minute") << QList<int>{0, 0, 20} << 20 << 0;
        QTest::newRow("across midnight") << QList<int>{-10, 10} << 20 << 0;
    }

    void operatingTime()
    {
        QFETCH(QList<int>, minutes);
        QFETCH(int, operating);
        QFETCH(int, breaks);
        TOperatingFigures figures;
        figures.Reset(AtMinutes(minutes));
        QCOMPARE(figures.OperatingSeconds(), qint64(operating) * 60);
        QCOMPARE(figures.Breaks(), breaks);
        // Adding one by one counts the same as counting the whole log.
        TOperatingFigures oneByOne;
        for (const TQso &q : AtMinutes(minutes))
            oneByOne.Add(q);
        QCOMPARE(oneByOne.OperatingSeconds(), figures.OperatingSeconds());
        QCOMPARE(oneByOne.Breaks(), figures.Breaks());
    }

    // Every kind of change of the log, against counting the changed log whole.
    void followsChanges()
    {
        QList<TQso> log = AtMinutes({0, 10, 50, 55});
        TOperatingFigures figures;
        figures.Reset(log);
        QCOMPARE(figures.OperatingSeconds(), 15 * 60);
        QCOMPARE(figures.Breaks(), 1);

        auto check = [&](const TLogChange &change) {
            figures.Apply(change, log);
            TOperatingFigures whole;
            whole.Reset(log);
            QCOMPARE(figures.OperatingSeconds(), whole.OperatingSeconds());
            QCOMPARE(figures.Breaks(), whole.Breaks());
            QCOMPARE(figures.Total(), int(log.size()));
        };
        // A QSO inside the break closes it: 10 -> 30 -> 50.
        TLogChange change;
        change.kind = TLogChange::Kind::Inserted;
        change.guid = 3;
        change.after = At(30);
        log.insert(2, change.after);
        check(change);
        QCOMPARE(figures.Breaks(), 0);
        QCOMPARE(figures.OperatingSeconds(), 55 * 60);
        // Its time corrected to the end of the log: the break is back.
        change = {};
        change.kind = TLogChange::Kind::Replaced;
        change.guid = 3;
        change.before = log[2];
        change.after = At(80);
        log[2] = change.after;
        check(change);
        QCOMPARE(figures.Breaks(), 1);
        QCOMPARE(figures.OperatingSeconds(), 40 * 60);
        // Deleted again.
        change = {};
        change.kind = TLogChange::Kind::Deleted;
        change.guid = 3;
        change.before = log.takeAt(2);
        check(change);
        QCOMPARE(figures.OperatingSeconds(), 15 * 60);
        // Appended at the end.
        change = {};
        change.kind = TLogChange::Kind::Appended;
        change.guid = 5;
        change.after = At(75);
        log << change.after;
        check(change);
        QCOMPARE(figures.OperatingSeconds(), 35 * 60);
        // The whole log replaced.
        change = {};
        change.kind = TLogChange::Kind::Reset;
        log = AtMinutes({100, 101});
        check(change);
        QCOMPARE(figures.OperatingSeconds(), 60);
    }

    void qsosPerBandAndMode()
    {
        TOperatingFigures figures;
        figures.Reset({At(0, 14020, 1), At(1, 14200, 0), At(2, 14030, 1), At(3, 3510, 1),
                       At(4, 14080, 3), At(5, 10120, 1)});
        QCOMPARE(figures.Count(3, 1), 2);
        QCOMPARE(figures.Count(3, 0), 1);
        QCOMPARE(figures.Count(3, 3), 1); // RTTY has its own column
        QCOMPARE(figures.Count(1, 1), 1);
        QCOMPARE(figures.Count(NoBand, 1), 1); // 30 m: outside every contest band
        QCOMPARE(figures.Count(0, 1), 0);
        QCOMPARE(figures.Total(), 6);
        figures.Remove(At(2, 14030, 1));
        QCOMPARE(figures.Count(3, 1), 1);
        QCOMPARE(figures.Total(), 5);
    }

    // Repeats take time but count no QSO; a change inside the log may make a repeat count.
    void repeatsLeftOutOfTheCounts()
    {
        QList<TQso> log{At(0), At(1), At(2, 7010)};
        QList<bool> repeats{false, true, false};
        auto isRepeat = [&](int i) { return repeats.at(i); };
        TOperatingFigures figures;
        figures.Reset(log, isRepeat);
        QCOMPARE(figures.Count(3, 1), 1);
        QCOMPARE(figures.Count(2, 1), 1);
        QCOMPARE(figures.Total(), 3);

        TLogChange change;
        change.kind = TLogChange::Kind::Appended;
        change.guid = 4;
        change.after = At(3, 7020);
        change.repeat = true;
        log << change.after;
        repeats << true;
        figures.Apply(change, log, isRepeat);
        QCOMPARE(figures.Count(2, 1), 1);
        QCOMPARE(figures.OperatingSeconds(), 3 * 60);

        // The first QSO deleted: the second is no repeat any more.
        change = {};
        change.kind = TLogChange::Kind::Deleted;
        change.guid = 1;
        change.before = log.takeFirst();
        change.rescored = {1};
        // The QSO that was a repeat and counts now, as the log book names it.
        change.rescoredQsos = {{log.first(), log.first(), true, false}};
        repeats = {false, false, true};
        figures.Apply(change, log, isRepeat);
        QCOMPARE(figures.Count(3, 1), 1);
        QCOMPARE(figures.Count(2, 1), 1);
        QCOMPARE(figures.Total(), 3);
        QCOMPARE(figures.OperatingSeconds(), 2 * 60);
    }

    void text()
    {
        TOperatingFigures figures;
        figures.Reset(AtMinutes({0, 20, 29, 200, 210}));
        QCOMPARE(figures.OperatingText(), QStringLiteral("Время работы: 0 ч 39 мин, перерывов: 1"));
        figures.Reset(AtMinutes({0, 20, 40, 60, 80, 100, 120, 127}));
        QCOMPARE(figures.OperatingText(), QStringLiteral("Время работы: 2 ч 07 мин, перерывов: 0"));
    }
};

QTEST_GUILESS_MAIN(TestOperatingFigures)
#include "tst_operatingfigures.moc"
