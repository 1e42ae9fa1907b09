#include "ConfigStore.h"
#include "Errors.h"
#include "TestStation.h"

#include <QSqlQuery>
#include <QTest>

class TestConfigStore : public QObject
{
    Q_OBJECT

private slots:
    void namesAreCaseInsensitive()
    {
        TTestStation s;
        TConfigStore &c = *s.config;
        QCOMPARE(c.ConfigGet("MyCall"), QStringLiteral("{}"));
        c.ConfigSet("MyCall", "R1ABC");
        QCOMPARE(c.ConfigGet("mycall"), QStringLiteral("R1ABC"));
        QSqlQuery rows = s.database->Exec("SELECT CONFNAME FROM CONFIG WHERE CONFVALUE='R1ABC'");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), QStringLiteral("MYCALL"));
    }

    void settingTwiceUpdatesTheOneRow()
    {
        TTestStation s;
        TConfigStore &c = *s.config;
        c.ConfigSet("NetworkMode", "1");
        const int id = c.ConfigFindId("NETWORKMODE");
        QVERIFY(id > 0);
        c.ConfigSetInt("networkmode", 3);
        QCOMPARE(c.ConfigFindId("NetworkMode"), id);
        QCOMPARE(c.ConfigGetInt("NetworkMode"), 3);
        QSqlQuery count =
            s.database->Exec("SELECT COUNT(*) FROM CONFIG WHERE CONFNAME LIKE 'net%'");
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
    }

    void lastRowWinsWhenANameIsDoubled()
    {
        TTestStation s;
        for (const char *value : {"first", "second"})
            s.database->Exec("INSERT INTO CONFIG (CONFNAME,CONFVALUE) VALUES('MYCALL',:V)",
                             {{"V", value}});
        QCOMPARE(s.config->ConfigGet("MyCall"), QStringLiteral("second"));
        s.config->ConfigSet("MyCall", "third");
        QSqlQuery rows =
            s.database->Exec("SELECT CONFVALUE FROM CONFIG WHERE CONFNAME='MYCALL' ORDER BY ID");
        QStringList values;
        while (rows.next())
            values << rows.value(0).toString();
        QCOMPARE(values, (QStringList{"first", "third"}));
    }

    void integers()
    {
        TTestStation s;
        TConfigStore &c = *s.config;
        QCOMPARE(c.ConfigGetInt("CwSpeedWPM"), 0); // absent
        c.ConfigSetInt("CwSpeedWPM", -25);
        QCOMPARE(c.ConfigGet("CwSpeedWPM"), QStringLiteral("-25"));
        QCOMPARE(c.ConfigGetInt("CwSpeedWPM"), -25);
        c.ConfigSet("CwSpeedWPM", "fast");
        QVERIFY_THROWS_EXCEPTION(TConversionError, c.ConfigGetInt("CwSpeedWPM"));
    }

    void valuesAreStoredAsTheyStand()
    {
        TTestStation s;
        TConfigStore &c = *s.config;
        // Quotes and SQL fragments are data, never statement text.
        const QStringList values{"O'Brien", "x'); DROP TABLE LOG; --", "\"quoted\"", "", "Иванов"};
        for (const QString &value : values) {
            c.ConfigSet("CwMSGbuttonF1", value);
            QCOMPARE(c.ConfigGet("CwMSGbuttonF1"), value);
        }
        c.ConfigSet("name'with\"quotes", "v");
        QCOMPARE(c.ConfigGet("NAME'WITH\"QUOTES"), QStringLiteral("v"));
        QCOMPARE(s.log->QsoCount(), 0);
        QVERIFY(s.database->Exec("SELECT COUNT(*) FROM LOG").next());
    }

    void failedReadsGiveMarkers()
    {
        TTestStation s;
        s.config->ConfigSet("MyCall", "R1ABC");
        s.database->Exec("DROP TABLE CONFIG");
        QCOMPARE(s.config->ConfigGet("MyCall"), QStringLiteral("+++"));
        QCOMPARE(s.config->ConfigFindId("MyCall"), 0);
        QVERIFY_THROWS_EXCEPTION(TConversionError, s.config->ConfigGetInt("MyCall"));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.config->ConfigSet("MyCall", "R1ABD"));
    }
};

QTEST_GUILESS_MAIN(TestConfigStore)
#include "tst_configstore.moc"
