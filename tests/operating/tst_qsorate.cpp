// The rate of a log at a given moment: the last 10 and 60 minutes as QSOs per hour and the clock
// hour under way, on a log whose QSOs are stamped at known minutes; and the running counter that
// keeps it as the log changes.

#include "QsoRate.h"

#include <QTest>
#include <utility>

namespace {

// QSOs at these minutes after 2026-11-28 11:00:00 (negative: before).
QList<TQso> LogAt(const QList<int> &minutes)
{
    QList<TQso> qsos;
    for (const int m : minutes) {
        TQso q;
        q.DT = EncodeDateTime(2026, 11, 28, 11, 0) + m / 1440.0;
        q.CALS = QStringLiteral("UA%1AA").arg(qsos.size());
        qsos << q;
    }
    return qsos;
}

TDateTime Minute(int minute)
{
    return EncodeDateTime(2026, 11, 28, 11, 0) + minute / 1440.0;
}

TLogChange Change(TLogChange::Kind kind, const TQso &before, const TQso &after)
{
    TLogChange change;
    change.kind = kind;
    change.before = before;
    change.after = after;
    return change;
}

} // namespace
Q_DECLARE_METATYPE(TLogChange::Kind)

class TestQsoRate : public QObject
{
    Q_OBJECT

private slots:
    void rate_data()
    {
        QTest::addColumn<QList<int>>("minutes");
        QTest::addColumn<int>("nowMinute");
        QTest::addColumn<int>("last10");
        QTest::addColumn<int>("last60");
        QTest::addColumn<int>("thisHour");
        QTest::newRow("empty log") << QList<int>{} << 30 << 0 << 0 << 0;
        QTest::newRow("three in the last ten minutes")
            << QList<int>{-50, -10, 21, 25, 29} << 30 << 18 << 4 << 3;
        // A QSO exactly 10 (60) minutes old has left that window; one at hh:00 is in the hour.
        QTest::newRow("edges") << QList<int>{-30, 0, 20} << 30 << 0 << 2 << 2;
        QTest::newRow("a new hour has begun") << QList<int>{-5, -3, 1} << 2 << 18 << 3 << 1;
        QTest::newRow("typed ahead of the clock") << QList<int>{15, 40} << 20 << 6 << 1 << 1;
        QTest::newRow("out of order") << QList<int>{29, -70, 28} << 30 << 12 << 2 << 2;
    }

    void rate()
    {
        QFETCH(QList<int>, minutes);
        QFETCH(int, nowMinute);
        QFETCH(int, last10);
        QFETCH(int, last60);
        QFETCH(int, thisHour);
        const TDateTime now = EncodeDateTime(2026, 11, 28, 11, 0) + nowMinute / 1440.0;
        const TQsoRate rate = QsoRateAt(LogAt(minutes), now);
        QCOMPARE(rate.last10PerHour, last10);
        QCOMPARE(rate.last60PerHour, last60);
        QCOMPARE(rate.thisHour, thisHour);
        // The running counter, taken whole or grown QSO by QSO, says the same.
        TQsoRateCounter whole, grown;
        whole.Reset(LogAt(minutes));
        for (const TQso &q : LogAt(minutes))
            QVERIFY(grown.Follow(Change(TLogChange::Kind::Appended, {}, q)));
        QCOMPARE(whole.At(now), rate);
        QCOMPARE(grown.At(now), rate);
    }

    // Every kind of change moves the counter as the log moves: at each moment around the
    // windows' edges it answers as a pass over the changed log would.
    void counterFollowsEveryChange_data()
    {
        QTest::addColumn<TLogChange::Kind>("kind");
        QTest::addColumn<int>("guid");   // the QSO changed (1-based), or where one is inserted
        QTest::addColumn<int>("minute"); // the new QSO's minute
        using Kind = TLogChange::Kind;
        QTest::newRow("appended now") << Kind::Appended << 0 << 30;
        QTest::newRow("appended exactly ten minutes back") << Kind::Appended << 0 << 20;
        QTest::newRow("inserted at the start of the hour") << Kind::Inserted << 1 << 0;
        QTest::newRow("inserted exactly an hour back") << Kind::Inserted << 2 << -30;
        QTest::newRow("replaced into the last ten minutes") << Kind::Replaced << 1 << 25;
        QTest::newRow("replaced out of the hour") << Kind::Replaced << 5 << -61;
        QTest::newRow("replaced ahead of the clock") << Kind::Replaced << 3 << 45;
        QTest::newRow("deleted the newest") << Kind::Deleted << 7 << 0;
        QTest::newRow("deleted the oldest") << Kind::Deleted << 1 << 0;
        QTest::newRow("deleted one of two at the same time") << Kind::Deleted << 5 << 0;
    }
    void counterFollowsEveryChange()
    {
        QFETCH(TLogChange::Kind, kind);
        QFETCH(int, guid);
        QFETCH(int, minute);
        QList<TQso> log = LogAt({-60, -50, -10, 0, 20, 20, 29});
        TQsoRateCounter counter;
        counter.Reset(log);
        const TQso q = LogAt({minute}).first();
        using Kind = TLogChange::Kind;
        TQso before;
        if (kind == Kind::Appended)
            log.append(q);
        else if (kind == Kind::Inserted)
            log.insert(guid - 1, q);
        else if (kind == Kind::Replaced)
            before = std::exchange(log[guid - 1], q);
        else
            before = log.takeAt(guid - 1);
        QVERIFY(counter.Follow(Change(kind, before, q)));
        QCOMPARE(counter.Count(), log.size());
        for (const int now : {-1, 0, 19, 20, 21, 29, 30, 31, 59, 60, 61, 80, 90})
            QCOMPARE(counter.At(Minute(now)), QsoRateAt(log, Minute(now)));
        // A change of the whole log is no change the counter can follow.
        QVERIFY(!counter.Follow(TLogChange{}));
    }

    void text()
    {
        QCOMPARE(QsoRateText({42, 35, 28}),
                 QStringLiteral("Темп: 42/ч за 10 мин, 35/ч за 60 мин, 28 в этом часе"));
    }
};

QTEST_GUILESS_MAIN(TestQsoRate)
#include "tst_qsorate.moc"
