#include "MariaDbServer.h"
#include "NetProtocol.h"
#include "Network.h"
#include "NewQsoForm.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "SetupForm.h"
#include "SqlFollow.h"
#include "SqlServer.h"
#include "Station.h"
#include "TeamLink.h"
#include "TestStation.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "MainForm.h"

#include <memory>

namespace {

using Settings = QList<std::pair<QString, QString>>;

const Settings Contest{{"MyFileContest", "cq.xml"},
                       {"MyContest", "CQ-WW-CW"},
                       {"MyCall", "R1ABC"},
                       {"MyConstanta", "16"},
                       {"NetworkTrx", "1"}};

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

QColor ColourShown(TNetColour colour)
{
    switch (colour) {
    case TNetColour::Green:
        return QColor(0, 255, 0);
    case TNetColour::Red:
        return QColor(Qt::red);
    case TNetColour::Yellow:
        return QColor(Qt::yellow);
    case TNetColour::Default:
        break;
    }
    return QColor();
}

// The other end of a station's team link, real on 127.0.0.1: it takes the station's QSOs, goes
// away and comes back, and makes the team's log differ from the station's.
class TFarEnd
{
public:
    virtual ~TFarEnd() = default;
    virtual bool Start(QString &problem) = 0;
    // The network settings that lead a station here; the TCP port is the station's own setting.
    virtual Settings StationSettings() const = 0;
    virtual quint16 TcpPort() const { return 0; }
    // The calls of the team's log as this end has them.
    virtual QStringList Calls() = 0;
    virtual void Lose() = 0;
    virtual bool Back(QString &problem) = 0;
    // From now on the team's log is another than the station's.
    virtual bool Diverge(QString &problem) = 0;
};

// A team server of the test's own that speaks the wire protocol: it confirms each ADD, answers
// the heartbeat, and once the logs are to differ, answers it as a server finding another checksum.
class TTcpFarEnd : public TFarEnd
{
public:
    bool Start(QString &problem) override
    {
        m_port = FreePort();
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { Accept(); });
        return Listen(problem);
    }
    Settings StationSettings() const override
    {
        return {{"NetworkMode", "2"}, {"NetworkIpSrv", "127.0.0.1"}};
    }
    quint16 TcpPort() const override { return m_port; }
    QStringList Calls() override { return m_calls; }
    void Lose() override
    {
        m_server.close();
        if (m_socket)
            m_socket->abort();
    }
    bool Back(QString &problem) override { return Listen(problem); }
    bool Diverge(QString &) override
    {
        m_differs = true;
        return true;
    }

private:
    bool Listen(QString &problem)
    {
        if (m_server.listen(QHostAddress::LocalHost, m_port))
            return true;
        problem = m_server.errorString();
        return false;
    }
    void Accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(&m_server);
            m_socket = socket;
            m_framer.Clear();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_framer.Append(socket->readAll());
                while (const std::optional<QByteArray> message = m_framer.Next())
                    Answer(*socket, SplitNetMessage(QString::fromUtf8(*message).chopped(1)));
            });
        }
    }
    void Answer(QTcpSocket &socket, const TNetMessage &message)
    {
        if (message.command == QLatin1String("ADD")) {
            m_calls << ParseNetQso(message.argument).qso.CALS;
            socket.write("OK[ADD];");
        } else if (message.command == QLatin1String("EHLO")) {
            socket.write(m_differs ? "ERRCRC[EHLO];" : "OK[EHLO];");
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    TNetFramer m_framer;
    quint16 m_port = 0;
    QStringList m_calls;
    bool m_differs = false;
};

// The test's MariaDB server with the group's table, and another station's connection to it.
class TSqlFarEnd : public TFarEnd
{
public:
    bool Start(QString &problem) override
    {
        if (m_server.Start())
            return true;
        problem = m_server.Problem();
        return false;
    }
    Settings StationSettings() const override
    {
        return {{"NetworkMode", "3"},
                {"NetworkIpSrv", QStringLiteral("127.0.0.1:%1").arg(m_server.Port())},
                {"NetworkUser", TMariaDbServer::User},
                {"NetworkPass", TMariaDbServer::Password}};
    }
    QStringList Calls() override
    {
        QStringList calls;
        QString problem;
        if (Other(problem))
            for (const TQso &qso : m_other->Qsos())
                calls << qso.CALS;
        return calls;
    }
    void Lose() override
    {
        m_other.reset();
        m_server.Stop();
    }
    bool Back(QString &problem) override
    {
        if (m_server.Resume())
            return true;
        problem = m_server.Problem();
        return false;
    }
    bool Diverge(QString &problem) override
    {
        if (!Other(problem))
            return false;
        m_other->ReplaceLog({MakeQso(QStringLiteral("K1ZZ"), 5)});
        return true;
    }

private:
    // Another station of the group, which changes the table behind the station's back.
    bool Other(QString &problem)
    {
        if (m_other)
            return true;
        auto other = std::make_unique<TSqlServer>(QStringLiteral("far end"));
        const TSqlServerLogin login{QStringLiteral("127.0.0.1"), m_server.Port(),
                                    TMariaDbServer::User, TMariaDbServer::Password, 3};
        if (!other->ConnectSqlServer(login, problem) ||
            !other->EnsureSqlTables(QStringLiteral("R1ABC"), problem))
            return false;
        m_other = std::move(other);
        return true;
    }

    TMariaDbServer m_server;
    std::unique_ptr<TSqlServer> m_other;
};

// Answers every question beside the entry window with "No", keeping its text: the questions wait
// in an event loop of their own, which this timer runs in.
class TSideAnswers
{
public:
    explicit TSideAnswers(QWidget &window)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, &window] {
            for (QMessageBox *box : window.findChildren<QMessageBox *>("SideQuestion")) {
                if (!box->isVisible() || !box->button(QMessageBox::No))
                    continue;
                texts << box->text();
                box->button(QMessageBox::No)->click();
            }
        });
        m_timer.start();
    }

    QStringList texts;

private:
    QTimer m_timer;
};

void Work(TStation &station, const char *call)
{
    auto *callEd = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
    callEd->setFocus();
    QTest::keyClicks(callEd, call);
    QTest::keyClick(callEd, Qt::Key_Return);
    QTest::keyClick(station.NewQsoForm()->findChild<QLineEdit *>("RxEd"), Qt::Key_Return);
}

} // namespace

class TestTeamLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<TNetColour>();
        qRegisterMetaType<TTeamLink::Kind>();
    }

    // The station makes the link of its network setting, and the entry window shows that link's
    // indicator. A SQL server that cannot be reached still gets its own kind of link, which says
    // the group's log is not followed.
    void theLinkOfEachSetting_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<TTeamLink::Kind>("kind");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("alone") << "0" << TTeamLink::Kind::Tcp << false << QString();
        QTest::newRow("server") << "1" << TTeamLink::Kind::Tcp << true << "SRV";
        QTest::newRow("client") << "2" << TTeamLink::Kind::Tcp << true << "CLI";
        QTest::newRow("sql server") << "3" << TTeamLink::Kind::SqlServer << true << "SQL";
    }

    void theLinkOfEachSetting()
    {
        QFETCH(QString, mode);
        QFETCH(TTeamLink::Kind, kind);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        const quint16 port = FreePort(); // nobody listens there
        TProgramFolder home;
        // The SQL server's address carries its port; a TCP team's port is the station's own.
        const QString address = mode == QLatin1String("3")
                                    ? QStringLiteral("127.0.0.1:%1").arg(port)
                                    : QStringLiteral("127.0.0.1");
        home.Configure(Contest + Settings{{"NetworkMode", mode},
                                          {"NetworkIpSrv", address},
                                          {"NetworkUser", "nobody"}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        station.SetListenAddress(QHostAddress::LocalHost);
        station.SetNetworkPort(port);
        QVERIFY(station.Start());
        TTeamLink *link = station.TeamLink();
        QVERIFY(link);
        QCOMPARE(link->LinkKind(), kind);
        QCOMPARE(station.Network() != nullptr, kind == TTeamLink::Kind::Tcp);
        QCOMPARE(station.SqlFollow() != nullptr, kind == TTeamLink::Kind::SqlServer);
        QVERIFY(!station.SqlServerFlag());
        QCOMPARE(link->IndicatorShown(), shown);
        auto *nettext = station.NewQsoForm()->findChild<QLabel *>("nettext");
        QCOMPARE(nettext->isVisibleTo(station.NewQsoForm()), shown);
        if (shown) {
            QVERIFY2(nettext->text().startsWith(text), qPrintable(nettext->text()));
            QCOMPARE(nettext->text(), link->IndicatorText());
        }
        if (kind == TTeamLink::Kind::SqlServer) {
            // Said once at start; the station logs on its own log.
            QCOMPARE(prompts.shown.size(), 1);
            QCOMPARE(link->IndicatorColour(), TNetColour::Red);
            QCOMPARE(nettext->palette().color(QPalette::Window), QColor(Qt::red));
            Work(station, "dl1abc");
            QCOMPARE(station.Book().Count(), 1);
        }
    }

    // The setup dialog names another kind of team: the station makes that link, the entry window
    // follows the new one, and the one before is gone.
    void anotherKindOfTeamFromTheSetupDialog()
    {
        const quint16 port = FreePort();
        TProgramFolder home;
        home.Configure(Contest +
                       Settings{{"NetworkMode", "3"},
                                {"NetworkIpSrv", QStringLiteral("127.0.0.1:%1").arg(port)}});
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        station.SetListenAddress(QHostAddress::LocalHost);
        station.SetNetworkPort(port);
        QVERIFY(station.Start());
        QPointer<TTeamLink> before = station.TeamLink();
        QCOMPARE(before->LinkKind(), TTeamLink::Kind::SqlServer);

        QTest::mouseClick(station.MainForm().findChild<QToolButton *>("sbSetup"), Qt::LeftButton);
        auto *dialog = station.MainForm().findChild<TSetupForm *>();
        QVERIFY(dialog);
        dialog->findChild<QRadioButton *>("rgNetwork1")->click(); // Server
        QTest::mouseClick(dialog->findChild<QPushButton *>("btOK"), Qt::LeftButton);

        QVERIFY(station.Network());
        QVERIFY(station.Network()->IsServer());
        auto *nettext = station.NewQsoForm()->findChild<QLabel *>("nettext");
        QCOMPARE(nettext->text(), QStringLiteral("SRV"));
        QTRY_VERIFY(!before);
        // A client of the new server is counted in the window.
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        QTRY_COMPARE(nettext->text(), QStringLiteral("SRV 1"));
    }

    // For either kind of team, the entry window shows what the link tells: reached, lost, back,
    // and a log that differs from the team's, with a real far end on this computer.
    void theWindowFollowsTheLink_data()
    {
        QTest::addColumn<TTeamLink::Kind>("kind");
        QTest::addColumn<QString>("text");
        // Whether the operator decides which log is the team's; the group's table on a SQL
        // server is the team's log by itself.
        QTest::addColumn<bool>("asked");
        QTest::newRow("tcp") << TTeamLink::Kind::Tcp << "CLI" << true;
        QTest::newRow("sql server") << TTeamLink::Kind::SqlServer << "SQL" << false;
    }

    void theWindowFollowsTheLink()
    {
        QFETCH(TTeamLink::Kind, kind);
        QFETCH(QString, text);
        QFETCH(bool, asked);
        std::unique_ptr<TFarEnd> far;
        if (kind == TTeamLink::Kind::Tcp)
            far = std::make_unique<TTcpFarEnd>();
        else
            far = std::make_unique<TSqlFarEnd>();
        QString problem;
        QVERIFY2(far->Start(problem), qPrintable(problem));
        TProgramFolder home;
        home.Configure(Contest + far->StationSettings());
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        station.SetListenAddress(QHostAddress::LocalHost);
        station.SetNetworkPort(far->TcpPort());
        QVERIFY(station.Start());
        QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.Texts().join('\n')));
        TTeamLink *link = station.TeamLink();
        QCOMPARE(link->LinkKind(), kind);
        auto *nettext = station.NewQsoForm()->findChild<QLabel *>("nettext");
        auto *status = station.NewQsoForm()->findChild<QLabel *>("LbDxccInfo");
        auto shows = [&](TNetColour colour) {
            return link->IndicatorColour() == colour &&
                   nettext->palette().color(QPalette::Window) == ColourShown(colour) &&
                   nettext->text().startsWith(text) && nettext->isVisibleTo(station.NewQsoForm());
        };

        // Reached: a QSO goes to the team.
        QTRY_VERIFY_WITH_TIMEOUT(link->Connected(), 5000);
        QVERIFY(shows(TNetColour::Green));
        Work(station, "dl1abc");
        QTRY_COMPARE_WITH_TIMEOUT(far->Calls(), QStringList{"DL1ABC"}, 5000);

        // Lost: red, with the reason in the status line; the station logs on.
        status->clear();
        far->Lose();
        QTRY_VERIFY_WITH_TIMEOUT(shows(TNetColour::Red), 10000);
        QVERIFY(!link->Connected());
        QVERIFY(!status->text().isEmpty());
        Work(station, "ja1aa");
        QCOMPARE(station.Book().Count(), 2);

        // Back: green again, and what was logged meanwhile reaches the team.
        QVERIFY2(far->Back(problem), qPrintable(problem));
        QTRY_VERIFY_WITH_TIMEOUT(shows(TNetColour::Green), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(far->Calls(), (QStringList{"DL1ABC", "JA1AA"}), 15000);

        // The team's log differs from the station's.
        TSideAnswers answers(*station.NewQsoForm());
        QVERIFY2(far->Diverge(problem), qPrintable(problem));
        if (asked) {
            // The operator is asked which log is the team's; declined, the log stays.
            QTRY_VERIFY_WITH_TIMEOUT(!answers.texts.isEmpty(), 10000);
            QVERIFY2(answers.texts[0].startsWith("Ошибка синхронизации журнала"),
                     qPrintable(answers.texts[0]));
            QCOMPARE(station.Book().Count(), 2);
        } else {
            // The group's log is taken as it is.
            QTRY_COMPARE_WITH_TIMEOUT(station.Book().Count(), 1, 10000);
            QCOMPARE(station.Book().Qso(1).CALS, QStringLiteral("K1ZZ"));
            QVERIFY(answers.texts.isEmpty());
        }
        QVERIFY(shows(TNetColour::Green));
        QCOMPARE(prompts.shown.size(), 0);
    }
};

QTEST_MAIN(TestTeamLink)
#include "tst_teamlink.moc"
