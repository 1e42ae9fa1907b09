#include "Migrations.h"

#include "Errors.h"
#include "Schema.h"
#include "SqlExec.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace {

const QString VersionTable = QStringLiteral("`KORDVEX_SCHEMA`");

// What files made before there were versions may lack of version 1: the tables that were made
// only where missing at every start (the oblast tables, the cluster spots) and the index on the
// QSO position. Each is made only where it is missing.
void AddMissingTables(const QSqlDatabase &db)
{
    for (const QString &statement : OblastTableStatements())
        ExecOn(db, statement);
    ExecOn(db, ClusterTableStatement());
    ExecOn(db, GuidIndexStatement());
}

// A statement on the server, with the server's own text when it fails (the file's texts for
// SQLite's codes would mislead here).
QSqlQuery ServerExec(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {})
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

void RecordServerVersion(const QSqlDatabase &db, const QString &table, int version)
{
    ServerExec(db,
               QStringLiteral("INSERT INTO %1 (`TABLENAME`,`VERSION`) VALUES (:T,:V) ON DUPLICATE "
                              "KEY UPDATE `VERSION`=:V2")
                   .arg(VersionTable),
               {{QStringLiteral("T"), table.toUpper()},
                {QStringLiteral("V"), version},
                {QStringLiteral("V2"), version}});
}

} // namespace

const QList<TFileMigration> &FileMigrations()
{
    static const QList<TFileMigration> migrations{
        {1, QStringLiteral("the oblast and cluster tables and the position index where missing"),
         AddMissingTables},
    };
    return migrations;
}

const QList<TServerMigration> &ServerMigrations()
{
    // Version 1 is the log table, its journal and triggers as the programs before versions made
    // them: such tables are recorded as they are (a table that lacks a part of them was made by
    // hand and is left to its maker).
    static const QList<TServerMigration> migrations{
        {1, QStringLiteral("the log, its journal and triggers as made before versions"),
         [](const QSqlDatabase &, const QString &) {}},
    };
    return migrations;
}

int FileSchemaVersion()
{
    return FileMigrations().last().version;
}

int ServerSchemaVersion()
{
    return ServerMigrations().last().version;
}

std::optional<int> StoredFileVersion(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return std::nullopt;
    return int(qFromBigEndian<qint32>(header.constData() + 60));
}

int FileVersionOf(const QSqlDatabase &db)
{
    QSqlQuery query = ExecOn(db, QStringLiteral("PRAGMA user_version"));
    if (!query.next())
        throw TStoreError(
            QCoreApplication::translate("TMigrations", "версия базы данных не читается"));
    return query.value(0).toInt();
}

int MigrateFile(const QSqlDatabase &db, const QList<TFileMigration> &migrations,
                const std::function<void(int found)> &beforeFirst)
{
    const int found = FileVersionOf(db);
    const int last = migrations.isEmpty() ? 0 : migrations.last().version;
    if (found > last)
        throw TStoreError(NewerSchemaText(db.databaseName(), found, last));
    if (found == last)
        return found;
    if (beforeFirst)
        beforeFirst(found);
    for (const TFileMigration &step : migrations) {
        if (step.version <= found)
            continue;
        qCDebug(lcStore) << "database" << db.databaseName() << "to version" << step.version << ":"
                         << step.what;
        QSqlDatabase connection = db;
        if (!connection.transaction())
            throw TStoreError(SqlErrorText(connection.lastError()));
        try {
            step.apply(db);
            // The version is a page of the file like any other: it changes with the step or not.
            ExecOn(db, QStringLiteral("PRAGMA user_version=%1").arg(step.version));
        } catch (const TKordvexError &error) {
            connection.rollback();
            qCWarning(lcStore) << "database" << db.databaseName() << "not brought to version"
                               << step.version << ":" << error.Text();
            throw TStoreError(QCoreApplication::translate("TMigrations", "шаг %1 (%2): ")
                                  .arg(step.version)
                                  .arg(step.what) +
                              error.Text());
        }
        if (!connection.commit()) {
            const QString text = SqlErrorText(connection.lastError());
            connection.rollback();
            throw TStoreError(text);
        }
    }
    return found;
}

int ServerVersionOf(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query = ServerExec(
        db, QStringLiteral("SELECT `VERSION` FROM %1 WHERE `TABLENAME`=:T").arg(VersionTable),
        {{QStringLiteral("T"), table.toUpper()}});
    return query.next() ? query.value(0).toInt() : 0;
}

int MigrateServerTables(const QSqlDatabase &db, const QString &table, bool created,
                        const QList<TServerMigration> &migrations)
{
    ServerExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (`TABLENAME` VARCHAR(64) NOT NULL "
                                  "PRIMARY KEY, `VERSION` Int NOT NULL)")
                       .arg(VersionTable));
    const int last = migrations.isEmpty() ? 0 : migrations.last().version;
    if (created) {
        RecordServerVersion(db, table, last);
        return last;
    }
    const int found = ServerVersionOf(db, table);
    if (found > last)
        throw TStoreError(NewerSchemaText(table, found, last));
    for (const TServerMigration &step : migrations) {
        if (step.version <= found)
            continue;
        qCInfo(lcSql) << "table" << table << "to version" << step.version << ":" << step.what;
        // The server ends a transaction at every change of a table's structure: a step is made
        // so that running it again after a break finds its work done, and its version is
        // recorded last.
        QSqlDatabase connection = db;
        connection.transaction();
        try {
            step.apply(db, table);
            RecordServerVersion(db, table, step.version);
        } catch (const TKordvexError &error) {
            connection.rollback();
            qCWarning(lcSql) << "table" << table << "not brought to version" << step.version << ":"
                             << error.Text();
            throw TStoreError(QCoreApplication::translate("TMigrations", "шаг %1 (%2): ")
                                  .arg(step.version)
                                  .arg(step.what) +
                              error.Text());
        }
        if (!connection.commit())
            throw TStoreError(connection.lastError().text());
    }
    return found;
}

QString NewerSchemaText(const QString &where, int found, int known)
{
    return QCoreApplication::translate(
               "TMigrations",
               "База данных %1 сделана более новой версией программы (версия схемы "
               "%2, эта программа знает версии до %3). Она не открыта и не изменена: "
               "обновите программу.")
        .arg(where)
        .arg(found)
        .arg(known);
}
