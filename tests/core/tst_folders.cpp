#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFolders : public QObject
{
    Q_OBJECT

private slots:
    void dataFolderIsInsideTheProgramFolder()
    {
        const TFolders f = TFolders::FromProgramFolder("/opt/station/./two/..");
        QCOMPARE(f.programFolder, QStringLiteral("/opt/station/"));
        QCOMPARE(f.dataFolder, QStringLiteral("/opt/station/data/"));
    }

    void missingFilesAreCopiedAndOthersKept()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("shipped");
        const QString to = dir.filePath("home/data");
        QVERIFY(QDir().mkpath(from));
        QVERIFY(QDir().mkpath(to));
        auto write = [](const QString &name, const QByteArray &text) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write(from + "/cty_rus.dat", "shipped");
        write(from + "/cty_wt.dat", "shipped");
        write(from + "/kordvexbase.db", "someone's log");
        write(to + "/cty_wt.dat", "newer");
        CopyMissingFiles(from, to);
        auto read = [](const QString &name) {
            QFile file(name);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
        };
        QCOMPARE(read(to + "/cty_rus.dat"), QByteArray("shipped"));
        QCOMPARE(read(to + "/cty_wt.dat"), QByteArray("newer"));
        QVERIFY(!QFile::exists(to + "/kordvexbase.db"));
    }
};

QTEST_APPLESS_MAIN(TestFolders)
#include "tst_folders.moc"
