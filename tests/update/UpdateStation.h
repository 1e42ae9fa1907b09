#pragma once

// A station for the update tests: a database in <temporary>/station/, an update server of the
// test's own, and what update.xml and the files on it are made of.

#include "ConfigStore.h"
#include "Database.h"
#include "HttpTestServer.h"
#include "ScriptedPrompts.h"
#include "UpdateCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

inline const QString InstallQuestion =
    QStringLiteral("Загруженны обновления !\rБудем обновляться ?");
inline const QString RestartQuestion =
    QStringLiteral("Обновления установленны.\rНеобходимо перезапустить программу.");

inline QByteArray ContestText(const QString &version, const QString &extra = {})
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<contest_rules name=\"Проверка\" version=\"%1\">\n"
                          "  <contest ID=\"T1\" title=\"Проверка\">\n"
                          "    <repeat band=\"yes\"/><txnr tx1=\"RST\" tx2=\"QSONR\"/>%2\n"
                          "  </contest>\n"
                          "</contest_rules>\n")
        .arg(version, extra)
        .toUtf8();
}

inline const QByteArray OldContest = ContestText(QStringLiteral("2025.1"));
inline const QByteArray NewContest = ContestText(QStringLiteral("2025.2"));
inline const QByteArray OldProgram = "#!/bin/sh\necho old\n";
inline const QByteArray NewProgram = "#!/bin/sh\necho new version\n";

inline QString Sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One file element of update.xml.
inline QString Entry(const QString &name, const QString &version, const QString &sha256 = {})
{
    QString entry = QStringLiteral("<file name=\"%1\" version=\"%2\"").arg(name, version);
    if (!sha256.isEmpty())
        entry += QStringLiteral(" sha256=\"%1\"").arg(sha256);
    return entry + QStringLiteral("/>");
}

inline QByteArray ListXml(const QString &notices, const QStringList &entries)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kordvex>\n") + notices +
            QStringLiteral("<update>") + entries.join(QString()) +
            QStringLiteral("</update>\n</kordvex>\n"))
        .toUtf8();
}

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

inline bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Every file below a folder, relative to it.
inline QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A station in <temporary>/station/ with its database, a server for it, and checks on both.
struct TUpdateStation
{
    TUpdateStation()
        : folders(TFolders::FromProgramFolder(root.filePath(QStringLiteral("station"))))
    {
        QDir().mkpath(folders.dataFolder);
        database = std::make_unique<TDatabase>(folders);
        config = std::make_unique<TConfigStore>(*database);
        if (!database->OpenDatabase(prompts))
            qFatal("the station's database did not open");
        prompts.shown.clear(); // the database's own first-start message
        config->ConfigSet(QStringLiteral("UpdateUrl"), server.Url().toString());
    }

    std::unique_ptr<TUpdateCheck> NewCheck(int timeoutMs = 20000,
                                           qint64 maxFileBytes = TUpdateOptions().maxFileBytes)
    {
        TUpdateOptions options;
        options.myCall = QStringLiteral("RA3DX");
        options.startDelayMs = 0;
        options.fileDelayMs = 0;
        options.timeoutMs = timeoutMs;
        options.maxFileBytes = maxFileBytes;
        return std::make_unique<TUpdateCheck>(*config, folders, prompts, options);
    }

    // Starts the check and waits until it has ended. False when it did not start or not end.
    static bool Run(TUpdateCheck &check)
    {
        QSignalSpy ended(&check, &TUpdateCheck::Ended);
        return check.Start() && (!ended.isEmpty() || ended.wait(30000));
    }

    // The contest file cq.xml of the data folder, and the program file "kordvex".
    void InstallOldFiles()
    {
        QVERIFY(Write(Data("cq.xml"), OldContest));
        QVERIFY(Write(Program("kordvex"), OldProgram));
        QFile::setPermissions(Program("kordvex"), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadGroup |
                                                      QFile::ExeGroup);
        config->ConfigSet(QStringLiteral("kordvex_version"), QStringLiteral("0.1"));
    }

    // cq.xml and kordvex offered in newer versions, and a third file that the server lacks.
    void OfferNewFiles()
    {
        QVERIFY(Write(Data("russian.xml"), ContestText(QStringLiteral("1"))));
        server.Set("/update.xml",
                   {ListXml({}, {Entry("cq.xml", "2025.2"), Entry("russian.xml", "2"),
                                 Entry("kordvex", "0.2", Sha256Hex(NewProgram))})});
        server.Set("/cq.xml", {NewContest});
        server.Set("/kordvex", {NewProgram});
    }

    QString Data(const char *name) const { return folders.dataFolder + QLatin1String(name); }
    QString Program(const char *name) const { return folders.programFolder + QLatin1String(name); }

    QTemporaryDir root;
    TFolders folders;
    TScriptedPrompts prompts;
    THttpTestServer server;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TConfigStore> config;
};
