// What Enter sends at each step of a QSO, in Run and in S&P, and its settings in the
// configuration.

#include "EnterSends.h"
#include "TestStation.h"

#include <QTest>

class TestEnterSends : public QObject
{
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<bool>("run");
        QTest::addColumn<bool>("inExchangeBox");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("sentCall");
        QTest::addColumn<QList<int>>("messages");

        QTest::newRow("run, no call: CQ") << true << false << "" << false << "" << QList<int>{1};
        QTest::newRow("run, a call: the exchange")
            << true << false << "DL1ABC" << false << "" << QList<int>{2};
        QTest::newRow("run, complete: TU")
            << true << true << "DL1ABC" << true << "DL1ABC" << QList<int>{3};
        QTest::newRow("run, complete, nothing sent before: TU")
            << true << true << "DL1ABC" << true << "" << QList<int>{3};
        QTest::newRow("run, call changed after it went out: the call, TU")
            << true << true << "DL1ABC" << true << "DL1ABD" << QList<int>{5, 3};
        QTest::newRow("run, incomplete: again")
            << true << true << "DL1ABC" << false << "DL1ABD" << QList<int>{7};
        QTest::newRow("run, exchange box without a call: nothing")
            << true << true << "" << true << "" << QList<int>{};
        QTest::newRow("s&p, no call: nothing")
            << false << false << "" << false << "" << QList<int>{};
        QTest::newRow("s&p, a call: my call")
            << false << false << "DL1ABC" << false << "" << QList<int>{4};
        QTest::newRow("s&p, complete: the exchange")
            << false << true << "DL1ABC" << true << "DL1ABD" << QList<int>{2};
        QTest::newRow("s&p, incomplete: again")
            << false << true << "DL1ABC" << false << "" << QList<int>{7};
    }
    void messages()
    {
        QFETCH(bool, run);
        QFETCH(bool, inExchangeBox);
        QFETCH(QString, call);
        QFETCH(bool, complete);
        QFETCH(QString, sentCall);
        QFETCH(QList<int>, messages);
        TEnterSends enter;
        enter.SetRun(run);
        if (!sentCall.isEmpty())
            enter.CallSent(sentCall);
        QCOMPARE(enter.Messages({inExchangeBox, call, complete}), messages);
    }

    // After the QSO nothing has gone out for the next one; the toggle goes back and forth.
    void qsoDoneAndToggle()
    {
        TEnterSends enter;
        QVERIFY(enter.Run());
        enter.CallSent("DL1ABD");
        enter.QsoDone();
        QCOMPARE(enter.Messages({true, "DL1ABC", true}), QList<int>{3});
        enter.ToggleRun();
        QVERIFY(!enter.Run());
        enter.ToggleRun();
        QVERIFY(enter.Run());
    }

    void onByMode_data()
    {
        QTest::addColumn<bool>("onCw");
        QTest::addColumn<bool>("onPhone");
        QTest::addColumn<QList<bool>>("on"); // SSB, CW, FM, RTTY, PSK, AM
        QTest::newRow("defaults") << true << false
                                  << QList<bool>{false, true, false, false, false, false};
        QTest::newRow("phone too")
            << true << true << QList<bool>{true, true, true, false, false, true};
        QTest::newRow("phone only")
            << false << true << QList<bool>{true, false, true, false, false, true};
    }
    void onByMode()
    {
        QFETCH(bool, onCw);
        QFETCH(bool, onPhone);
        QFETCH(QList<bool>, on);
        TEnterSends enter;
        TEnterSendsSettings settings;
        settings.onCw = onCw;
        settings.onPhone = onPhone;
        enter.SetSettings(settings);
        for (int mode = 0; mode < on.size(); ++mode)
            QCOMPARE(enter.On(mode), on[mode]);
        QVERIFY(!enter.On(-1));
        QVERIFY(!enter.On(6));
    }

    void settings()
    {
        TTestStation s;
        QVERIFY(s.opened);
        // Nothing stored: on for CW, off for phone, the usual keys.
        const TEnterSendsSettings defaults = TEnterSendsSettings::Load(*s.config);
        QCOMPARE(defaults, TEnterSendsSettings());
        QVERIFY(defaults.onCw);
        QVERIFY(!defaults.onPhone);
        QCOMPARE((QList<int>{defaults.cq, defaults.exchange, defaults.tu, defaults.myCall,
                             defaults.hisCall, defaults.again}),
                 (QList<int>{1, 2, 3, 4, 5, 7}));

        TEnterSendsSettings changed;
        changed.onCw = false;
        changed.onPhone = true;
        changed.tu = 9;
        changed.again = 6;
        for (const auto &[key, value] : changed.Values())
            s.config->ConfigSet(key, value);
        QCOMPARE(s.config->ConfigGet("EsmCw"), QStringLiteral("0"));
        QCOMPARE(s.config->ConfigGet("EsmSsb"), QStringLiteral("-1"));
        QCOMPARE(s.config->ConfigGet("EsmKeyTu"), QStringLiteral("9"));
        QCOMPARE(TEnterSendsSettings::Load(*s.config), changed);

        // What cannot be a key or a switch keeps the default: Enter still works.
        s.config->ConfigSet("EsmKeyTu", "13");
        s.config->ConfigSet("EsmKeyAgain", "F7");
        s.config->ConfigSet("EsmKeyCq", "0");
        s.config->ConfigSet("EsmCw", "yes");
        const TEnterSendsSettings odd = TEnterSendsSettings::Load(*s.config);
        QCOMPARE(odd.tu, 3);
        QCOMPARE(odd.again, 7);
        QCOMPARE(odd.cq, 1);
        QVERIFY(odd.onCw);
        QVERIFY(odd.onPhone);
    }
};

QTEST_GUILESS_MAIN(TestEnterSends)
#include "tst_entersends.moc"
