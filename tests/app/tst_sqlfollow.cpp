// The SQL-server mode with a server that hangs: the windows never wait for it. The test's own
// MariaDB is frozen with SIGSTOP while a station logs; the window thread keeps turning (a timer
// of its own measures the longest gap), the station shows the server as lost and keeps its QSOs,
// and after SIGCONT they reach the group's table and the other station.

#include "LogStore.h"
#include "MariaDbServer.h"
#include "NewQsoForm.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "SqlFollow.h"
#include "Station.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

using Settings = QList<std::pair<QString, QString>>;

Settings SqlServerSettings(quint16 port, const QString &call, const QString &trx)
{
    return {{"MyFileContest", "cq.xml"},
            {"MyContest", "CQ-WW-CW"},
            {"MyCall", call},
            {"MyConstanta", "16"},
            {"NetworkMode", "3"},
            {"NetworkTrx", trx},
            {"NetworkIpSrv", QStringLiteral("127.0.0.1:%1").arg(port)},
            {"NetworkUser", TMariaDbServer::User},
            {"NetworkPass", TMariaDbServer::Password}};
}

// The longest time between two turns of the window thread's event loop, by a timer that fires
// every few milliseconds. Restart() leaves out the test's own synchronous work.
class TLoopGaps : public QObject
{
public:
    TLoopGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    void Restart() { m_clock.restart(); }
    qint64 Longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

} // namespace

class TestSqlFollow : public QObject
{
    Q_OBJECT

private slots:
    void aHungServerFreezesNoWindow()
    {
        TMariaDbServer server;
        QVERIFY2(server.Start(), qPrintable(server.Problem()));
        TProgramFolder oneHome, twoHome;
        oneHome.Configure(SqlServerSettings(server.Port(), "R1ABE", "1"));
        twoHome.Configure(SqlServerSettings(server.Port(), "R1ABE", "2"));
        TScriptedPrompts onePrompts, twoPrompts;
        TStation one(oneHome.folders, onePrompts), two(twoHome.folders, twoPrompts);
        QVERIFY(one.Start());
        QVERIFY(two.Start());
        QVERIFY(one.SqlServerFlag() && two.SqlServerFlag());
        auto *nettext = one.NewQsoForm()->findChild<QLabel *>("nettext");
        auto *callEd = one.NewQsoForm()->findChild<QLineEdit *>("CallEd");
        auto *rxEd = one.NewQsoForm()->findChild<QLineEdit *>("RxEd");
        TLoopGaps gaps;
        auto work = [&](const QString &call) {
            callEd->setFocus();
            QTest::keyClicks(callEd, call);
            QTest::keyClick(callEd, Qt::Key_Return);
            QTest::keyClick(rxEd, Qt::Key_Return);
            gaps.Restart();
        };
        work("dl1abc");
        QTRY_COMPARE_WITH_TIMEOUT(two.Book().Count(), 1, 10000);

        const QColor green(0, 255, 0);
        QCOMPARE(nettext->palette().color(QPalette::Window), green);
        server.Pause();
        gaps.Restart();
        const qint64 before = gaps.Longest();
        // QSOs logged while the server stays silent, before and after it is shown as lost (the
        // seconds until then are the follower's polls and time-outs): each is in the log at once.
        const QStringList calls{"ja1aa", "k1zz", "vk2abc", "zs6aa", "py2aa"};
        for (int i = 0; i < calls.size(); ++i) {
            work(calls[i]);
            QCOMPARE(one.Book().Count(), 2 + i);
            QCOMPARE(callEd->text(), QString());
            if (i == 1)
                QTRY_COMPARE_WITH_TIMEOUT(nettext->palette().color(QPalette::Window),
                                          QColor(Qt::red), 10000);
        }
        QVERIFY(one.SqlFollow()->Waiting() > 0);
        QVERIFY2(onePrompts.shown.isEmpty(), qPrintable(onePrompts.Texts().join('\n')));
        const qint64 longest = gaps.Longest();
        qInfo("longest wait of the window thread while the server was frozen: %lld ms", longest);
        QVERIFY2(longest <= 50,
                 qPrintable(QStringLiteral("the window thread waited %1 ms (before: %2 ms)")
                                .arg(longest)
                                .arg(before)));

        server.Continue();
        QTRY_COMPARE_WITH_TIMEOUT(nettext->palette().color(QPalette::Window), green, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(one.SqlFollow()->Waiting(), 0, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(two.Book().Count(), 1 + int(calls.size()), 30000);
        QStringList arrived;
        for (const TQso &q : two.Book().Qsos())
            arrived << q.CALS;
        QCOMPARE(arrived, (QStringList{"DL1ABC", "JA1AA", "K1ZZ", "VK2ABC", "ZS6AA", "PY2AA"}));
        QCOMPARE(one.Book().Qsos(), two.Book().Qsos());
    }
};

QTEST_MAIN(TestSqlFollow)
#include "tst_sqlfollow.moc"
