// The log written on a thread of its own: in the order of the changes, each whole, and a write
// that fails told with the QSOs it cost, everything before it kept.

#include "Database.h"
#include "Errors.h"
#include "LogWriter.h"
#include "TestStation.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

QStringList CallsOnDisk(TTestStation &s)
{
    TTestStation::Reopen(s);
    QStringList calls;
    s.log->ForEachQso([&](int, const TQso &q) {
        calls << q.CALS;
        return true;
    });
    return calls;
}

// Lets the database grow by no page beyond what it has: SQLite then refuses a write as a full
// disk does (SQLITE_FULL).
void FillTheDisk(TLogWriter &writer)
{
    writer.Queue([](const QSqlDatabase &db) {
        QSqlQuery pages = ExecOn(db, QStringLiteral("PRAGMA page_count"));
        pages.next();
        ExecOn(db, QStringLiteral("PRAGMA max_page_count=%1").arg(pages.value(0).toInt()));
    });
}

void MakeRoom(TLogWriter &writer)
{
    writer.Queue([](const QSqlDatabase &db) {
        ExecOn(db, QStringLiteral("PRAGMA max_page_count=1073741823"));
    });
}

TQso LongQso(int i)
{
    TQso q = MakeQso(QStringLiteral("R%1W").arg(i), i % 1000);
    q.NOTE = QString(200, QLatin1Char('n')); // a page fills after a few
    return q;
}

} // namespace

class TestLogWriter : public QObject
{
    Q_OBJECT

private slots:
    // Appends at the positions given, an insertion, a deletion, a replacement and a batch of
    // rewritten rows, handed over without waiting: the disk ends as the same changes made in
    // memory.
    void changesReachTheDiskInTheirOrder()
    {
        TTestStation s;
        QVERIFY(s.opened);
        TLogWriter writer(s.database->FileName());
        s.log->SetWriter(&writer);
        QStringList expected;
        for (int i = 1; i <= 300; ++i) {
            const TQso q = MakeQso(QStringLiteral("R%1A").arg(i), i % 600);
            s.log->InsertQso(i, q, true);
            expected << q.CALS;
        }
        s.log->InsertQso(5, MakeQso("UA9INS", 3));
        expected.insert(4, "UA9INS");
        s.log->DeleteQso(100);
        expected.removeAt(99);
        s.log->ReplaceQso(200, MakeQso("UA9REP", 7));
        expected[199] = "UA9REP";
        s.log->Atomic([&] {
            s.log->WriteRows({{1, MakeQso("UA9ONE", 1)}, {300, MakeQso("UA9END", 9)}});
            s.log->InsertQso(301, MakeQso("UA9NEW", 10));
        });
        expected[0] = "UA9ONE";
        expected[299] = "UA9END";
        expected << "UA9NEW";
        s.log->SetWriter(nullptr);
        QCOMPARE(CallsOnDisk(s), expected);
    }

    // Reading the store waits for what the writer was given.
    void readingSeesEveryChangeHandedOver()
    {
        TTestStation s;
        TLogWriter writer(s.database->FileName());
        s.log->SetWriter(&writer);
        for (int i = 1; i <= 50; ++i)
            s.log->InsertQso(i, MakeQso(QStringLiteral("R%1B").arg(i), i));
        QCOMPARE(s.log->QsoCount(), 50);
        QCOMPARE(s.log->SelectQso(LastGuid).CALS, QStringLiteral("R50B"));
        s.log->SetWriter(nullptr);
    }

    // A full disk: the changes before the failing one stay, the failing one and all after it
    // are told, none silently lost; after Resume the writer takes changes again.
    void aFailedWriteIsToldAndKeepsWhatCameBefore()
    {
        TTestStation s;
        TLogWriter writer(s.database->FileName());
        s.log->SetWriter(&writer);
        QSignalSpy failed(s.log.get(), &TLogStore::WriteFailed);
        for (int i = 1; i <= 20; ++i)
            s.log->InsertQso(i, LongQso(i), true);
        s.log->WaitForWriter();
        FillTheDisk(writer);
        int handed = 20;
        while (failed.isEmpty() && handed < 2000) {
            ++handed;
            s.log->InsertQso(handed, LongQso(handed), true);
            if (handed % 50 == 0)
                failed.wait(200);
        }
        QVERIFY(failed.size() == 1 || failed.wait(10000));
        const QString text = failed[0][0].toString();
        QVERIFY2(text.contains(QStringLiteral("на диске нет места")), qPrintable(text));
        QList<TQso> lost = failed[0][1].value<QList<TQso>>();
        // Handed over after the failure: dropped, and told at Resume.
        s.log->InsertQso(handed + 1, LongQso(handed + 1), true);
        ++handed;
        QVERIFY(writer.Stopped());
        lost += writer.Resume();
        QVERIFY(!writer.Stopped());
        MakeRoom(writer);
        s.log->WaitForWriter();
        QCOMPARE(failed.size(), 1);

        const QStringList onDisk = CallsOnDisk(s);
        QVERIFY(onDisk.size() >= 20);
        QCOMPARE(onDisk.size() + lost.size(), handed);
        for (int i = 0; i < onDisk.size(); ++i)
            QCOMPARE(onDisk[i], LongQso(i + 1).CALS);
        for (int k = 0; k < lost.size(); ++k)
            QCOMPARE(lost[k].CALS, LongQso(int(onDisk.size()) + k + 1).CALS);
    }

    // Once room is made again, the log goes on where the disk left it.
    void writesGoOnAfterResume()
    {
        TTestStation s;
        auto writer = std::make_unique<TLogWriter>(s.database->FileName());
        s.log->SetWriter(writer.get());
        QSignalSpy failed(s.log.get(), &TLogStore::WriteFailed);
        s.log->InsertQso(1, LongQso(1), true);
        FillTheDisk(*writer);
        for (int i = 2; failed.isEmpty() && i < 2000; ++i) {
            s.log->InsertQso(i, LongQso(i), true);
            s.log->WaitForWriter();
            QCoreApplication::processEvents();
        }
        QVERIFY(failed.size() == 1 || failed.wait(10000));
        writer->Resume();
        MakeRoom(*writer);
        const int kept = s.log->QsoCount();
        s.log->InsertQso(kept + 1, MakeQso("UA9AFT", 1), true);
        // The writer drains before it goes.
        s.log->SetWriter(nullptr);
        writer.reset();
        const QStringList onDisk = CallsOnDisk(s);
        QCOMPARE(onDisk.size(), kept + 1);
        QCOMPARE(onDisk.last(), QStringLiteral("UA9AFT"));
    }
};

QTEST_GUILESS_MAIN(TestLogWriter)
#include "tst_logwriter.moc"
