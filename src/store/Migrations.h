#pragma once

// Schema versions and the numbered steps between them.
//
// The station's file carries its version in the SQLite header (PRAGMA user_version, the four
// bytes at offset 60, big-endian). The group's tables on a SQL server carry theirs in the table
// KORDVEX_SCHEMA (TABLENAME = "LOG_" + call in upper case, VERSION), one row per log table.
// Files and tables made before there were versions are version 0. A file or a table is changed
// only by the steps below, in order, each with its new version in one transaction; one that is
// newer than this program is refused and left as it is.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

struct TFileMigration
{
    int version;  // what the file is after this step
    QString what; // for the trace
    std::function<void(const QSqlDatabase &)> apply;
};

struct TServerMigration
{
    int version;
    QString what;
    // The connection and the log table's name ("LOG_" + call, unquoted).
    std::function<void(const QSqlDatabase &, const QString &table)> apply;
};

const QList<TFileMigration> &FileMigrations();
const QList<TServerMigration> &ServerMigrations();
// The version this program makes and works with.
int FileSchemaVersion();
int ServerSchemaVersion();

// The version a database file records, read from its header without opening it as a database
// (a file of a newer program must not be written into, not even by a journal's recovery); none
// for a file that cannot be read or is not a SQLite file.
std::optional<int> StoredFileVersion(const QString &fileName);

// Brings an open file to the last step's version. beforeFirst(version found) runs once before
// the first step, not at all when there is none; when it throws, nothing is changed. Throws
// TStoreError for a version newer than the last step (nothing changed) and for a step that fails
// (the file stays at the version before that step). Returns the version found.
int MigrateFile(const QSqlDatabase &db, const QList<TFileMigration> &migrations,
                const std::function<void(int found)> &beforeFirst = {});
// The version the file records; throws TStoreError when it cannot be read.
int FileVersionOf(const QSqlDatabase &db);

// The same for the log table of a call on a SQL server, under the lock that keeps stations from
// making the tables at once. A table made just now (created) is recorded at the current version.
// Throws TStoreError as MigrateFile does; the server's own text, never the login.
int MigrateServerTables(const QSqlDatabase &db, const QString &table, bool created,
                        const QList<TServerMigration> &migrations = ServerMigrations());
// The version recorded for a log table, 0 when none is. Throws TStoreError.
int ServerVersionOf(const QSqlDatabase &db, const QString &table);

// What the operator reads when a database comes from a newer program.
QString NewerSchemaText(const QString &where, int found, int known);
