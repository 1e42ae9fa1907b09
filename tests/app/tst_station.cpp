#include "BoardForm.h"
#include "ClusterForm.h"
#include "ConfigStore.h"
#include "CwGenForm.h"
#include "CwMessages.h"
#include "LogLines.h"
#include "LogQsoForm.h"
#include "LogStore.h"
#include "MainForm.h"
#include "MariaDbServer.h"
#include "NeededForm.h"
#include "NetProtocol.h"
#include "Network.h"
#include "NewQsoForm.h"
#include "ProgramFolder.h"
#include "RadioResponder.h"
#include "ReferenceFiles.h"
#include "ScoreFeed.h"
#include "ScpForm.h"
#include "ScriptedPrompts.h"
#include "SqlFollow.h"
#include "Station.h"

#include "TestStation.h"
#include <QCheckBox>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using Settings = QList<std::pair<QString, QString>>;

// A CQ WW CW station that keeps its log on the test's MariaDB server.
Settings SqlServerSettings(quint16 port, const QString &call)
{
    return {{"MyFileContest", "cq.xml"},
            {"MyContest", "CQ-WW-CW"},
            {"MyCall", call},
            {"MyConstanta", "16"},
            {"NetworkMode", "3"},
            {"NetworkIpSrv", QStringLiteral("127.0.0.1:%1").arg(port)},
            {"NetworkUser", TMariaDbServer::User},
            {"NetworkPass", TMariaDbServer::Password}};
}

} // namespace

class TestStation : public QObject
{
    Q_OBJECT

private slots:
    void configuredContestIsLoadedAtStart()
    {
        TProgramFolder home;
        home.Configure({{"MyFileContest", "russian.xml"},
                        {"MyContest", "CHAMP-CW"},
                        {"MyCall", "R1ABC"},
                        {"MyContestName", "Чемпионат России"}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        QVERIFY(prompts.Texts().isEmpty());
        // The first start filled the country tables from the real country file.
        QSqlQuery entities = station.Database().Exec(
            "SELECT (SELECT COUNT(*) FROM DXCC), (SELECT COUNT(*) FROM PREF), "
            "(SELECT COUNT(*) FROM CTY_RUS)");
        QVERIFY(entities.next());
        QVERIFY2(entities.value(0).toInt() > 330 && entities.value(0).toInt() < 360,
                 qPrintable(entities.value(0).toString()));
        QVERIFY(entities.value(1).toInt() > 10000);
        QCOMPARE(entities.value(2).toInt(), 83);
        QCOMPARE(station.Lookup().LookupCountry("UA9AA").Prefix, QStringLiteral("UA9"));
        const TRules &rules = station.Rules().Rules();
        QCOMPARE(rules.MyCall(), QStringLiteral("R1ABC"));
        QCOMPARE(rules.ContestName(), QStringLiteral("Чемпионат России"));
        const TReportContext context = station.ReportContext();
        QVERIFY(context.ermakReport); // the championship asks for the personal-data report
        QCOMPARE(context.Title(), QStringLiteral("R1ABC :: Чемпионат России"));
        QCOMPARE(context.configuredCall, QStringLiteral("R1ABC"));
    }

    void newContestFromTheFileMenu()
    {
        TProgramFolder home;
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        QAction *item = station.MainForm().FileMenu()->actions().at(0);
        QCOMPARE(item->objectName(), QStringLiteral("MenuNewContest"));
        QVERIFY(item->isEnabled());
        item->trigger();
        QWidget *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "SelContForm" && w->isVisible())
                dialog = w;
        QVERIFY(dialog);
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The road of one QSO: typed in the entry window, stored, shown in the log view and counted on
    // the board.
    void oneQsoFromTheKeyboardToTheBoard()
    {
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "R1ABC"},
                        {"MyConstanta", "16"}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        QVERIFY(station.NewQsoForm() && station.LogForm() && station.BoardForm());
        QVERIFY(!station.BoardForm()->isVisible());
        QTest::mouseClick(station.MainForm().findChild<QToolButton *>("sbBoard"), Qt::LeftButton);
        QVERIFY(station.BoardForm()->isVisible());

        auto *call = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
        auto *rx = station.NewQsoForm()->findChild<QLineEdit *>("RxEd");
        call->setFocus();
        QTest::keyClicks(call, "dl1abc");
        QTest::keyClick(call, Qt::Key_Return);
        // A CW contest puts the window on CW: 599 and the zone of DL.
        QCOMPARE(rx->text().remove(' '), QStringLiteral("59914"));
        QTest::keyClick(rx, Qt::Key_Return);

        QCOMPARE(station.Log().QsoCount(), 1);
        const TQso q = station.Log().SelectQso(1);
        QCOMPARE(q.CALS, QStringLiteral("DL1ABC"));
        QCOMPARE(q.SCORE, quint16(1));     // another country of the own continent
        QCOMPARE(q.MULTI, quint16(2));     // a new zone and a new country
        QCOMPARE(call->text(), QString()); // ready for the next QSO

        const QString view =
            station.LogForm()->findChild<QPlainTextEdit *>("LogMemo")->toPlainText();
        // The log line without its mark characters: the mark is the gutter's picture.
        QCOMPARE(view, station.Log().QsoLogLine(1).value().mid(1));
        QCOMPARE(station.LogForm()->Lines().Mark(1), TLogMark::Multi);

        auto *score = station.BoardForm()->findChild<QTableWidget *>("sgScore");
        QCOMPARE(score->item(13, 1)->text(), QStringLiteral("1"));
        QCOMPARE(score->item(13, 2)->text(), QStringLiteral("1"));
        QCOMPARE(score->item(13, 3)->text(), QStringLiteral("2"));
        QCOMPARE(score->item(14, 2)->text(), QStringLiteral("2"));
        // The score feed sends the very figures the board shows: one board for both.
        QVERIFY(station.ScoreFeed());
        QCOMPARE(&station.ScoreFeed()->Board(), &station.BoardForm()->Board());
        // The board names the country file in use by its own version entry.
        const QString version = ReadCountryFile(KORDVEX_COUNTRY_FILE).version;
        QVERIFY(version.startsWith("VER"));
        QCOMPARE(station.BoardForm()->findChild<QLabel *>("lbCountryFile")->text(),
                 "Файл стран: " + version);
    }

    void unusableContestFileIsReported()
    {
        TProgramFolder home;
        QFile broken(home.folders.dataFolder + "broken.xml");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<contest_rules><contest ID=\"X\"><score qso=\"1\"></contest_rules>");
        broken.close();
        home.Configure({{"MyFileContest", "broken.xml"}, {"MyContest", "X"}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        QCOMPARE(prompts.Texts().size(), 1);
        QVERIFY2(prompts.Texts().first().contains("broken.xml"),
                 qPrintable(prompts.Texts().first()));
        QVERIFY(!station.ReportContext().ermakReport);
    }

    void workedMultipliersComeBackAfterARestart()
    {
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "R1ABC"},
                        {"MyConstanta", "16"}});
        TQso dl = MakeQso("DL1ABC", 0, "599 16", "599 14");
        {
            TScriptedPrompts prompts;
            TStation station(home.folders, prompts);
            QVERIFY(station.Start());
            TRules &rules = station.Rules().Rules();
            TQso q = dl;
            rules.ScoreQso(q);
            QVERIFY(q.MULTI > 0); // a new zone and a new country
            station.Log().InsertQso(LastGuid, q);
            TQso again = MakeQso("DL2XYZ", 1, "599 16", "599 14");
            rules.ScoreQso(again);
            QCOMPARE(again.MULTI, quint16(0));
        }
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        TQso after = MakeQso("DL3ZZZ", 2, "599 16", "599 14");
        station.Rules().Rules().ScoreQso(after);
        QCOMPARE(after.MULTI, quint16(0)); // already worked before the restart
        TQso fresh = MakeQso("JA1XYZ", 3, "599 16", "599 25");
        station.Rules().Rules().ScoreQso(fresh);
        QVERIFY(fresh.MULTI > 0);

        // Clearing the log forgets what was worked.
        prompts.confirmAnswers = {true};
        station.MainForm().ClearLogClick();
        TQso cleared = dl;
        station.Rules().Rules().ScoreQso(cleared);
        QVERIFY(cleared.MULTI > 0);
    }

    // The CW generator comes up with the logger; its cut-number switches are the entry window's
    // too, and it takes the entry window's CW requests.
    void cwWindowAtStartUp()
    {
        TProgramFolder home;
        home.Configure(
            {{"MyFileContest", "cq.xml"}, {"MyContest", "CQ-WW-CW"}, {"MyCall", "R1ABC"}});
        {
            // Written behind the CW window's back, which keeps its own settings when it closes.
            TScriptedPrompts quiet;
            TDatabase database(home.folders);
            QVERIFY(database.OpenDatabase(quiet));
            TConfigStore(database).ConfigSet("Cw9NBox", "-1");
        }
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        TCwGenForm *cw = station.CwGenForm();
        QVERIFY(cw && cw->isVisible());
        QVERIFY(!cw->PortOpen()); // no CwPortName: no keying, no message
        QCOMPARE(station.NewQsoForm()->Entry().CutNumbers(), (TCutNumbers{false, true, false}));
        QTest::mouseClick(cw->findChild<QCheckBox *>("cb1A"), Qt::LeftButton);
        QCOMPARE(station.NewQsoForm()->Entry().CutNumbers(), (TCutNumbers{true, true, false}));
        // {MYCALL} is the station call of the rules.
        QCOMPARE(cw->Messages().ExpandMacros("{MYCALL}"), QStringLiteral("R1ABC"));
        // F1 without a CW port: nothing is keyed, and both windows say so and why.
        auto *status = cw->findChild<QLabel *>("lbStatus");
        QVERIFY(status->isHidden());
        QTest::keyClick(station.NewQsoForm()->findChild<QLineEdit *>("CallEd"), Qt::Key_F1);
        const QString said =
            TCwGenForm::NotSentText() + "не выбран CW порт (Настройка, страница CW).";
        QCOMPARE(status->text(), said);
        QVERIFY(!status->isHidden());
        QCOMPARE(station.NewQsoForm()->findChild<QLabel *>("LbDxccInfo")->text(), said);
        QVERIFY(prompts.Texts().isEmpty());
    }

    // A CW port that does not open at start: one line in the status of the entry window and of
    // the CW window, no box before the windows.
    void aMissingCwPortAtStartUp()
    {
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "R1ABC"},
                        {"CwPortName", home.folders.programFolder + "gone"}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        const QString said = "Не открывается порт CW " + home.folders.programFolder + "gone";
        QCOMPARE(station.CwGenForm()->findChild<QLabel *>("lbStatus")->text(),
                 TCwGenForm::NotSentText() + said);
        QCOMPARE(station.NewQsoForm()->findChild<QLabel *>("LbDxccInfo")->text(), said);
        QVERIFY(prompts.Texts().isEmpty());
    }

    // The board and the cluster window open at exit are open again at the next start; closed,
    // they stay closed.
    void boardAndClusterComeBackOpen()
    {
        TProgramFolder home;
        home.Configure(
            {{"MyFileContest", "cq.xml"}, {"MyContest", "CQ-WW-CW"}, {"MyCall", "R1ABC"}});
        for (const bool open : {true, false}) {
            {
                TScriptedPrompts prompts;
                TStation station(home.folders, prompts);
                QVERIFY(station.Start());
                station.BoardForm()->setVisible(open);
                station.ClusterForm()->setVisible(open);
            }
            TScriptedPrompts prompts;
            TStation station(home.folders, prompts);
            QVERIFY(station.Start());
            QCOMPARE(station.BoardForm()->isVisible(), open);
            QCOMPARE(station.ClusterForm()->isVisible(), open);
        }
    }

    // The transceiver named in the settings is followed from the start; a port that does not open
    // is said once, and the program goes on without it.
    void transceiverAtStartUp()
    {
        QTemporaryDir ptys;
        TPtyPair pair;
        QVERIFY(pair.Start(ptys.filePath("pc"), ptys.filePath("radio")));
        TRadioResponder radio(';', false);
        QVERIFY(radio.Start(ptys.filePath("radio")));
        radio.Answer("FA;", "FA00003700000;");
        radio.Answer("MD;", "MD3;");
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "R1ABC"},
                        {"CatPortName", ptys.filePath("pc")},
                        {"CatTRXName", "Kenwood TS-590"}});
        {
            TScriptedPrompts prompts;
            TStation station(home.folders, prompts);
            QVERIFY(station.Start());
            TNewQsoForm *entry = station.NewQsoForm();
            auto *freq = entry->findChild<QLabel *>("lbFreq");
            QTRY_COMPARE_WITH_TIMEOUT(freq->text(), QStringLiteral("3700.0 "), 5000);
            QVERIFY(freq->isVisible());
            QCOMPARE(entry->findChild<QLabel *>("stBand")->text(), QStringLiteral(" 80M"));
            QCOMPARE(entry->InitQso().FREQ, 3700);
            QVERIFY(prompts.Texts().isEmpty());
        }
        home.Configure({{"CatPortName", ptys.filePath("gone")}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        // Said in the entry window's status line, not in a box before the windows.
        const QString said = "Не открывается порт CAT " + ptys.filePath("gone");
        QTRY_COMPARE_WITH_TIMEOUT(station.NewQsoForm()->findChild<QLabel *>("LbDxccInfo")->text(),
                                  said, 5000);
        QVERIFY(prompts.Texts().isEmpty());
        QVERIFY(station.NewQsoForm()->findChild<QLabel *>("lbFreq")->isHidden());
        QVERIFY(!station.NewQsoForm()->Entry().CatOn());
    }

    // Two copies of the program, a server and a client of one team on this computer: each QSO
    // typed at one appears at the other, and the indicators say who is who.
    void aTeamOfTwo()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        const QList<std::pair<QString, QString>> contest{{"MyFileContest", "cq.xml"},
                                                         {"MyContest", "CQ-WW-CW"},
                                                         {"MyCall", "R1ABC"},
                                                         {"MyConstanta", "16"}};
        TProgramFolder serverHome, clientHome;
        serverHome.Configure(contest + QList<std::pair<QString, QString>>{{"NetworkMode", "1"},
                                                                          {"NetworkTrx", "1"}});
        clientHome.Configure(contest +
                             QList<std::pair<QString, QString>>{{"NetworkMode", "2"},
                                                                {"NetworkIpSrv", "127.0.0.1"},
                                                                {"NetworkTrx", "2"}});
        TScriptedPrompts serverPrompts, clientPrompts;
        TStation server(serverHome.folders, serverPrompts),
            client(clientHome.folders, clientPrompts);
        for (TStation *station : {&server, &client}) {
            station->SetListenAddress(QHostAddress::LocalHost);
            station->SetNetworkPort(port);
            QVERIFY(station->Start());
        }
        auto nettext = [](TStation &station) {
            return station.NewQsoForm()->findChild<QLabel *>("nettext")->text();
        };
        QTRY_VERIFY(client.Network()->Connected());
        // The role, a server's number of clients, and the spinner of received messages.
        QTRY_VERIFY(nettext(server).startsWith(QStringLiteral("SRV 1")));
        QVERIFY(nettext(client).startsWith(QStringLiteral("CLI")));

        auto work = [](TStation &station, const char *call) {
            auto *callEd = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
            callEd->setFocus();
            QTest::keyClicks(callEd, call);
            QTest::keyClick(callEd, Qt::Key_Return);
            QTest::keyClick(station.NewQsoForm()->findChild<QLineEdit *>("RxEd"), Qt::Key_Return);
        };
        work(client, "dl1abc");
        QTRY_COMPARE(server.Log().QsoCount(), 1);
        QCOMPARE(server.Log().SelectQso(1).OPERATOR, QStringLiteral("2"));
        work(server, "ja1aa");
        QTRY_COMPARE(client.Log().QsoCount(), 2);
        QCOMPARE(client.Log().SelectQso(2).CALS, QStringLiteral("JA1AA"));
        QCOMPARE(client.Book().Checksum(), server.Book().Checksum());
        // The heartbeat agrees: nothing is asked.
        for (int i = 0; i < 3; ++i) {
            client.NewQsoForm()->ClockTimerTimer();
            QTest::qWait(100);
        }
        QVERIFY(clientPrompts.shown.isEmpty());
        QCOMPARE(client.NewQsoForm()->findChild<QLabel *>("stCrc")->text(),
                 ChecksumText(server.Book().Checksum()));
    }

    // Two stations in the SQL-server mode log into one table on a MariaDB server of the test's
    // own and see each other's QSOs within about a second; a server that cannot be reached leaves
    // a station on its own log with the red indicator.
    void theSqlServerMode()
    {
        TMariaDbServer server;
        QVERIFY2(server.Start(), qPrintable(server.Problem()));
        const auto settings = SqlServerSettings(server.Port(), "R1ABC");
        TProgramFolder oneHome, twoHome;
        oneHome.Configure(settings + Settings{{"NetworkTrx", "1"}});
        twoHome.Configure(settings + Settings{{"NetworkTrx", "2"}});
        TScriptedPrompts onePrompts, twoPrompts;
        TStation one(oneHome.folders, onePrompts), two(twoHome.folders, twoPrompts);
        QVERIFY(one.Start());
        QVERIFY(two.Start());
        QVERIFY2(onePrompts.shown.isEmpty(), qPrintable(onePrompts.Texts().join('\n')));
        QVERIFY(one.SqlServerFlag() && two.SqlServerFlag());
        auto *nettext = one.NewQsoForm()->findChild<QLabel *>("nettext");
        QCOMPARE(nettext->text(), QStringLiteral("SQL"));
        QCOMPARE(nettext->palette().color(QPalette::Window), QColor(0, 255, 0));

        auto work = [](TStation &station, const char *call) {
            auto *callEd = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
            callEd->setFocus();
            QTest::keyClicks(callEd, call);
            QTest::keyClick(callEd, Qt::Key_Return);
            QTest::keyClick(station.NewQsoForm()->findChild<QLineEdit *>("RxEd"), Qt::Key_Return);
        };
        work(one, "dl1abc");
        // The group's log is in the order the QSOs reached the server: one's first.
        QTRY_COMPARE_WITH_TIMEOUT(one.SqlFollow()->Waiting(), 0, 5000);
        work(two, "ja1aa");
        QTRY_COMPARE_WITH_TIMEOUT(one.Book().Count(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(two.Book().Count(), 2, 5000);
        QCOMPARE(one.Log().QsoCount(), 2); // the station's own copy of the one table
        QCOMPARE(one.Book().Qsos(), two.Book().Qsos());
        // Which QSO reached the server first is a matter of timing; the other station's is marked
        // with its number.
        const TQso &first = one.Book().Qso(1), &second = one.Book().Qso(2);
        const TQso &theirs = first.CALS == QLatin1String("JA1AA") ? first : second;
        QCOMPARE(theirs.CALS, QStringLiteral("JA1AA"));
        QCOMPARE(theirs.OPERATOR, QStringLiteral("2"));
        // The log view shows the other station's QSO.
        QTRY_VERIFY(
            one.LogForm()->findChild<QPlainTextEdit *>("LogMemo")->toPlainText().contains("JA1AA"));

        // A server that cannot be reached.
        TProgramFolder lostHome;
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        lostHome.Configure(
            settings +
            Settings{{"NetworkIpSrv", QStringLiteral("127.0.0.1:%1").arg(probe.serverPort())}});
        probe.close();
        TScriptedPrompts lostPrompts;
        TStation lost(lostHome.folders, lostPrompts);
        QVERIFY(lost.Start());
        QVERIFY(!lost.SqlServerFlag());
        QCOMPARE(lostPrompts.shown.size(), 1);
        QVERIFY(lostPrompts.shown[0].text.startsWith("Ошибка соединения с базой данных: "));
        QVERIFY(!lostPrompts.shown[0].text.contains(TMariaDbServer::Password));
        auto *lostText = lost.NewQsoForm()->findChild<QLabel *>("nettext");
        QCOMPARE(lostText->text(), QStringLiteral("SQL"));
        QCOMPARE(lostText->palette().color(QPalette::Window), QColor(Qt::red));
    }

    // A station that joins later, with an empty log of its own, takes the group's log and passes
    // none of its own on: loading its own file at start is no change of the group's log.
    void aStationJoiningLaterKeepsTheGroupsLog()
    {
        TMariaDbServer server;
        QVERIFY2(server.Start(), qPrintable(server.Problem()));
        const auto settings = SqlServerSettings(server.Port(), "R1ABE");
        TProgramFolder oneHome, twoHome;
        oneHome.Configure(settings + Settings{{"NetworkTrx", "1"}});
        twoHome.Configure(settings + Settings{{"NetworkTrx", "2"}});
        TScriptedPrompts onePrompts, twoPrompts;
        TStation one(oneHome.folders, onePrompts);
        QVERIFY(one.Start());
        auto work = [](TStation &station, const char *call) {
            auto *callEd = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
            callEd->setFocus();
            QTest::keyClicks(callEd, call);
            QTest::keyClick(callEd, Qt::Key_Return);
            QTest::keyClick(station.NewQsoForm()->findChild<QLineEdit *>("RxEd"), Qt::Key_Return);
        };
        work(one, "dl1abc");
        QTRY_COMPARE_WITH_TIMEOUT(one.SqlFollow()->Waiting(), 0, 5000);

        TStation two(twoHome.folders, twoPrompts);
        QVERIFY(two.Start());
        QVERIFY(two.SqlServerFlag());
        QCOMPARE(two.Book().Count(), 1);
        QCOMPARE(two.SqlFollow()->Waiting(), 0);
        work(one, "ja1aa");
        QTRY_COMPARE_WITH_TIMEOUT(two.Book().Count(), 2, 5000);
        QCOMPARE(one.Book().Count(), 2);
        QCOMPARE(one.Book().Qsos(), two.Book().Qsos());
    }

    // The server goes away during the contest and comes back: the indicator turns red, a QSO
    // logged meanwhile is kept and reaches the table when the server is back, and the stations
    // log on one table again.
    void theSqlServerGoesAway()
    {
        TMariaDbServer server;
        QVERIFY2(server.Start(), qPrintable(server.Problem()));
        const auto settings = SqlServerSettings(server.Port(), "R1ABD");
        TProgramFolder oneHome, twoHome;
        oneHome.Configure(settings + Settings{{"NetworkTrx", "1"}});
        twoHome.Configure(settings + Settings{{"NetworkTrx", "2"}});
        TScriptedPrompts onePrompts, twoPrompts;
        TStation one(oneHome.folders, onePrompts), two(twoHome.folders, twoPrompts);
        QVERIFY(one.Start());
        QVERIFY(two.Start());
        QVERIFY(one.SqlServerFlag() && two.SqlServerFlag());
        auto *nettext = one.NewQsoForm()->findChild<QLabel *>("nettext");
        auto *callEd = one.NewQsoForm()->findChild<QLineEdit *>("CallEd");
        auto *rxEd = one.NewQsoForm()->findChild<QLineEdit *>("RxEd");
        auto work = [&](const char *call) {
            callEd->setFocus();
            QTest::keyClicks(callEd, call);
            QTest::keyClick(callEd, Qt::Key_Return);
            QTest::keyClick(rxEd, Qt::Key_Return);
        };
        work("dl1abc");
        QCOMPARE(one.Book().Count(), 1);

        server.Stop();
        QTRY_COMPARE_WITH_TIMEOUT(nettext->palette().color(QPalette::Window), QColor(Qt::red),
                                  5000);
        const qsizetype shown = onePrompts.shown.size();
        work("ja1aa");
        QCOMPARE(one.Book().Count(), 2);
        QCOMPARE(callEd->text(), QString());
        QCOMPARE(onePrompts.shown.size(), shown);
        QVERIFY(one.SqlFollow()->Waiting() > 0);

        QVERIFY2(server.Resume(), qPrintable(server.Problem()));
        QTRY_COMPARE_WITH_TIMEOUT(nettext->palette().color(QPalette::Window), QColor(0, 255, 0),
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(two.Book().Count(), 2, 10000);
        QCOMPARE(two.Book().Qso(2).CALS, QStringLiteral("JA1AA"));
        work("k1zz");
        QTRY_COMPARE_WITH_TIMEOUT(two.Book().Count(), 3, 10000);
        QCOMPARE(one.Book().Qsos(), two.Book().Qsos());
    }

    // Check partial beside the entry window: the log's calls as the operator types, and a call
    // chosen there goes into the call box.
    void checkPartialFollowsTheCallBox()
    {
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "R1ABC"},
                        {"MyConstanta", "16"}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        auto *callEd = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
        callEd->setFocus();
        QTest::keyClicks(callEd, "dl1abc");
        QTest::keyClick(callEd, Qt::Key_Return);
        QTest::keyClick(station.NewQsoForm()->findChild<QLineEdit *>("RxEd"), Qt::Key_Return);
        QCOMPARE(station.Book().Count(), 1);
        QVERIFY(station.ScpForm() && station.ScpForm()->isVisible());
        auto *partial = station.ScpForm()->findChild<QListWidget *>("lbPartial");
        QTest::keyClicks(callEd, "1ab");
        QVERIFY(partial->count() >= 1);
        QCOMPARE(partial->item(0)->text(), QStringLiteral("DL1ABC"));
        QVERIFY(partial->item(0)->font().bold());
        emit station.ScpForm()->CallChosen(QStringLiteral("DL1ABC"));
        QCOMPARE(callEd->text(), QStringLiteral("DL1ABC"));
    }

    // The contest's call history file chosen from the File menu, and read again at the next
    // start; a file outside the data folder is refused.
    void callHistoryFromTheFileMenu()
    {
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "R1ABC"},
                        {"MyConstanta", "16"}});
        QFile file(home.folders.dataFolder + "cqww.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("!!Order!!,Call,CqZone,ITUZone\nDL3ZZ,15,28\nbad,line,here,too,many\n");
        file.close();
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(file.fileName(), elsewhere.filePath("cqww.txt")));
        {
            TScriptedPrompts prompts;
            TStation station(home.folders, prompts);
            QVERIFY(station.Start());
            QAction *item = station.MainForm().FileMenu()->findChild<QAction *>("MenuCallHistory");
            QVERIFY(item && item->isEnabled());
            prompts.fileAnswers = {elsewhere.filePath("cqww.txt")};
            item->trigger();
            QCOMPARE(prompts.Texts().last(),
                     "Файл истории позывных выбирается в папке данных " + home.folders.dataFolder);
            QVERIFY(station.CallHistory().IsEmpty());

            prompts.fileAnswers = {file.fileName()};
            prompts.textAnswers = {"ITUZone"};
            item->trigger();
            QCOMPARE(prompts.Texts().last(), QStringLiteral("История позывных cqww.txt: станций 1, "
                                                            "пропущено строк 1 (первая: 3)"));
            auto *callEd = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
            callEd->setFocus();
            QTest::keyClicks(callEd, "dl3zz");
            QTest::keyClick(callEd, Qt::Key_Return);
            QCOMPARE(station.NewQsoForm()->findChild<QLineEdit *>("RxEd")->text(),
                     QStringLiteral("59928"));
        }
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        QCOMPARE(station.CallHistory().Count(), 1);
        QCOMPARE(station.CallHistory().ExchangeColumn(), QStringLiteral("ITUZone"));
        // The column named as the contest file names it follows the contest file.
        prompts.fileAnswers = {file.fileName()};
        prompts.textAnswers = {"cqzone"};
        station.ChooseCallHistory();
        QCOMPARE(station.Config().ConfigText("CallHistoryColumn_CQ-WW-CW"), QString());
        QCOMPARE(station.CallHistory().ExchangeColumn(), QStringLiteral("CqZone"));
    }

    // The needed multipliers from the File menu; a spot chosen there goes to the entry window.
    void neededMultipliersFromTheFileMenu()
    {
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "R1ABC"},
                        {"MyConstanta", "16"}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        QVERIFY(station.NeededForm() && !station.NeededForm()->isVisible());
        station.MainForm().FileMenu()->findChild<QAction *>("MenuNeeded")->trigger();
        QVERIFY(station.NeededForm()->isVisible());
        QCOMPARE(station.NeededForm()->Needed().kinds.size(), 2);
        emit station.NeededForm()->SpotChosen(QStringLiteral("JA1XYZ"), 70100);
        QCOMPARE(station.NewQsoForm()->findChild<QLineEdit *>("CallEd")->text(),
                 QStringLiteral("JA1XYZ"));
        QCOMPARE(station.NewQsoForm()->Entry().Band(), 2);
        station.NeededForm()->close();
    }

    void entryWindowComesUpWithTheLog()
    {
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WPX-CW"},
                        {"MyCall", "R1ABC"},
                        {"MyContestName", "CQ WPX CW"}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        TNewQsoForm *entry = station.NewQsoForm();
        QVERIFY(entry);
        QVERIFY(entry->isVisible());
        QCOMPARE(entry->windowTitle(), QStringLiteral("R1ABC :: CQ WPX CW"));
        auto *txEd = entry->findChild<QLineEdit *>("TxEd");
        // A CW contest: the window is on CW, with the CW report.
        QCOMPARE(entry->Entry().Mode(), 1);
        QCOMPARE(txEd->text(), QStringLiteral("599 001"));

        // The main window hands the keyboard to the entry window.
        station.MainForm().show();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(entry));

        // The serial number follows the log, also when the log is cleared under the window.
        TQso q = MakeQso("DL1ABC", 0, "599 001", "599 001");
        station.Book().Append(q);
        QCOMPARE(txEd->text(), QStringLiteral("599 002"));
        prompts.confirmAnswers = {true};
        station.MainForm().ClearLogClick();
        QCOMPARE(txEd->text(), QStringLiteral("599 001"));

        // A new contest brings its title and its exchange.
        station.Config().ConfigSet("MyContest", "CQ-WW-CW");
        station.Config().ConfigSet("MyContestName", "CQ WW CW");
        station.Config().ConfigSet("MyConstanta", "16");
        station.Rules().LoadContestRules();
        QCOMPARE(entry->windowTitle(), QStringLiteral("R1ABC :: CQ WW CW"));
        QCOMPARE(txEd->text(), QStringLiteral("599 16"));

        // A mixed-mode contest: the mode chosen for it.
        station.Config().ConfigSet("MyFileContest", "international.xml");
        station.Config().ConfigSet("MyContest", "IARU-HF");
        station.Config().ConfigSet("MyWorkMode", "SSB");
        station.Rules().LoadContestRules();
        QCOMPARE(entry->Entry().Mode(), 0);
        QCOMPARE(station.Rules().Rules().CurMode(), quint8(0));
    }
};

QTEST_MAIN(TestStation)
#include "tst_station.moc"
