// The rate of a log at a given moment: the last 10 and 60 minutes as QSOs per hour and the clock
// hour under way, on a log whose QSOs are stamped at known minutes.

#include "QsoRate.h"

#include <QTest>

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

} // namespace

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
    }

    void text()
    {
        QCOMPARE(QsoRateText({42, 35, 28}),
                 QStringLiteral("Темп: 42/ч за 10 мин, 35/ч за 60 мин, 28 в этом часе"));
    }
};

QTEST_GUILESS_MAIN(TestQsoRate)
#include "tst_qsorate.moc"
