// The SQL-server mode with a server that hangs: the windows never wait for it. The test's own
// MariaDB is frozen with SIGSTOP while a station logs; the window thread keeps turning (a timer
// of its own measures the longest gap), the station shows the server as lost and keeps its QSOs,
// and after SIGCONT they reach the group's table and the other station.

#include "Adif.h"
#include "LogBook.h"
#include "LogStore.h"
#include "MariaDbServer.h"
#include "NewQsoForm.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "SqlFollow.h"
#include "Station.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
// every few milliseconds. The time the thread spent waiting for a processor (its run-queue delay,
// which a busy machine adds and the program cannot help) is left out: what remains is what the
// thread itself waited for or worked on. Restart() leaves out the test's own synchronous work.
class TLoopGaps : public QObject
{
public:
    TLoopGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 wall = m_clock.nsecsElapsed();
            const qint64 queued = RunQueueNs();
            m_longest =
                std::max(m_longest, (wall - m_lastWall - (queued - m_lastQueued)) / 1000000);
            m_longestWall = std::max(m_longestWall, (wall - m_lastWall) / 1000000);
            m_lastWall = wall;
            m_lastQueued = queued;
        });
        m_clock.start();
        Restart();
        m_timer.start();
    }
    void Restart()
    {
        m_lastWall = m_clock.nsecsElapsed();
        m_lastQueued = RunQueueNs();
    }
    void Reset()
    {
        Restart();
        m_longest = m_longestWall = 0;
    }
    qint64 Longest() const { return m_longest; }
    qint64 LongestWall() const { return m_longestWall; }

private:
    // The second field of the thread's schedstat: nanoseconds spent runnable, waiting for a CPU.
    static qint64 RunQueueNs()
    {
        QFile file(QStringLiteral("/proc/thread-self/schedstat"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readLine().split(' ').value(1).trimmed().toLongLong();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWall = 0;
    qint64 m_lastQueued = 0;
    qint64 m_longest = 0;
    qint64 m_longestWall = 0;
};

TQso Qso(const QString &call, int minute)
{
    TQso q;
    q.DT = EncodeDateTime(2026, 11, 28, 10, 0) + minute / 1440.0;
    q.FREQ = 14025;
    q.MODE = 1;
    q.CALS = call;
    q.TXNR = QStringLiteral("599 16");
    q.RXNR = QStringLiteral("599 14");
    return q;
}

QStringList Calls(const TLogBook &book)
{
    QStringList calls;
    for (const TQso &q : book.Qsos())
        calls << q.CALS;
    return calls;
}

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
        gaps.Reset();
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
        qInfo("longest wait of the window thread while the server was frozen: %lld ms "
              "(%lld ms with the waits for a processor)",
              longest, gaps.LongestWall());
        QVERIFY2(longest <= 50,
                 qPrintable(QStringLiteral("the window thread waited %1 ms").arg(longest)));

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

    // The operator's edits in the log view and an erase reach the other station, also when they
    // were made while the server was away: a QSO is found on the server by what it is, not by a
    // position that the other station may have moved meanwhile.
    void editsReachTheOtherStation()
    {
        TMariaDbServer server;
        QVERIFY2(server.Start(), qPrintable(server.Problem()));
        TProgramFolder oneHome, twoHome;
        oneHome.Configure(SqlServerSettings(server.Port(), "R1ABF", "1"));
        twoHome.Configure(SqlServerSettings(server.Port(), "R1ABF", "2"));
        TScriptedPrompts onePrompts, twoPrompts;
        TStation one(oneHome.folders, onePrompts), two(twoHome.folders, twoPrompts);
        QVERIFY(one.Start());
        QVERIFY(two.Start());
        TLogBook &a = one.Book();
        TLogBook &b = two.Book();
        for (int i = 0; i < 3; ++i)
            a.Append(Qso(QStringLiteral("DL%1AA").arg(i + 1), i));
        QTRY_COMPARE_WITH_TIMEOUT(Calls(b), (QStringList{"DL1AA", "DL2AA", "DL3AA"}), 10000);

        a.Insert(2, Qso("JA1AA", 1));
        a.Replace(1, Qso("K1ZZ", 0));
        a.Delete(4); // DL3AA
        QTRY_COMPARE_WITH_TIMEOUT(Calls(b), (QStringList{"K1ZZ", "JA1AA", "DL2AA"}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(b.Qsos(), a.Qsos(), 10000);

        // The server away: the other station logs on at the end when it is back, while this one
        // deleted and replaced QSOs meanwhile.
        server.Stop();
        a.Delete(1);                   // K1ZZ
        a.Replace(2, Qso("PY2AA", 2)); // DL2AA
        a.Append(Qso("ZS6AA", 5));
        QVERIFY(one.SqlFollow()->Waiting() > 0);
        QVERIFY2(server.Resume(), qPrintable(server.Problem()));
        QTRY_COMPARE_WITH_TIMEOUT(one.SqlFollow()->Waiting(), 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Calls(b), (QStringList{"JA1AA", "PY2AA", "ZS6AA"}), 30000);
        b.Append(Qso("VK2ABC", 6));
        QTRY_COMPARE_WITH_TIMEOUT(Calls(a), (QStringList{"JA1AA", "PY2AA", "ZS6AA", "VK2ABC"}),
                                  10000);

        a.Erase();
        QTRY_COMPARE_WITH_TIMEOUT(b.Count(), 0, 10000);
        QVERIFY2(onePrompts.shown.isEmpty(), qPrintable(onePrompts.Texts().join('\n')));
        QVERIFY2(twoPrompts.shown.isEmpty(), qPrintable(twoPrompts.Texts().join('\n')));
    }

    // A station whose own log is not the group's takes the group's log at start, and keeps a copy
    // of its own beside the program first.
    void theOwnLogIsCopiedBeforeTheGroupsReplacesIt()
    {
        TMariaDbServer server;
        QVERIFY2(server.Start(), qPrintable(server.Problem()));
        TProgramFolder groupHome, ownHome;
        groupHome.Configure(SqlServerSettings(server.Port(), "R1ABG", "1"));
        {
            TScriptedPrompts prompts;
            TStation group(groupHome.folders, prompts);
            QVERIFY(group.Start());
            group.Book().Append(Qso("DL1AA", 0));
            QTRY_COMPARE_WITH_TIMEOUT(group.SqlFollow()->Waiting(), 0, 10000);
        }
        Settings settings = SqlServerSettings(server.Port(), "R1ABG", "2");
        ownHome.Configure(Settings{{"MyFileContest", "cq.xml"},
                                   {"MyContest", "CQ-WW-CW"},
                                   {"MyCall", "R1ABG"},
                                   {"MyConstanta", "16"}});
        {
            TScriptedPrompts prompts;
            TStation own(ownHome.folders, prompts);
            QVERIFY(own.Start());
            own.Book().Append(Qso("JA1AA", 1));
            own.Book().Append(Qso("K1ZZ", 2));
            for (const auto &[name, value] : settings)
                own.Config().ConfigSet(name, value);
        }
        const QStringList before =
            QDir(ownHome.folders.programFolder).entryList({"*.adi"}, QDir::Files);
        TScriptedPrompts prompts;
        TStation own(ownHome.folders, prompts);
        QVERIFY(own.Start());
        QVERIFY(own.SqlServerFlag());
        QCOMPARE(Calls(own.Book()), QStringList{"DL1AA"});
        const QStringList after =
            QDir(ownHome.folders.programFolder).entryList({"*.adi"}, QDir::Files);
        QCOMPARE(after.size(), before.size() + 1);
        QString copy;
        for (const QString &name : after)
            if (!before.contains(name))
                copy = ownHome.folders.programFolder + name;
        QList<TQso> kept = ReadAdifFile(copy).records;
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].CALS, QStringLiteral("JA1AA"));
        QCOMPARE(kept[1].CALS, QStringLiteral("K1ZZ"));
    }
};

QTEST_MAIN(TestSqlFollow)
#include "tst_sqlfollow.moc"
