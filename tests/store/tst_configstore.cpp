/*
 * Tests the configuration store, in which each setting is a row of the CONFIG table holding a name
 * and a text value. Names are stored in upper case and matched without regard to case. A read
 * takes the last row of a name, and a write updates that same row. A value that is absent, a
 * stored empty text and a table that cannot be read each give a different result: no value, an
 * empty value, or a TStoreError.
 */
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
        // Each test builds its own station, so rows written here never reach another test.
        TTestStation s;
        TConfigStore &c = *s.config;
        QCOMPARE(c.ConfigGet("MyCall"), std::nullopt);
        c.ConfigSet("MyCall", "R1ABC");
        QCOMPARE(c.ConfigGet("mycall"), QStringLiteral("R1ABC"));
        QSqlQuery rows = s.database->Exec("SELECT CONFNAME FROM CONFIG WHERE CONFVALUE='R1ABC'");
        QVERIFY(rows.next());
        // The name was written as MyCall but is stored in upper case, which is why reads with any
        // spelling find it.
        QCOMPARE(rows.value(0).toString(), QStringLiteral("MYCALL"));
    }

    void settingTwiceUpdatesTheOneRow()
    {
        TTestStation s;
        TConfigStore &c = *s.config;
        c.ConfigSet("NetworkMode", "1");
        const std::optional<int> id = c.ConfigFindId("NETWORKMODE");
        QVERIFY(id && *id > 0);
        c.ConfigSetInt("networkmode", 3);
        // A second write under a different spelling updates the row it found and keeps the same
        // id.
        QCOMPARE(c.ConfigFindId("NetworkMode"), id);
        QCOMPARE(c.ConfigGetInt("NetworkMode"), 3);
        QSqlQuery count =
            s.database->Exec("SELECT COUNT(*) FROM CONFIG WHERE CONFNAME LIKE 'net%'");
        QVERIFY(count.next());
        // Exactly one row, so the second write added no duplicate.
        QCOMPARE(count.value(0).toInt(), 1);
    }

    void lastRowWinsWhenANameIsDoubled()
    {
        TTestStation s;
        // Two rows with the same name are inserted straight into the table, going around
        // ConfigSet.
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
        // Writing changes only the last of the doubled rows; "first" is left untouched.
        QCOMPARE(values, (QStringList{"first", "third"}));
    }

    void integers()
    {
        TTestStation s;
        TConfigStore &c = *s.config;
        // An absent setting reads as 0 rather than throwing.
        QCOMPARE(c.ConfigGetInt("CwSpeedWPM"), 0); // absent
        c.ConfigSetInt("CwSpeedWPM", -25);
        QCOMPARE(c.ConfigGet("CwSpeedWPM"), QStringLiteral("-25"));
        QCOMPARE(c.ConfigGetInt("CwSpeedWPM"), -25);
        c.ConfigSet("CwSpeedWPM", "fast");
        // A stored text that is not a number throws TConversionError, a different error from a
        // failed read.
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
        // The LOG table still exists and can be counted, so none of the stored values was run as
        // SQL.
        QCOMPARE(s.log->QsoCount(), 0);
        QVERIFY(s.database->Exec("SELECT COUNT(*) FROM LOG").next());
    }

    void failedReadsThrow()
    {
        TTestStation s;
        s.config->ConfigSet("MyCall", "R1ABC");
        s.database->Exec("DROP TABLE CONFIG");
        // Once the table is gone, every read and the write throw TStoreError instead of returning
        // a default.
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.config->ConfigGet("MyCall"));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.config->ConfigText("MyCall"));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.config->ConfigFindId("MyCall"));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.config->ConfigGetInt("MyCall"));
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.config->ConfigSet("MyCall", "R1ABD"));
    }

    // What a reader gets for a setting: its value, none when it has no row (or holds the marker
    // that earlier versions wrote back for an absent one), and an error when it cannot be read;
    // a stored empty text is a value.
    void absentAndUnreadableAreToldApart_data()
    {
        QTest::addColumn<QString>("rows"); // values stored under the name, "|" between rows
        QTest::addColumn<bool>("broken");  // the table cannot be read
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        QTest::newRow("no row") << "" << false << false << "";
        QTest::newRow("a value") << "R1ABC" << false << true << "R1ABC";
        QTest::newRow("an empty value") << "|" << false << true << "";
        QTest::newRow("the old absent marker") << "{}" << false << false << "";
        QTest::newRow("the last row wins") << "R1ABC|{}" << false << false << "";
        QTest::newRow("a broken table") << "R1ABC" << true << false << "";
    }
    void absentAndUnreadableAreToldApart()
    {
        QFETCH(QString, rows);
        QFETCH(bool, broken);
        QFETCH(bool, present);
        QFETCH(QString, value);
        TTestStation s;
        const QStringList values =
            rows == "|" ? QStringList{""} : rows.split('|', Qt::SkipEmptyParts);
        for (const QString &v : values)
            s.database->Exec("INSERT INTO CONFIG (CONFNAME,CONFVALUE) VALUES('MYCALL',:V)",
                             {{"V", v}});
        if (broken) {
            // Renaming the table makes it unreadable while its rows stay.
            s.database->Exec("ALTER TABLE CONFIG RENAME TO CONFIG_ASIDE");
            QVERIFY_THROWS_EXCEPTION(TStoreError, s.config->ConfigGet("MyCall"));
            QVERIFY_THROWS_EXCEPTION(TStoreError, s.config->ConfigText("MyCall"));
            return;
        }
        const std::optional<QString> got = s.config->ConfigGet("MyCall");
        QCOMPARE(got.has_value(), present);
        QCOMPARE(got.value_or("none"), present ? value : QStringLiteral("none"));
        // ConfigText gives an empty text when the setting is absent, so it cannot tell absent from
        // empty; ConfigGet can.
        QCOMPARE(s.config->ConfigText("MyCall"), value);
    }
};

QTEST_GUILESS_MAIN(TestConfigStore)
#include "tst_configstore.moc"
