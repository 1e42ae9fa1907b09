#include "Database.h"

#include "ConfigStore.h"
#include "Errors.h"
#include "Prompts.h"
#include "ReferenceFiles.h"
#include "Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace {

const QString CreatedText = QStringLiteral("О! Ё! База данных создана! :)");
const QString CannotCreateText = QStringLiteral("Неможу создать новую базу данных.");
const QString CannotCheckText = QStringLiteral("Неможу проверить наличие базы данных.");

// Remembers which country file the tables were filled from, so a newer file dropped into the
// data folder is read at the next start.
const QString CountryFileKey = QStringLiteral("cty_wt.dat_loaded");

// The size and time of the file, behind the way its entries are kept: tables filled when exact
// calls were cut to six characters carry no "whole" and are filled again from the same file.
QString Fingerprint(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("");
    return QStringLiteral("whole %1 %2")
        .arg(info.size())
        .arg(info.lastModified().toUTC().toString(Qt::ISODate));
}

} // namespace

QSqlQuery ExecOn(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw TStoreError(query.lastError().text());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        throw TStoreError(query.lastError().text());
    return query;
}

TDatabase::TDatabase(const TFolders &folders)
    : m_connectionName(QStringLiteral("kordvex-file-%1").arg(quintptr(this)))
    , m_dataFolder(folders.dataFolder)
    , m_fileName(FileNameIn(folders))
{}

TDatabase::~TDatabase()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString TDatabase::FileNameIn(const TFolders &folders)
{
    return folders.dataFolder + QStringLiteral("kordvexbase.db");
}

QSqlDatabase TDatabase::Connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDatabase::IsOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && Connection().isOpen();
}

QSqlQuery TDatabase::Exec(const QString &sql, const QVariantMap &values)
{
    return ExecOn(Connection(), sql, values);
}

bool TDatabase::OpenDatabase(TPrompts &prompts)
{
    if (!QDir().mkpath(m_dataFolder)) {
        prompts.Inform(CannotCheckText);
        return false;
    }
    if (!QFile::exists(m_fileName)) {
        // Built under another name and moved into place only when complete, so that a failed or
        // interrupted creation leaves no half-built file and the next start tries again.
        if (!CreateDatabase(m_fileName)) {
            prompts.Inform(CannotCreateText);
            return false;
        }
        prompts.Inform(CreatedText);
    }
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_fileName);
        if (!db.open())
            throw TStoreError(db.lastError().text());
        SetDurability();
        EnsureClusterTable();
        Exec(GuidIndexStatement());
        LoadOblastFile(Connection(), m_dataFolder + OblastFileName);
    } catch (const TKordvexError &) {
        if (QSqlDatabase::contains(m_connectionName))
            Connection().close();
        prompts.Inform(CannotCheckText);
        return false;
    }
    RefreshCountryTables(prompts);
    return true;
}

void TDatabase::RefreshCountryTables(TPrompts &prompts)
{
    const QString fileName = m_dataFolder + CountryFileName;
    const QString fingerprint = Fingerprint(fileName);
    TConfigStore config(*this);
    const QString loaded = config.ConfigGet(CountryFileKey);
    if (fingerprint.isEmpty() || fingerprint == loaded)
        return;
    try {
        // A file that does not read whole is refused and the tables stay as they were; it is
        // tried again at the next start.
        LoadCountryFile(Connection(), fileName);
        config.ConfigSet(CountryFileKey, fingerprint);
    } catch (const TKordvexError &error) {
        prompts.Inform(error.Text());
    }
}

bool TDatabase::CreateDatabase(const QString &fileName)
{
    const QString building = fileName + QStringLiteral(".new");
    QFile::remove(building);
    const QString name = m_connectionName + QStringLiteral("-create");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(building);
        try {
            if (!db.open())
                throw TStoreError(db.lastError().text());
            ExecOn(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
            db.transaction();
            for (const QString &statement : SchemaStatements())
                ExecOn(db, statement);
            if (!db.commit())
                throw TStoreError(db.lastError().text());
            // The country tables are filled when the file is first opened: a country file that
            // is refused must not keep the database from being made.
            LoadOblastFile(db, m_dataFolder + OblastFileName);
            ok = true;
        } catch (const TKordvexError &) {
            db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (ok)
        ok = QFile::rename(building, fileName);
    if (!ok)
        QFile::remove(building);
    return ok;
}

void TDatabase::SetDurability()
{
    ExecOn(Connection(), QStringLiteral("PRAGMA journal_mode=WAL"));
    ExecOn(Connection(), QStringLiteral("PRAGMA synchronous=FULL"));
}

void TDatabase::EnsureClusterTable()
{
    QSqlQuery query = Exec(QStringLiteral("SELECT COUNT(*) AS CNT FROM sqlite_master WHERE "
                                          "type=\"table\" AND name=\"CLUSTER\""));
    if (query.next() && query.value(0).toInt() == 0) {
        Exec(ClusterTableStatement());
        Commit();
    }
}

void TDatabase::SuspendCommits()
{
    if (m_suspended)
        return;
    m_suspended = true;
    if (m_atomicDepth == 0)
        Connection().transaction();
}

void TDatabase::ResumeCommits()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    if (m_atomicDepth == 0 && !Connection().commit())
        throw TStoreError(Connection().lastError().text());
}

void TDatabase::Commit()
{
    // Outside a transaction every statement is committed when it ends.
    if (m_atomicDepth > 0 || !m_suspended)
        return;
    QSqlDatabase db = Connection();
    if (!db.commit())
        throw TStoreError(db.lastError().text());
    db.transaction();
}

bool TDatabase::BeginAtomic()
{
    const bool own = m_atomicDepth == 0 && !m_suspended;
    if (own) {
        if (!Connection().transaction())
            throw TStoreError(Connection().lastError().text());
    } else {
        // Inside a transaction a failed inner section must not leave half of its work behind
        // when the caller goes on: it gets a savepoint of its own.
        Exec(QStringLiteral("SAVEPOINT atomic%1").arg(m_atomicDepth));
    }
    ++m_atomicDepth;
    return own;
}

void TDatabase::EndAtomic(bool own, bool success)
{
    --m_atomicDepth;
    QSqlDatabase db = Connection();
    if (!own) {
        const QString savepoint = QStringLiteral("atomic%1").arg(m_atomicDepth);
        if (!success) {
            // The exception on its way out is the one that counts; a failed rollback here can
            // only mean that the whole transaction is gone already.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK TO ") + savepoint);
            QSqlQuery(db).exec(QStringLiteral("RELEASE ") + savepoint);
            return;
        }
        Exec(QStringLiteral("RELEASE ") + savepoint);
        return;
    }
    if (!success) {
        db.rollback();
        return;
    }
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        throw TStoreError(error);
    }
}
