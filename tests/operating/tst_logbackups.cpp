// Copies of the log: written when the log changed, the 21st taking the oldest away, readable as
// ADIF; a folder that cannot be made is reported and logging goes on.

#include "Adif.h"
#include "ContestStation.h"
#include "LogBackups.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <sys/mount.h>

namespace {

QDateTime At(int minute)
{
    return QDateTime(QDate(2026, 11, 28), QTime(10, 0), Qt::UTC).addSecs(minute * 60);
}

TQso Qso(int i)
{
    TQso q;
    q.DT = EncodeDateTime(2026, 11, 28, 10, 0) + i / 1440.0;
    q.CALS = QStringLiteral("DL%1ABC").arg(i);
    q.FREQ = 14025;
    q.MODE = 1;
    q.RXNR = QStringLiteral("59914");
    return q;
}

} // namespace

class TestLogBackups : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;

private slots:
    void initTestCase()
    {
        m_station = std::make_unique<TContestStation>();
        QCOMPARE(
            m_station->Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}),
            QString());
    }

    void init() { m_station->book.Erase(); }

    void copiesWhenChangedAndKeepsTwenty()
    {
        QTemporaryDir dir;
        TLogBackups backups(m_station->book, dir.filePath("backups"), "1.0");
        backups.SetNames("RA3DX", "CQ-WW-CW");
        QSignalSpy written(&backups, &TLogBackups::BackedUp);
        m_station->Log(Qso(0));
        QVERIFY(backups.BackupNow(At(0)));
        QCOMPARE(written.size(), 1);
        const QString first = written.at(0).at(0).toString();
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("RA3DX_CQ-WW-CW_20261128-100000.adi"));
        QCOMPARE(ReadAdifFile(first).records.size(), 1);
        // Nothing changed: no copy.
        QVERIFY(backups.BackupNow(At(10)));
        QCOMPARE(written.size(), 1);
        QCOMPARE(backups.LastBackup(), At(0));
        for (int i = 1; i <= TLogBackups::Keep; ++i) {
            m_station->Log(Qso(i));
            QVERIFY(backups.BackupNow(At(10 * i)));
        }
        QCOMPARE(written.size(), TLogBackups::Keep + 1);
        const QStringList left = QDir(backups.Folder()).entryList({"*"}, QDir::Files, QDir::Name);
        QCOMPARE(left.size(), TLogBackups::Keep);
        QVERIFY(!left.contains(QFileInfo(first).fileName())); // the oldest went
        QVERIFY(left.contains(QStringLiteral("RA3DX_CQ-WW-CW_20261128-132000.adi")));
        QCOMPARE(ReadAdifFile(backups.Folder() + left.last()).records.size(),
                 TLogBackups::Keep + 1);
    }

    // A folder that cannot be made (a file of that name is in the way): said, nothing left
    // behind, and the log takes QSOs as before.
    void aCopyThatCannotBeWritten()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("backups"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TLogBackups backups(m_station->book, dir.filePath("backups"), "1.0");
        QSignalSpy failed(&backups, &TLogBackups::Failed);
        m_station->Log(Qso(1));
        QVERIFY(!backups.BackupNow(At(0)));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.at(0).at(0).toString().startsWith("Копия журнала не записана: "));
        QVERIFY(!backups.LastBackup().isValid());
        m_station->Log(Qso(2));
        QCOMPARE(m_station->book.Count(), 2);
        // Still owed: the next try writes it once the way is clear.
        QVERIFY(QFile::remove(dir.filePath("backups")));
        QVERIFY(backups.BackupNow(At(5)));
        QCOMPARE(ReadAdifFile(backups.Folder() + QDir(backups.Folder()).entryList(QDir::Files)[0])
                     .records.size(),
                 2);
    }

    // The folder cannot take the copy (its disk full, or a file in its way): the copy goes to the
    // fallback folder, whole; only when that fails too is the copy reported missing.
    void aCopyGoesElsewhereWhenTheFolderCannotTakeIt()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("backups"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TLogBackups backups(m_station->book, dir.filePath("backups"), "1.0");
        backups.SetFallbackFolder(dir.filePath("home/kordvex-backups"));
        QSignalSpy written(&backups, &TLogBackups::BackedUp);
        QSignalSpy failed(&backups, &TLogBackups::Failed);
        m_station->Log(Qso(1));
        m_station->Log(Qso(2));
        QVERIFY(backups.BackupNow(At(0)));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(written.size(), 1);
        const QString copy = written.at(0).at(0).toString();
        QCOMPARE(QFileInfo(copy).absolutePath(),
                 QDir(dir.filePath("home/kordvex-backups")).absolutePath());
        QCOMPARE(ReadAdifFile(copy).records.size(), 2);

        // Neither place can take it.
        QFile blocker2(dir.filePath("home2"));
        QVERIFY(blocker2.open(QIODevice::WriteOnly));
        blocker2.close();
        backups.SetFallbackFolder(dir.filePath("home2/kordvex-backups"));
        m_station->Log(Qso(3));
        QVERIFY(!backups.BackupNow(At(10)));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(written.size(), 1);
    }

    // A real full disk (a small tmpfs, which only root may mount: skipped otherwise): the copy is
    // not left cut or empty under its name there, and goes to the fallback folder whole.
    void aFullDiskLeavesNoCutCopy()
    {
        QTemporaryDir dir;
        const QString full = dir.filePath("full");
        QVERIFY(QDir().mkpath(full));
        if (::mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("mounting a small tmpfs needs root");
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(full), MNT_DETACH); });
        QVERIFY(QDir().mkpath(full + "/backups"));
        {
            QFile filler(full + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        TLogBackups backups(m_station->book, full + "/backups", "1.0");
        backups.SetFallbackFolder(dir.filePath("home"));
        QSignalSpy written(&backups, &TLogBackups::BackedUp);
        for (int i = 1; i <= 30; ++i)
            m_station->Log(Qso(i));
        QVERIFY(backups.BackupNow(At(0)));
        QCOMPARE(QDir(full + "/backups").entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QFileInfo(written.at(0).at(0).toString()).absolutePath(),
                 QDir(dir.filePath("home")).absolutePath());
        QCOMPARE(ReadAdifFile(written.at(0).at(0).toString()).records.size(), 30);
    }

    void namesWithoutAContest()
    {
        QTemporaryDir dir;
        TLogBackups backups(m_station->book, dir.filePath("backups"), "1.0");
        backups.SetNames(QString(), QString());
        QSignalSpy written(&backups, &TLogBackups::BackedUp);
        m_station->Log(Qso(1));
        QVERIFY(backups.BackupNow(At(0)));
        QCOMPARE(QFileInfo(written.at(0).at(0).toString()).fileName(),
                 QStringLiteral("LOG_log_20261128-100000.adi"));
    }

    // An empty log is not copied; a copy says which contest and station it is, as the File
    // menu's export does; the newest copy on disk is found from the start.
    void emptyLogAndStationFields()
    {
        QTemporaryDir dir;
        TLogBackups backups(m_station->book, dir.filePath("backups"), "1.0");
        QVERIFY(!NewestBackup(backups.Folder()).isValid());
        QSignalSpy written(&backups, &TLogBackups::BackedUp);
        QVERIFY(backups.BackupNow(At(0)));
        QCOMPARE(written.size(), 0);
        QVERIFY(!QDir(backups.Folder()).exists() ||
                QDir(backups.Folder()).entryList(QDir::Files).isEmpty());

        backups.SetStation({QStringLiteral("CQ-WW-CW"), QStringLiteral("RA3DX")});
        m_station->Log(Qso(1));
        QVERIFY(backups.BackupNow(At(1)));
        QCOMPARE(written.size(), 1);
        QFile copy(written.at(0).at(0).toString());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray text = copy.readAll();
        QVERIFY2(text.contains("<CONTEST_ID:8>CQ-WW-CW"), text.constData());
        QVERIFY2(text.contains("<STATION_CALLSIGN:5>RA3DX"), text.constData());
        QCOMPARE(NewestBackup(backups.Folder()), QFileInfo(copy).lastModified());
    }

    void statusText()
    {
        QCOMPARE(BackupStatusText(At(42)), QStringLiteral("Копия журнала: 10:42 UTC"));
    }
};

QTEST_MAIN(TestLogBackups)
#include "tst_logbackups.moc"
