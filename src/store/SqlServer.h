#pragma once

// The log of a group of stations kept in one MariaDB/MySQL database ("kordvex"): the table
// LOG_<CALL> that every station reads and writes, and its journal LOG_<CALL>_EVENT that triggers
// fill (1: a QSO inserted at GUID, 2: deleted at GUID, 3: the log erased), from which each station
// learns of the others' changes.
//
// Every change and its renumbering of positions run in one transaction under a lock that the
// stations of the table share, so that two stations logging at the same moment cannot leave two
// QSOs at one position or a gap. The journal rows of a station's own changes are remembered and
// skipped by its poll; the rows of the other stations are not.

#include "Qso.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>

struct TSqlServerLogin
{
    QString host;
    int port = 3306;
    QString user;
    QString password;
    int timeoutSeconds = 3; // connecting, and waiting for an answer
    // A connection that only reads waits no longer than that; one that changes the log may wait
    // for the table's lock too.
    bool readOnly = false;
};

struct TSqlEvent
{
    quint32 id = 0;
    qint32 guid = 0;
    quint8 evnt = 0; // 1 inserted, 2 deleted, 3 erased
    QString op;      // the OPERATOR of an inserted QSO
};

class TSqlServer
{
public:
    static constexpr int MaxEvents = 99;
    static constexpr int LockSeconds = 10;
    // The operator's texts for a server that cannot be reached and a log another station holds.
    static QString Unreachable();
    static QString Busy();

    explicit TSqlServer(const QString &connectionName = QStringLiteral("kordvex_sqlserver"));
    ~TSqlServer();
    TSqlServer(const TSqlServer &) = delete;
    TSqlServer &operator=(const TSqlServer &) = delete;

    // Opens the connection to the database "kordvex" with READ COMMITTED reads. False with the
    // text to show ("Ошибка соединения с базой данных: " + the server's message; never the
    // password) when it cannot within the time-out.
    bool ConnectSqlServer(const TSqlServerLogin &login, QString &problem);
    // Finds LOG_<call> (whatever letter case the server lists it in) or creates the tables and
    // triggers, and brings them to this program's schema version (KORDVEX_SCHEMA). False with
    // the text to show; tables of a newer program are refused and left unchanged.
    bool EnsureSqlTables(const QString &call, QString &problem);
    bool Connected() const;
    // Opens the connection again after it was lost; false while the server does not answer.
    // A connection opened again is reachable.
    bool Reconnect();
    // Known not to answer (the journal's reader found it so): every statement fails at once,
    // without waiting for the server's time-out, until Reconnect succeeds.
    void SetUnreachable() { m_reachable = false; }
    bool Reachable() const { return m_reachable; }
    // What the connection was made with, and the call of the tables; for a second connection
    // of this station (the journal's reader on its own thread).
    TSqlServerLogin Login() const { return m_login; }
    QString Call() const { return m_call; }
    QSqlDatabase Connection() const;
    // `LOG_<CALL>` and `LOG_<CALL>_EVENT`, quoted.
    QString LogTable() const { return m_logTable; }
    QString EventTable() const { return m_eventTable; }

    // The ID of the newest journal row, 0 for none. Throws TStoreError.
    quint32 LastEventId();
    // The journal rows after this ID, at most 99 read, without those of this station's own
    // changes; 65535 reads the newest row only. lastRead gets the ID of the last row read (after
    // when none was), from which the next poll goes on. Throws TStoreError.
    QList<TSqlEvent> ReadEvents(quint32 after, quint32 *lastRead = nullptr);
    // The same rows, this station's own among them: for a reader on another connection, which
    // leaves the own ones out with TakeOwnEvent.
    QList<TSqlEvent> ReadJournal(quint32 after, quint32 *lastRead = nullptr);
    // True (once) for a journal row that a change of this station wrote.
    bool TakeOwnEvent(quint32 id) { return m_ownEvents.remove(id); }

    // The changes, each in one locked transaction. Throw TStoreError (nothing changed).
    // GUID 65535 appends.
    void InsertQso(int guid, const TQso &qso);
    void DeleteQso(int guid);
    void ReplaceQso(int guid, const TQso &qso);
    void EraseLog();
    // The log erased and these QSOs appended in order, in one transaction.
    void ReplaceLog(const QList<TQso> &qsos);
    // The changes that work makes through this object, in one locked transaction: all of them
    // or none.
    void Atomic(const std::function<void()> &work) { Locked(work); }

    // The same changes for a station that made them on its own copy of the log and passes them
    // on later: a QSO is found by its call and CRC (the one nearest to the position it had
    // there), since the other stations may have moved it meanwhile. A QSO that is no longer there
    // is left alone; an insert before a QSO that is gone appends.
    void DeleteMatching(const TQso &before, int guid);
    void ReplaceMatching(const TQso &before, const TQso &after, int guid);
    void InsertBefore(const TQso *following, const TQso &qso, int guid);
    // An insert sent again after the connection was lost on its way: the server may have
    // committed it without the answer arriving, so a QSO that is there already is not added twice.
    void InsertAgain(const TQso *following, const TQso &qso, int guid);
    // Points, multiplier and bonus of a QSO, found so; no journal row (each station scores the
    // log with its own rules).
    void SetPointsMatching(const TQso &qso, int guid);
    // Whether the last failure was the connection's (the server gone, or silent past the
    // time-out), not a refusal of the statement.
    bool ConnectionLost() const { return m_connectionLost; }
    int QsoCount();
    // The QSOs in the order of their positions.
    QList<TQso> Qsos();
    // The positions in the table, in order, for checks.
    QList<int> Guids();

    // One statement with its values bound by name. Throws TStoreError.
    QSqlQuery Exec(const QString &sql, const QVariantMap &values = {});

private:
    // Runs the work in a transaction under the table's lock, and remembers the journal rows it
    // wrote as this station's own.
    void Locked(const std::function<void()> &work);
    bool FindOrCreateTables(const QString &name, QString &problem);
    // Brings the tables found (or made: created) to this program's version; refuses those of a
    // newer program, unchanged.
    bool Versioned(const QString &name, bool created, QString &problem);
    void Insert(int guid, const TQso &qso); // inside Locked()
    int Delete(int guid);                   // the rows deleted
    void Erase();
    int Locate(const TQso &qso, int guid); // inside Locked(); 0: not there
    void NoteFailure(const QSqlError &error);
    // Throws TStoreError when the rows of a read did not all come (the connection lost meanwhile).
    void CheckWholeRead(const QSqlQuery &query, qsizetype rows);

    QString m_connectionName;
    TSqlServerLogin m_login;
    bool m_reachable = true;
    bool m_inLock = false;
    bool m_connectionLost = false;
    QString m_call;
    QString m_logTable;
    QString m_eventTable;
    QString m_lockName;
    QSet<quint32> m_ownEvents;
};
