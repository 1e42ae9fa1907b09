/*
 * Checks offscreen that the information board reads the shared log only while it is shown. It
 * covers the score and multiplier totals, the QSO rate, the sub-round grid of the Russian Cup, the
 * operating time and the QSOs per band and mode. initTestCase builds one station and one ini
 * store, and every test reuses them. So each test first loads a golden log or erases the book,
 * then builds a fresh board with NewBoard and drives the log through the station or its book.
 * After each change it reads the widgets back through the two helpers.
 */
#include "Bands.h"
#include "BoardForm.h"
#include "ContestStation.h"
#include "InfoBoard.h"
#include "IniStore.h"
#include "LogStore.h"
#include "WidgetChild.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Returns the text of every column of one row of the score grid; each cell must already hold an
// item, or the call on a null item fails.
QStringList ScoreRow(QWidget *board, int row)
{
    auto *grid = Child<QTableWidget>(board, "sgScore");
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << grid->item(row, c)->text();
    return texts;
}

// Flattens the sub-round view's model into one string per row, cells joined by '|'; the header row
// "CALL|1|2" comes back as the first string, so a call's row index is one more than its place in
// the grid.
QStringList PodturRows(QWidget *board)
{
    const QAbstractItemModel *model = Child<QTableView>(board, "sgPodtur")->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

} // namespace

// Tests share m_station across slots, so a test that needs an empty log erases the book itself
// rather than relying on the order of earlier tests.
class TestBoardForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;
    std::unique_ptr<TIniStore> m_ini;

    TLogStore &Log() { return *m_station->s.log; }

    // Each test builds its own board on the shared station's book, holder and prompts, so no board
    // outlives its test.
    std::unique_ptr<TBoardForm> NewBoard()
    {
        return std::make_unique<TBoardForm>(m_station->book, m_station->holder, *m_ini,
                                            m_station->s.prompts);
    }

private slots:
    // Runs once before the first test; the ini file lives in the station's program folder, next to
    // its other files.
    void initTestCase()
    {
        m_station = std::make_unique<TContestStation>();
        m_ini = std::make_unique<TIniStore>(m_station->s.folders.programFolder + "kordvex.ini");
    }

    void scorePageFollowsTheLogWhileShown()
    {
        m_station->LogGolden("cq-ww-cw.golden");
        auto board = NewBoard();
        QCOMPARE(board->windowTitle(), QStringLiteral("Information board"));
        auto *pages = Child<QTabWidget>(board.get(), "pgInfo");
        QCOMPARE(pages->tabText(0), QStringLiteral("Score/Multi"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Repeat/Time"));
        QVERIFY(!pages->isTabVisible(1)); // no sub-rounds in this contest
        // Hidden: nothing is read.
        QCOMPARE(ScoreRow(board.get(), 13), QStringList({"", "", "", ""}));

        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        QCOMPARE(ScoreRow(board.get(), 0), QStringList({"", "QSO", "SCORE", "MULTI"}));
        QCOMPARE(ScoreRow(board.get(), 8), QStringList({"20/CW", "6", "9", "11"}));
        // The repeat of DL1ABC on 20 m counts in neither QSOs nor points.
        QCOMPARE(ScoreRow(board.get(), 13), QStringList({"Всего", "12", "22", "21"}));
        // The total is score times multipliers: 22 x 21 = 462.
        QCOMPARE(ScoreRow(board.get(), 14), QStringList({"Итого", "", "462", ""}));

        // A QSO logged: 40 m gets a new country (JA) and zone 25: 3 points, 2 multipliers.
        TQso q = Log().SelectQso(8);
        q.CALS = "JA1ABC";
        q.RXNR = "59925";
        QCOMPARE(m_station->Log(q).MULTI, quint16(2));
        QCOMPARE(ScoreRow(board.get(), 6), QStringList({"40/CW", "4", "10", "6"}));
        QCOMPARE(ScoreRow(board.get(), 14), QStringList({"Итого", "", "575", ""})); // 25 x 23

        // While hidden the board stands still; shown again it is current.
        board->hide();
        // While the board is hidden, the deletion does not reach the grid, which keeps the values
        // counted after the JA QSO until the next show.
        m_station->book.Delete(14);
        QCOMPARE(ScoreRow(board.get(), 13), QStringList({"Всего", "13", "25", "23"}));
        board->show();
        QCOMPARE(ScoreRow(board.get(), 13), QStringList({"Всего", "12", "22", "21"}));
        // An empty log leaves the score and multiplier cells blank but the total reads 0.
        m_station->book.Erase();
        QCOMPARE(ScoreRow(board.get(), 13), QStringList({"Всего", "0", "", ""}));
        QCOMPARE(ScoreRow(board.get(), 14), QStringList({"Итого", "", "0", ""}));
    }

    // The rate line follows the log at the board's clock.
    void rateLine()
    {
        m_station->book.Erase();
        auto board = NewBoard();
        // The board's clock is pinned to 11:30 so the rate windows do not depend on when the test
        // runs.
        const TDateTime now = EncodeDateTime(2026, 11, 28, 11, 30);
        board->SetClock([now] { return now; });
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        auto *rate = Child<QLabel>(board.get(), "lbRate");
        QCOMPARE(rate->text(), QStringLiteral("Темп: 0/ч за 10 мин, 0/ч за 60 мин, 0 в этом часе"));
        // Offsets are minutes, divided by 1440 to give days: QSOs at 10:50, 11:25 and 11:29. Two
        // fall in the last 10 minutes (2 x 6 = 12/h), three in the last 60 (3/h), and two after
        // 11:00, this hour.
        for (const int minutes : {-40, -5, -1}) {
            TQso q;
            q.DT = now + minutes / 1440.0;
            q.CALS = QStringLiteral("DL%1ABC").arg(-minutes);
            q.FREQ = 14025;
            q.MODE = 1;
            q.RXNR = QStringLiteral("59914");
            m_station->Log(q);
        }
        QCOMPARE(rate->text(),
                 QStringLiteral("Темп: 12/ч за 10 мин, 3/ч за 60 мин, 2 в этом часе"));
        m_station->book.Erase();
    }

    void subRoundPageOfTheRussianCup()
    {
        m_station->LogGolden("cup-cw.golden");
        auto board = NewBoard();
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        auto *pages = Child<QTabWidget>(board.get(), "pgInfo");
        QVERIFY(pages->isTabVisible(1));
        // The board takes its band and mode from the entry window's current ones; band 1 is shown
        // as " 80M".
        m_station->Rules().SetCurBand(1);
        m_station->Rules().SetCurMode(1);
        // Switching to the page computes it at once.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                          pages->tabBar()->tabRect(1).center());
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(Child<QLabel>(board.get(), "lbBand")->text(), QStringLiteral(" 80M"));
        QCOMPARE(Child<QLabel>(board.get(), "lbMode")->text(), QStringLiteral("  CW"));
        QCOMPARE(PodturRows(board.get()),
                 QStringList({"CALL|1|2", "RA2FA|+|", "RA3AB|+|+", "UA9CDC|+|"}));
        auto *grid = Child<QTableView>(board.get(), "sgPodtur");
        QCOMPARE(grid->columnWidth(0), 100);
        QCOMPARE(grid->columnWidth(1), 20);
        const QAbstractItemModel *model = grid->model();
        // Row 2 is RA3AB, worked in both tours, and its second-tour cell carries the grey
        // background, while RA2FA's empty cell (row 1) has no background role at all.
        QCOMPARE(model->index(2, 2).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0x80, 0x80, 0x80));
        QVERIFY(!model->index(1, 2).data(Qt::BackgroundRole).isValid());

        // The entry window's band change, then a QSO in the second tour.
        m_station->Rules().SetCurBand(2);
        // A band change does not notify the board, so RefreshBoard is called to rebuild the grid
        // for the new band.
        board->RefreshBoard();
        QCOMPARE(PodturRows(board.get()).size(), 5);
        TQso q = Log().SelectQso(5);
        q.DT = EncodeDateTime(2025, 1, 12, 6, 0, 0);
        m_station->Log(q);
        QCOMPARE(PodturRows(board.get())[3], QStringLiteral("RA0SA|+|+"));
    }

    // With the sub-round page in front, a change of the log reaches the view as the one row it
    // changes, never as the grid read again; after every change the view shows the grid of the
    // whole log counted afresh.
    void subRoundPageFollowsTheLogRowByRow()
    {
        // The golden QSOs are kept as the pool from which the random steps take their fields.
        const QList<TQso> typed = m_station->LogGolden("cup-cw.golden");
        TRules &rules = m_station->Rules();
        rules.SetCurBand(1);
        rules.SetCurMode(1);
        auto board = NewBoard();
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        Child<QTabWidget>(board.get(), "pgInfo")->setCurrentIndex(1);
        const QAbstractItemModel *model = Child<QTableView>(board.get(), "sgPodtur")->model();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        // Builds the expected rows from a fresh PodturGridOf over the whole book, in the same '|'
        // form as PodturRows, so the view can be checked after each step.
        auto counted = [&] {
            const TPodturGrid grid = PodturGridOf(m_station->book.Qsos(), rules);
            QStringList rows{"CALL|1|2"};
            for (const TPodturRow &row : grid.rows)
                rows << row.call + '|' + (row.Worked(0) ? "+" : "") + '|' +
                            (row.Worked(1) ? "+" : "");
            return rows;
        };
        QCOMPARE(PodturRows(board.get()), counted());
        // A fixed seed makes the 40 steps the same on every run, so the step number printed on
        // failure can be reproduced.
        QRandomGenerator random(2718);
        for (int step = 0; step < 40; ++step) {
            // Each new QSO takes its call, band and time from possibly different typed QSOs. Its
            // time moves between -40 and +39 minutes and is rounded to whole seconds. One step in
            // three replaces the call with RN0A to RN4A so that calls repeat.
            auto any = [&] { return typed[random.bounded(int(typed.size()))]; };
            TQso q = any();
            q.FREQ = any().FREQ;
            q.DT = WholeSeconds(any().DT + random.bounded(-40, 40) / 1440.0);
            if (random.bounded(3) == 0)
                q.CALS = QStringLiteral("RN%1A").arg(random.bounded(5));
            TLogBook &book = m_station->book;
            // Guids run from 1 to the book's count, so every insert, replace or delete hits an
            // existing QSO.
            const int guid = 1 + random.bounded(book.Count());
            switch (random.bounded(4)) {
            case 0:
                book.Insert(guid, q);
                break;
            case 1:
                book.Replace(guid, q);
                break;
            case 2:
                // At most two QSOs are left undeleted, so the book never runs empty and the next
                // bounded(Count) stays above zero.
                if (book.Count() > 2)
                    book.Delete(guid);
                break;
            default:
                m_station->Log(q);
                break;
            }
            QVERIFY2(PodturRows(board.get()) == counted(), qPrintable(QString::number(step)));
        }
        QCOMPARE(resets.size(), 0);
        QVERIFY(!inserted.isEmpty());
        QVERIFY(!removed.isEmpty());
        for (const QSignalSpy *spy : {&inserted, &removed})
            for (const QList<QVariant> &rows : *spy)
                QCOMPARE(rows.at(1).toInt(), rows.at(2).toInt()); // one row each time
    }

    // The operating time and the QSOs per band and mode follow the log, repeats left out of the
    // counts.
    void operatingTimeAndQsosPerBandAndMode()
    {
        m_station->book.Erase();
        // Loading the CQ WW rules also resets the station's rules after the Russian Cup tests.
        m_station->Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}});
        auto qso = [](const QString &call, int khz, int mode, int minute) {
            TQso q;
            q.DT = EncodeDateTime(2024, 11, 23, 12, 0) + minute / 1440.0;
            q.CALS = call;
            q.FREQ = khz;
            q.MODE = quint8(mode);
            q.RXNR = mode == 1 ? QStringLiteral("599 14") : QStringLiteral("59 14");
            return q;
        };
        m_station->Log(qso("DL1ABC", 14010, 1, 0));
        m_station->Log(qso("DL2ABC", 14020, 1, 10));
        m_station->Log(qso("DL1ABC", 14030, 1, 12)); // a repeat
        m_station->Log(qso("DL3ABC", 7010, 1, 20));
        auto board = NewBoard();
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        auto *label = Child<QLabel>(board.get(), "lbOperTime");
        // QSOs at minutes 0, 10, 12 and 20 give 20 minutes of operating from the first to the
        // last.
        QCOMPARE(label->text(), QStringLiteral("Время работы: 0 ч 20 мин, перерывов: 0"));
        auto *table = Child<QTableWidget>(board.get(), "sgBandMode");
        auto *pages = Child<QTabWidget>(board.get(), "pgInfo");
        QCOMPARE(pages->tabText(2), QStringLiteral("QSO по диапазонам"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("CW"));
        QCOMPARE(table->verticalHeaderItem(3)->text(), QStringLiteral("20M"));
        QCOMPARE(table->item(3, 1)->text(), QStringLiteral("2"));
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("1"));
        // Row BandCount + 1 and column ModeCount hold the grand total: 2 on 20 m plus 1 on 40 m,
        // the repeat left out.
        QCOMPARE(table->item(BandCount + 1, ModeCount)->text(), QStringLiteral("3"));

        // An hour later: a break.
        m_station->Log(qso("DL4ABC", 14040, 1, 80));
        // The 60-minute gap after minute 20 counts as a break, and the operating time stays at 20
        // minutes, so the lone QSO adds nothing to it.
        QCOMPARE(label->text(), QStringLiteral("Время работы: 0 ч 20 мин, перерывов: 1"));
        QCOMPARE(table->item(3, 1)->text(), QStringLiteral("3"));
        QCOMPARE(table->item(3, ModeCount)->text(), QStringLiteral("3"));
        // The SSB column of 20 m stays blank rather than showing 0.
        QCOMPARE(table->item(3, 0)->text(), QString());
        // The first QSO deleted: the repeat counts now.
        m_station->book.Delete(1);
        // With DL1ABC at minute 0 gone, its minute-12 QSO is no longer a repeat, so 20 m still
        // counts 3. The span now runs from minute 10 to minute 20.
        QCOMPARE(table->item(3, 1)->text(), QStringLiteral("3"));
        QCOMPARE(label->text(), QStringLiteral("Время работы: 0 ч 10 мин, перерывов: 1"));
    }
};

// Creates the application and runs the private slots in declaration order, initTestCase first.
QTEST_MAIN(TestBoardForm)
#include "tst_boardform.moc"
