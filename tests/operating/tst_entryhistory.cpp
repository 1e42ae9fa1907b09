#include "CallHistory.h"
#include "ContestStation.h"
#include "QsoClock.h"
#include "QsoEntry.h"

#include <QTest>

namespace {

// Zones in the file differ from the country file's on purpose (DL is zone 14 there), so that
// the test sees which one filled the exchange.
const QByteArray HistoryText = "# last year's log\n"
                               "!!Order!!,Call,Name,CqZone,ITUZone,Exch1,\n"
                               "DL1ABC,HANS,15,28,DARC,\n"
                               "K1ABC,BOB,4,8,,\n"
                               "UA3EA,,16,29,MO,\n"
                               "bad line without a header column,\n";

TEntryTexts Typed(const QString &call, const QString &rxnr = {})
{
    return {call, rxnr, QStringLiteral("599 16")};
}

} // namespace

class TestEntryHistory : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        t.book.Erase();
        QCOMPARE(t.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}),
                 QString());
        history.Parse(HistoryText);
        // The contest file names the column, as the program takes it.
        history.SetExchangeColumn(t.Rules().Contest().HistoryColumn);
        entry.SetCallHistory(&history);
        entry.SetBand(3);
        entry.SetMode(1);
    }

    void contestFileNamesTheColumn()
    {
        QCOMPARE(t.Rules().Contest().HistoryColumn, QStringLiteral("CqZone"));
        QCOMPARE(t.Load("russian.xml", "RDXC", {{"MyCall", "RA3DX"}}), QString());
        QCOMPARE(t.Rules().Contest().HistoryColumn, QStringLiteral("Exch1"));
        QCOMPARE(t.Load("russian.xml", "ONY", {{"MyCall", "RA3DX"}}), QString());
        QCOMPARE(t.Rules().Contest().HistoryColumn, QString());
    }

    void exchangeFilledOnEnter_data()
    {
        QTest::addColumn<QString>("logged"); // "call rxnr mode" logged first, or empty
        QTest::addColumn<int>("mode");       // the mode worked now
        QTest::addColumn<QString>("column"); // the setup's column, or empty: the contest's
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("rxnr");
        QTest::newRow("from the file") << "" << 1 << ""
                                       << "DL1ABC"
                                       << "59915";
        QTest::newRow("report of the mode worked") << "" << 0 << ""
                                                   << "DL1ABC"
                                                   << "5915";
        QTest::newRow("not in the file: the country's zone") << "" << 1 << ""
                                                             << "OK1ABC"
                                                             << "59915";
        QTest::newRow("empty field: the country's zone") << "" << 1 << "Exch1"
                                                         << "K1ABC"
                                                         << "5995";
        QTest::newRow("the setup's column") << "" << 1 << "ITUZone"
                                            << "DL1ABC"
                                            << "59928";
        QTest::newRow("the log's last exchange wins over the file") << "DL1ABC 599 13 1" << 1 << ""
                                                                    << "DL1ABC"
                                                                    << "59913";
        QTest::newRow("the log's exchange with this mode's report") << "DL1ABC 599 13 1" << 0 << ""
                                                                    << "DL1ABC"
                                                                    << "5913";
        QTest::newRow("another call in the log changes nothing") << "DL2XYZ 599 13 1" << 1 << ""
                                                                 << "DL1ABC"
                                                                 << "59915";
    }

    void exchangeFilledOnEnter()
    {
        QFETCH(QString, logged);
        QFETCH(int, mode);
        QFETCH(QString, column);
        QFETCH(QString, call);
        QFETCH(QString, rxnr);
        if (!column.isEmpty())
            history.SetExchangeColumn(column);
        if (!logged.isEmpty()) {
            const QStringList f = logged.split(' ');
            entry.SetMode(f[3].toInt());
            QVERIFY(entry.LogQso({f[0], f[1] + ' ' + f[2], "599 16"}));
        }
        entry.SetMode(mode);
        const std::optional<TCallCheck> check = entry.CheckCall(Typed(call));
        QVERIFY(check);
        QCOMPARE(check->rxnr, rxnr);
    }

    void noHistoryKeepsTheRulesGuess()
    {
        entry.SetCallHistory(nullptr);
        QCOMPARE(entry.CheckCall(Typed("DL1ABC"))->rxnr, QStringLiteral("59914"));
    }

    // While the call is typed, its worth is weighed with the exchange Enter would fill in, until
    // an exchange is typed.
    void worthWhileTyping()
    {
        QVERIFY(entry.LogQso({"OK1ABC", "599 15", "599 16"}));
        // File: zone 15, worked on 20 m; DL is new.
        std::optional<TRules::TQsoWorth> worth = entry.Worth(Typed("DL1ABC", "599"));
        QVERIFY(worth);
        QCOMPARE(WorthText(*worth), QStringLiteral("Новый множитель: страна DL · 1 очко"));
        // The exchange typed counts: zone 14 is new too.
        worth = entry.Worth(Typed("DL1ABC", "59914"));
        QCOMPARE(WorthText(*worth),
                 QStringLiteral("Новый множитель: зона CQ 14, страна DL · 1 очко"));
        QCOMPARE(WorthText(*entry.Worth(Typed("OK1ABC"))),
                 QStringLiteral("Повтор: ничего не даст"));
        QCOMPARE(WorthText(*entry.Worth(Typed("OK2XYZ"))), QStringLiteral("Новая связь: 1 очко"));
        QVERIFY(!entry.Worth(Typed("")));
    }

    void worthText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("points");
        QTest::addColumn<QStringList>("multis");
        QTest::addColumn<QString>("text");
        const int qso = int(TRules::TWorth::NewQso), multi = int(TRules::TWorth::NewMulti);
        QTest::newRow("0") << qso << 0 << QStringList() << "Новая связь: 0 очков";
        QTest::newRow("2") << qso << 2 << QStringList() << "Новая связь: 2 очка";
        QTest::newRow("5") << qso << 5 << QStringList() << "Новая связь: 5 очков";
        QTest::newRow("11") << qso << 11 << QStringList() << "Новая связь: 11 очков";
        QTest::newRow("21") << qso << 21 << QStringList() << "Новая связь: 21 очко";
        QTest::newRow("23") << qso << 23 << QStringList() << "Новая связь: 23 очка";
        QTest::newRow("multi") << multi << 3 << QStringList{"зона CQ 5", "страна K"}
                               << "Новый множитель: зона CQ 5, страна K · 3 очка";
        QTest::newRow("repeat") << int(TRules::TWorth::Repeat) << 0 << QStringList()
                                << "Повтор: ничего не даст";
    }

    void worthText()
    {
        QFETCH(int, kind);
        QFETCH(int, points);
        QFETCH(QStringList, multis);
        QFETCH(QString, text);
        QCOMPARE(WorthText({TRules::TWorth(kind), points, multis}), text);
    }

private:
    TContestStation t;
    QDateTime utc{QDate(2024, 11, 23), QTime(12, 0), Qt::UTC};
    TQsoClock clock{[this] { return utc; }};
    TQsoEntry entry{t.holder, t.book, t.lookup, clock};
    TCallHistory history;
};

QTEST_GUILESS_MAIN(TestEntryHistory)
#include "tst_entryhistory.moc"
