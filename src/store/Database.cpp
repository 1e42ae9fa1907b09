#include "Database.h"

#include "Errors.h"
#include "Prompts.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

namespace {

const QString CreatedText = QStringLiteral("О! Ё! База данных создана! :)");
const QString CannotCreateText = QStringLiteral("Неможу создать новую базу данных.");
const QString CannotCheckText = QStringLiteral("Неможу проверить наличие базы данных.");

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
    } catch (const TKordvexError &) {
        if (QSqlDatabase::contains(m_connectionName))
            Connection().close();
        prompts.Inform(CannotCheckText);
        return false;
    }
    return true;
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
    if (own && !Connection().transaction())
        throw TStoreError(Connection().lastError().text());
    ++m_atomicDepth;
    return own;
}

void TDatabase::EndAtomic(bool own, bool success)
{
    --m_atomicDepth;
    if (!own)
        return;
    QSqlDatabase db = Connection();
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
