#pragma once

#include "Folders.h"
#include "SqlExec.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>

class TPrompts;

// The station's SQLite file: configuration, contest log, operator register, reference tables and
// cluster spots. One connection, used on the window thread only.
//
// Durability: the file runs in WAL journal mode with synchronous=FULL, so every commit reaches the
// disk before the statement returns and a killed process loses nothing that was committed.
class TDatabase
{
public:
    explicit TDatabase(const TFolders &folders);
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    static QString FileNameIn(const TFolders &folders); // data folder + "kordvexbase.db"

    // Opens the file, creating it with the whole schema when it is missing. A file that is not a
    // whole database of this program (empty, damaged, another file) is named to the operator, who
    // may have it renamed aside and a new one made; it is never deleted nor written into. Tells
    // the operator what happened through prompts; false when the database cannot be used.
    //
    // A file of an earlier schema is brought to this program's version, one numbered step at a
    // time (Migrations.h); before the first step a log with QSOs is copied beside it as ADIF. A
    // file of a newer program is refused and not opened at all.
    bool OpenDatabase(TPrompts &prompts);
    // Writes the log of the file as it is (opened, not yet changed) into an ADIF file; throws
    // TKordvexError when it cannot. Without one, a file with QSOs is not brought to a new schema.
    void SetLogCopyWriter(std::function<void(const QString &fileName)> writer)
    {
        m_logCopyWriter = std::move(writer);
    }
    bool IsOpen() const;
    QString FileName() const { return m_fileName; }

    // Bulk loads commit once at the end instead of after every insert.
    void SuspendCommits();
    void ResumeCommits();
    bool CommitAfterInsert() const { return !m_suspended; }

    // Makes every earlier change durable. Inside Atomic() the commit waits for its end; while
    // commits are suspended it commits what was gathered and goes on gathering.
    void Commit();

    // Runs work so that either all of its changes stay or none do.
    template <typename Work> void Atomic(Work &&work)
    {
        const bool own = BeginAtomic();
        try {
            work();
        } catch (...) {
            EndAtomic(own, false);
            throw;
        }
        EndAtomic(own, true);
    }

    // Prepares and runs one statement with bound values; throws TStoreError when it fails.
    QSqlQuery Exec(const QString &sql, const QVariantMap &values = {});

    QSqlDatabase Connection() const;

private:
    // Why the existing file is not a whole database of this program; empty when it is. Writes
    // nothing.
    QString CheckExisting();
    // Asks the operator, then renames the file (and its journal files) aside; never deletes it.
    bool MoveAside(TPrompts &prompts, const QString &fault);
    bool CreateDatabase(const QString &fileName);
    // Brings the open file to this program's schema; throws TKordvexError with what failed.
    void Migrate(TPrompts &prompts);
    void RefreshCountryTables(TPrompts &prompts);
    void SetDurability();
    bool BeginAtomic();
    void EndAtomic(bool own, bool success);

    QString m_connectionName;
    QString m_dataFolder;
    QString m_fileName;
    bool m_suspended = false;
    int m_atomicDepth = 0;
    std::function<void(const QString &)> m_logCopyWriter;
};
