#include "OperatorRegister.h"
#include "TestStation.h"

#include <QTest>

namespace {

TOperator Ivanov()
{
    TOperator op;
    op.CALS = "R1ABC";
    op.FAM = "Ivanov";
    op.NAME = "Ivan";
    op.OTCH = "Petrovich";
    op.YEAR = 1970;
    op.SPORT = 4;
    op.CAT = 2;
    return op;
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT

private slots:
    void saveReplacesOrAdds()
    {
        TTestStation s;
        TOperatorRegister reg(*s.database);
        QCOMPARE(reg.FindOperatorId("R1ABC"), quint16(0));
        reg.SaveOperator(Ivanov());
        const quint16 id = reg.FindOperatorId("R1ABC");
        QVERIFY(id != 0);
        TOperator changed = Ivanov();
        changed.FAM = "Petrov";
        reg.SaveOperator(changed);
        QCOMPARE(reg.FindOperatorId("R1ABC"), id);
        TOperator loaded;
        QCOMPARE(reg.LoadOperator(" R1ABC ", loaded), 1);
        QCOMPARE(loaded, changed);
        TOperator other = Ivanov();
        other.CALS = "UA9XYZ";
        reg.SaveOperator(other);
        QStringList list;
        QCOMPARE(reg.ListOperators(list), 2);
    }

    void zeroesAndQuotesRoundTrip()
    {
        TTestStation s;
        TOperatorRegister reg(*s.database);
        TOperator op;
        op.CALS = "O'NEIL";
        op.FAM = "O'Neil";
        reg.SaveOperator(op);
        reg.SaveOperator(op); // found by its call: still one row
        QStringList list;
        QCOMPARE(reg.ListOperators(list), 1);
        TOperator loaded = Ivanov();
        QCOMPARE(reg.LoadOperator("O'NEIL", loaded), 1);
        QCOMPARE(loaded, op);
        QCOMPARE(loaded.YEAR, quint16(0));
        QCOMPARE(loaded.SPORT, quint8(0));
        QCOMPARE(loaded.CAT, quint8(0));
        QCOMPARE(reg.LoadOperator("NOBODY", loaded), 0);
    }

    void listLines_data()
    {
        QTest::addColumn<QString>("fam");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("otch");
        QTest::addColumn<QString>("line");
        QTest::newRow("full") << "Ivanov"
                              << "Ivan"
                              << "Petrovich"
                              << "R1ABC,[Ivanov I.P]";
        QTest::newRow("family only") << "Ivanov"
                                     << ""
                                     << ""
                                     << "R1ABC,[Ivanov ]";
        QTest::newRow("cyrillic initials") << "Иванов"
                                           << "Иван"
                                           << "Петрович"
                                           << "R1ABC,[Иванов И.П]";
        QTest::newRow("no first name") << "Ivanov"
                                       << ""
                                       << "Petrovich"
                                       << "R1ABC,[Ivanov P]";
    }
    void listLines()
    {
        QFETCH(QString, fam);
        QFETCH(QString, name);
        QFETCH(QString, otch);
        QFETCH(QString, line);
        TTestStation s;
        TOperatorRegister reg(*s.database);
        QStringList list{"stale line"};
        QCOMPARE(reg.ListOperators(list), 0);
        QVERIFY(list.isEmpty());
        TOperator op = Ivanov();
        op.FAM = fam;
        op.NAME = name;
        op.OTCH = otch;
        reg.SaveOperator(op);
        QCOMPARE(reg.ListOperators(list), 1);
        QCOMPARE(list, QStringList{line});
    }

    void lists()
    {
        QCOMPARE(SportRanks().size(), 7);
        QCOMPARE(SportRanks().last(), QStringLiteral("МСМК "));
        QCOMPARE(StationCategories(), (QStringList{"наблюдатель", "4 категория", "3 категория",
                                                   "2 категория", "1 категория"}));
    }
};

QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
