/*
 * Checks the window that shows, per band, which CQ zones and countries are still needed and which
 * spotted calls would bring one. Each test starts from an erased log with CQ-WW-CW loaded, band 3
 * (20M) and CW, and builds a new form over the station's rules, log book, a fixed clock and the
 * ini store. The grid keeps a header row, a row of zone numbers and then one row per band at 2 +
 * band. Spots come from a lambda that reads the spots member. The form counts only while it is
 * shown, and only once the program is idle after the log changes.
 */
#include "ContestStation.h"
#include "IniStore.h"
#include "NeededForm.h"
#include "QsoClock.h"
#include "WidgetChild.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

// Builds a CW QSO (MODE 1) at minute `minute` past 12 on one fixed day. khz is the logged
// frequency and rxnr the received "RST zone", e.g. "599 14" is zone 14. TXNR holds the station's
// own zone 16, matching MyConstanta.
TQso CwQso(const QString &call, int khz, const QString &rxnr, int minute)
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 12, minute);
    q.CALS = call;
    q.FREQ = khz;
    q.MODE = 1;
    q.RXNR = rxnr;
    q.TXNR = QStringLiteral("599 16");
    return q;
}

// The texts of a grid row (2 + band), column by column.
QStringList Row(QTableWidget *grid, int row)
{
    // A missing cell becomes an empty string, so indexes and count("+") still line up with the
    // columns.
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return cells;
}

} // namespace

class TestNeededForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // One ini store serves the whole run; each form built in init reads it and writes to it.
        m_ini = std::make_unique<TIniStore>(t.s.folders.programFolder + "kordvex.ini");
    }

    void init()
    {
        t.book.Erase();
        QCOMPARE(t.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}),
                 QString());
        // Band and mode are set before the form is built, so it starts on 20M CW, as the band
        // label later shows.
        t.Rules().SetCurBand(3);
        t.Rules().SetCurMode(1);
        form = std::make_unique<TNeededForm>(t.holder, t.book, clock, *m_ini);
        // The lambda captures this, so a test that changes spots after init is seen at the next
        // count.
        form->SetSpots([this] { return spots; });
    }

    // The form is destroyed after each test, so init always builds a new one over the freshly
    // loaded rules.
    void cleanup() { form.reset(); }

    void gridFollowsTheLogAndTheBand()
    {
        t.Log(CwQso("DL1ABC", 14010, "599 14", 1));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTableWidget *grid = Child<QTableWidget>(form.get(), "sgNeeded");
        // Zones 1..40, then the countries' count.
        QCOMPARE(grid->columnCount(), 41);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Зоны CQ"));
        QCOMPARE(grid->item(0, 40)->text(), QStringLiteral("Страны"));
        // Row 1 holds the zone numbers; column index is zone minus one, so column 13 is zone 14.
        QCOMPARE(grid->item(1, 13)->text(), QStringLiteral("14"));
        // Row 2 + 3 is 20M. The one zone 14 QSO gives a single "+" at column 13, and column 40
        // counts countries, 1 (DL).
        QStringList row20 = Row(grid, 2 + 3);
        QCOMPARE(row20.count("+"), 1);
        QCOMPARE(row20[13], QStringLiteral("+"));
        QCOMPARE(row20[40], QStringLiteral("1"));
        // The 40M row (2 + 2) stays empty because the QSO was on 14010 kHz.
        QCOMPARE(Row(grid, 2 + 2).count("+"), 0);
        // 40 zones less the one worked on 20M leaves 39 needed.
        QCOMPARE(Child<QLabel>(form.get(), "lbBand")->text(),
                 QStringLiteral("Диапазон 20M · Зоны CQ: нужно 39"));

        // A QSO logged elsewhere shows as soon as the program is idle.
        t.Log(CwQso("K1ABC", 14020, "599 5", 2));
        // QTRY is needed because the recount waits for the program to go idle. K1ABC's zone 5
        // lands in column 4.
        QTRY_COMPARE(Row(grid, 2 + 3)[4], QStringLiteral("+"));
        row20 = Row(grid, 2 + 3);
        QCOMPARE(row20[40], QStringLiteral("2"));
        // A band change (the entry window tells it) moves the count.
        t.Rules().SetCurBand(2);
        // Changing the band in the rules does not by itself redraw the form; Refresh makes it read
        // the band again.
        form->Refresh();
        QCOMPARE(Child<QLabel>(form.get(), "lbBand")->text(),
                 QStringLiteral("Диапазон 40M · Зоны CQ: нужно 40"));
        // The current band's row label is bold and the others are not.
        QVERIFY(grid->item(2 + 2, 0)->font().bold());
        QVERIFY(!grid->item(2 + 3, 0)->font().bold());
    }

    void neededSpotChosenWithEnterOrDoubleClick()
    {
        t.Log(CwQso("DL1ABC", 14010, "599 14", 1));
        // Spot frequencies are in tenths of a kHz: 140250 is 14025.0 kHz on 20M and 70100 is
        // 7010.0 kHz on 40M.
        spots = {{"DL2XYZ", 140250}, {"JA1XYZ", 70100}};
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QListWidget *list = Child<QListWidget>(form.get(), "lbNeededSpots");
        // DL2XYZ brings nothing on 20 m; JA1XYZ a zone and a country on 40 m.
        QCOMPARE(list->count(), 2);
        // Entries are ordered zones first: item 0 is JA1XYZ's zone line and item 1 its country
        // line.
        QVERIFY(list->item(0)->text().contains("JA1XYZ"));
        QVERIFY(list->item(0)->text().contains("Зоны CQ 25"));
        QVERIFY(list->item(1)->text().contains("Страны JA"));
        QSignalSpy chosen(form.get(), &TNeededForm::SpotChosen);
        // Row 1 is the country line; choosing it still sends JA1XYZ with its spot frequency 70100.
        list->setCurrentRow(1);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("JA1XYZ"));
        QCOMPARE(chosen.at(0).at(1).toInt(), 70100);
        const QRect rect = list->visualItemRect(list->item(0));
        // As the mouse does it: a click, then the second click of the double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        // The count goes from 1 to 2 only, so the single click before the double-click chooses
        // nothing.
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("JA1XYZ"));

        // Worked: the spot needs nothing more once the spots are counted again.
        t.Log(CwQso("JA1XYZ", 7010, "599 25", 2));
        QTRY_COMPARE(list->count(), 0);
    }

    // A log received whole (many changes in a row) is counted once, after the last change.
    void manyChangesCountOnce()
    {
        // The form must be shown before logging, since a hidden form counts nothing.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        int counted = 0;
        // Replaces the spot source with one that counts its calls; each recount asks for the spots
        // once.
        form->SetSpots([&] {
            ++counted;
            return spots;
        });
        // Twenty DL QSOs in zone 14, one minute apart.
        for (int i = 0; i < 20; ++i)
            t.Log(CwQso(QStringLiteral("DL%1AA").arg(i), 14010, "599 14", i));
        // Nothing is counted while QSOs are still being logged.
        QCOMPARE(counted, 0);
        QTRY_COMPARE(counted, 1);
        // All twenty are DL, so the 20M country count is 1.
        QCOMPARE(Row(form->Grid(), 2 + 3)[40], QStringLiteral("1"));
    }

    void hiddenCountsNothing()
    {
        t.Log(CwQso("DL1ABC", 14010, "599 14", 1));
        // Hidden, the form has not counted even after a QSO was logged.
        QVERIFY(form->Needed().kinds.isEmpty());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Once shown it has counted two kinds of multiplier.
        QCOMPARE(form->Needed().kinds.size(), 2);
    }

private:
    TContestStation t;
    std::unique_ptr<TIniStore> m_ini;
    // The clock is fixed at 13:00 UTC, so every test sees the same time.
    TQsoClock clock{[] { return QDateTime(QDate(2024, 11, 23), QTime(13, 0), Qt::UTC); }};
    QList<TSpottedCall> spots;
    std::unique_ptr<TNeededForm> form;
};

QTEST_MAIN(TestNeededForm)
#include "tst_neededform.moc"
