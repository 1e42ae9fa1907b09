// The trace file: what each level lets through, rotation at the size limit with the last files
// kept, and messages from several threads each on a whole line.

#include "Trace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

Q_LOGGING_CATEGORY(lcQtLike, "qt.sample")

namespace {

QStringList Lines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestTrace : public QObject
{
    Q_OBJECT

private slots:
    void levelNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TTraceLevel>("level");
        QTest::newRow("error") << "error" << TTraceLevel::Error;
        QTest::newRow("warning, any case") << "Warning" << TTraceLevel::Warning;
        QTest::newRow("info") << " INFO " << TTraceLevel::Info;
        QTest::newRow("debug") << "debug" << TTraceLevel::Debug;
        QTest::newRow("absent: the default") << "" << TTraceLevel::Info;
        QTest::newRow("not a level: the default") << "verbose" << TTraceLevel::Info;
    }
    void levelNames()
    {
        QFETCH(QString, text);
        QFETCH(TTraceLevel, level);
        QCOMPARE(ParseTraceLevel(text), level);
        QCOMPARE(ParseTraceLevel(TraceLevelName(level)), level);
    }

    // Which messages reach the file at each level: the program's categories by their level, Qt's
    // own from warnings on (info too when debugging); nothing once the trace is gone.
    void levelIsHonoured_data()
    {
        QTest::addColumn<TTraceLevel>("level");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("error") << TTraceLevel::Error << QStringList{"E kordvex.cluster: lost"};
        QTest::newRow("warning") << TTraceLevel::Warning
                                 << QStringList{"W kordvex.sql: refused", "E kordvex.cluster: lost",
                                                "W qt.sample: driver fault"};
        QTest::newRow("info (the default)")
            << TTraceLevel::Info
            << QStringList{"I kordvex.net: connected", "W kordvex.sql: refused",
                           "E kordvex.cluster: lost", "W qt.sample: driver fault"};
        QTest::newRow("debug") << TTraceLevel::Debug
                               << QStringList{
                                      "D kordvex.cat: bytes",       "I kordvex.net: connected",
                                      "W kordvex.sql: refused",     "E kordvex.cluster: lost",
                                      "I qt.sample: plugin loaded", "W qt.sample: driver fault"};
    }
    void levelIsHonoured()
    {
        QFETCH(TTraceLevel, level);
        QFETCH(QStringList, written);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/data/";
        {
            TTraceLog trace(folder);
            trace.SetLevel(level);
            trace.Install();
            qCDebug(lcCat) << "bytes";
            qCInfo(lcNet) << "connected";
            qCWarning(lcSql) << "refused";
            qCCritical(lcCluster) << "lost";
            qCDebug(lcQtLike) << "detail";
            qCInfo(lcQtLike) << "plugin loaded";
            qCWarning(lcQtLike) << "driver fault";
        }
        qCWarning(lcSql) << "after the trace";
        QStringList found;
        for (const QString &line : Lines(folder + TTraceLog::FileName)) {
            // "2026-12-13T20:41:07.123Z W kordvex.sql: refused"
            QVERIFY2(QDateTime::fromString(line.section(' ', 0, 0), Qt::ISODateWithMs).isValid(),
                     qPrintable(line));
            found << line.section(' ', 1);
        }
        QCOMPARE(found, written);
    }

    // At its size limit the file moves to .1, the older ones up by one, and only the last files
    // are kept: together they hold the newest messages without a gap.
    void rotatesAndKeepsTheLastFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        constexpr qint64 MaxBytes = 1000;
        constexpr int Keep = 3;
        constexpr int Messages = 200;
        {
            TTraceLog trace(folder, MaxBytes, Keep);
            trace.Install();
            for (int i = 0; i < Messages; ++i)
                qCWarning(lcNet, "message %04d of the test", i);
        }
        const QString base = folder + TTraceLog::FileName;
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"kordvex.log", "kordvex.log.1", "kordvex.log.2"}));
        QStringList kept;
        for (const QString &name : {base + ".2", base + ".1", base}) {
            QVERIFY(QFileInfo(name).size() <= MaxBytes);
            kept += Lines(name);
        }
        QVERIFY(QFileInfo(base + ".2").size() > MaxBytes / 2); // full files, not one line each
        QVERIFY(kept.size() > 10);
        for (int i = 0; i < kept.size(); ++i) {
            const int number = Messages - kept.size() + i;
            QVERIFY2(
                kept[i].endsWith(
                    QStringLiteral("message %1 of the test").arg(number, 4, 10, QLatin1Char('0'))),
                qPrintable(kept[i]));
        }
    }

    // The CAT and keyer threads write while the window thread does: every message on a line of
    // its own, none lost.
    void threadsWriteWholeLines()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        constexpr int PerThread = 300;
        {
            TTraceLog trace(folder);
            trace.Install();
            auto write = [](const char *who) {
                for (int i = 0; i < PerThread; ++i)
                    qCWarning(lcKeyer, "%s %d", who, i);
            };
            std::unique_ptr<QThread> one(QThread::create(write, "first")),
                two(QThread::create(write, "second"));
            one->start();
            two->start();
            write("window");
            QVERIFY(one->wait(30000));
            QVERIFY(two->wait(30000));
        }
        const QStringList lines = Lines(folder + TTraceLog::FileName);
        QCOMPARE(lines.size(), 3 * PerThread);
        for (const char *who : {"first", "second", "window"}) {
            int next = 0;
            for (const QString &line : lines)
                if (line.section(' ', 3, 3) == QLatin1String(who)) {
                    QCOMPARE(line.section(' ', 1, 2), QStringLiteral("W kordvex.keyer:"));
                    QCOMPARE(line.section(' ', 4).toInt(), next++);
                }
            QCOMPARE(next, PerThread);
        }
    }
};

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
