/*
 * Keeps a group's shared log on a MariaDB/MySQL server. ConnectSqlServer opens the connection, and
 * EnsureSqlTables then finds or makes the log table, its journal table and their triggers; only
 * after both can the change methods and reads run. Every change goes through Locked, which takes a
 * named lock on the server, opens a transaction, runs Insert, Delete or Erase through Exec, and
 * collects the journal rows that the triggers wrote, so that ReadEvents can later skip them. Exec
 * is the one path for statements: it fails at once while the server is marked unreachable, records
 * whether a failure was the connection's, and reopens a dropped connection once, but only outside
 * a lock.
 */
#include "SqlServer.h"

#include "Errors.h"
#include "Migrations.h"
#include "QsoRecord.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Wraps a MySQL identifier in backticks. The names given to it are the table name that
// LogTableName accepted, or that name with fixed prefixes and suffixes.
QString Quoted(const QString &name)
{
    return QLatin1Char('`') + name + QLatin1Char('`');
}

} // namespace

QString TSqlServer::Unreachable()
{
    return QCoreApplication::translate("TSqlServer", "Нет связи с сервером базы данных.");
}

QString TSqlServer::Busy()
{
    return QCoreApplication::translate("TSqlServer", "Журнал на сервере занят другой станцией.");
}

TSqlServer::TSqlServer(const QString &connectionName)
    : m_connectionName(connectionName)
{}

// The inner scope destroys the handle before removeDatabase, since Qt warns about, and keeps, a
// connection whose handles are still alive when its name is removed.
TSqlServer::~TSqlServer()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

// Passing false only looks up the named connection and never opens it. An unknown name yields an
// invalid QSqlDatabase, which Reconnect and ConnectSqlServer test with isValid.
QSqlDatabase TSqlServer::Connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TSqlServer::Connected() const
{
    // Checking contains first avoids asking Qt for a connection name that was never added.
    return QSqlDatabase::contains(m_connectionName) && Connection().isOpen();
}

// Returns false without trying when no connection was ever added. The session's isolation level is
// set again on the new link, and m_reachable follows that statement, so a server that opens but
// refuses the session stays unreachable.
bool TSqlServer::Reconnect()
{
    QSqlDatabase db = Connection();
    if (!db.isValid())
        return false;
    db.close();
    if (!db.open()) {
        qCWarning(lcSql) << "reconnecting to" << db.hostName()
                         << "failed:" << db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    m_reachable =
        query.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    if (m_reachable)
        qCInfo(lcSql) << "reconnected to" << db.hostName();
    else
        qCWarning(lcSql) << "reconnected to" << db.hostName()
                         << "but the session was refused:" << query.lastError().text();
    return m_reachable;
}

bool TSqlServer::ConnectSqlServer(const TSqlServerLogin &login, QString &problem)
{
    problem.clear();
    // The login is kept before any step can fail, so Login() still gives the second connection
    // what this one tried.
    m_login = login;
    // The connection is added only once per name; a later call reuses it with the new login.
    if (!QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    QSqlDatabase db = Connection();
    if (!db.isValid()) {
        problem = QCoreApplication::translate("TSqlServer", "Ошибка соединения с базой данных: ") +
                  QStringLiteral("the MySQL driver of Qt is missing (libqt6sql6-mysql)");
        return false;
    }
    db.setHostName(login.host);
    db.setPort(login.port);
    db.setUserName(login.user);
    db.setPassword(login.password);
    // With the defaults, timeoutSeconds is 3, so a connection that changes the log gets read and
    // write time-outs of 3 + LockSeconds = 13 seconds, while a read-only one gets 3. This leaves a
    // waiting GET_LOCK, which gives up after LockSeconds, room to answer before the client does.
    db.setDatabaseName(QStringLiteral("kordvex"));
    // An unreachable server costs the start-up a few seconds, not minutes; a statement may wait
    // for the table's lock a little longer than the lock's own time-out.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(login.timeoutSeconds)
                             .arg(login.timeoutSeconds + (login.readOnly ? 0 : LockSeconds)));
    // The trace names the server and the user, never the password.
    qCInfo(lcSql).nospace().noquote()
        << "connecting to " << login.host << ":" << login.port << " as " << login.user;
    if (!db.open()) {
        // The server's message names the user and whether a password was used, never the
        // password itself.
        problem = QCoreApplication::translate("TSqlServer", "Ошибка соединения с базой данных: ") +
                  db.lastError().text();
        qCWarning(lcSql) << "connection failed:" << db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // The session is only taken when both statements succeed; on failure the connection is closed,
    // so Connected() reports false.
    if (!query.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")) ||
        !query.exec(QStringLiteral("COMMIT"))) {
        problem = QCoreApplication::translate("TSqlServer", "Ошибка соединения с базой данных: ") +
                  query.lastError().text();
        qCWarning(lcSql) << "session refused:" << query.lastError().text();
        db.close();
        return false;
    }
    qCInfo(lcSql).noquote() << "connected to" << login.host;
    return true;
}

QSqlQuery TSqlServer::Exec(const QString &sql, const QVariantMap &values)
{
    // A server already found silent fails here without a round trip. It counts as a lost
    // connection, so the caller keeps the change for later.
    if (!m_reachable) {
        m_connectionLost = true;
        throw TStoreError(Unreachable());
    }
    auto run = [&](QSqlQuery &query) {
        if (!query.prepare(sql))
            return false;
        for (auto it = values.begin(); it != values.end(); ++it)
            query.bindValue(QLatin1Char(':') + it.key(), it.value());
        return query.exec();
    };
    // Cleared before every statement, so ConnectionLost() describes only the latest failure.
    m_connectionLost = false;
    QSqlQuery query(Connection());
    if (run(query))
        return query;
    NoteFailure(query.lastError());
    // A connection that the server dropped (after hours without a statement, or when it was
    // restarted) is opened again once, where no transaction is lost with it: 2006 "server has
    // gone away", 2013 "lost connection".
    const QString code = query.lastError().nativeErrorCode();
    const bool dropped = code == QLatin1String("2006") || code == QLatin1String("2013");
    // Inside Locked the reconnect is skipped: a new session would have neither the open
    // transaction nor the named lock, which belongs to the session that took it. The retry happens
    // once; if it fails too, its own error is thrown.
    if (dropped && !m_inLock && Reconnect()) {
        QSqlQuery again(Connection());
        if (run(again)) {
            m_connectionLost = false;
            return again;
        }
        NoteFailure(again.lastError());
        throw TStoreError(again.lastError().text());
    }
    throw TStoreError(query.lastError().text());
}

bool TSqlServer::EnsureSqlTables(const QString &call, QString &problem)
{
    problem.clear();
    QString name;
    try {
        // LogTableName throws for a call it does not accept; that becomes the problem text instead
        // of a statement with a made-up table name.
        name = LogTableName(true, call); // only the checked call pattern names a table
    } catch (const TStoreError &error) {
        problem =
            QCoreApplication::translate("TSqlServer", "Ошибка проверки наличия таблиц в базе: ") +
            error.Text();
        return false;
    }
    // mid(4) drops the four characters "LOG_", so m_call is the call alone and is used to suffix
    // the index and trigger names.
    m_call = name.mid(4);
    m_logTable = Quoted(name);
    m_eventTable = Quoted(name + QStringLiteral("_EVENT"));
    // The same lock name guards table creation here and every change in Locked, so creation and
    // changes by different stations exclude one another.
    m_lockName = QStringLiteral("kordvex.") + name;
    // Two stations that start at once on a new call: the second waits until the first has made
    // the tables and triggers, then finds them.
    QSqlQuery lock(Connection());
    lock.prepare(QStringLiteral("SELECT GET_LOCK(:NAME, :SECONDS)"));
    lock.bindValue(QStringLiteral(":NAME"), m_lockName);
    lock.bindValue(QStringLiteral(":SECONDS"), LockSeconds);
    // GET_LOCK returns 1 when it gets the lock, 0 when LockSeconds pass while another station
    // holds it, and NULL on an error. Every result other than 1 refuses.
    if (!lock.exec() || !lock.next() || lock.value(0).toInt() != 1) {
        problem =
            QCoreApplication::translate("TSqlServer", "Ошибка проверки наличия таблиц в базе: ") +
            (lock.lastError().isValid() ? lock.lastError().text()
                                        : QStringLiteral("the log is locked"));
        return false;
    }
    const bool found = FindOrCreateTables(name, problem);
    // The lock is released whether or not the tables were found or made; the outcome of the
    // release is not checked.
    QSqlQuery unlock(Connection());
    unlock.prepare(QStringLiteral("SELECT RELEASE_LOCK(:NAME)"));
    unlock.bindValue(QStringLiteral(":NAME"), m_lockName);
    unlock.exec();
    return found;
}

bool TSqlServer::FindOrCreateTables(const QString &name, QString &problem)
{
    QSqlQuery tables(Connection());
    if (!tables.exec(QStringLiteral("SHOW TABLES"))) {
        problem =
            QCoreApplication::translate("TSqlServer", "Ошибка проверки наличия таблиц в базе: ") +
            tables.lastError().text();
        return false;
    }
    // The first name that matches without regard to case ends the search, and only migration runs
    // on it.
    while (tables.next())
        // A server that folds the letter case of table names lists it in its own case.
        if (tables.value(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return Versioned(name, false, problem);
    const QString c = m_call;
    // Tables are made with IF NOT EXISTS, but the triggers are not, so a second attempt after a
    // partial creation fails at the first trigger. T1 numbers an appended row: it gives a NULL
    // GUID the count plus one, so in a log of 7 the new row gets 8. T2 and T3 journal each insert
    // (1) and delete (2) with the row's GUID. An UPDATE fires neither, so renumbering leaves no
    // journal rows.
    const QStringList statements{
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (`ID` Integer UNSIGNED AUTO_INCREMENT PRIMARY "
            "KEY, `GUID` Int, `DT` DATETIME NOT NULL, `FREQ` Int NOT NULL, `MODE` Int NOT "
            "NULL, `CALS` Char(16) NOT NULL, `TXNR` Char(16), `RXNR` Char(16), `CRC32` "
            "Int NOT NULL DEFAULT 0, `SCORE` Int NOT NULL DEFAULT 0, `MULTI` Int NOT NULL "
            "DEFAULT 0, `BONUS` Int NOT NULL DEFAULT 0, `OPERATOR` Char(16), `NOTE` "
            "VARCHAR(200), KEY %2 (`DT`), KEY %3 (`CALS`))")
            .arg(m_logTable, Quoted(QStringLiteral("LOG_DT_") + c),
                 Quoted(QStringLiteral("CALS_IDX_") + c)),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (`ID` Integer UNSIGNED AUTO_INCREMENT PRIMARY "
            "KEY, `GUID` Int, `EVNT` Int, `OPERATOR` CHAR(16))")
            .arg(m_eventTable),
        QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW BEGIN IF NEW.guid IS "
                       "NULL THEN SET NEW.guid=(SELECT COUNT(*)+1 FROM %2); END IF; END")
            .arg(Quoted(QStringLiteral("T1_") + c), m_logTable),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW INSERT INTO %3 "
                       "(guid,evnt,operator) VALUES (NEW.GUID,1,NEW.OPERATOR)")
            .arg(Quoted(QStringLiteral("T2_") + c), m_logTable, m_eventTable),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW INSERT INTO %3 "
                       "(guid,evnt) VALUES (OLD.GUID,2)")
            .arg(Quoted(QStringLiteral("T3_") + c), m_logTable, m_eventTable),
    };
    QSqlQuery create(Connection());
    for (const QString &sql : statements) {
        // The first statement that fails stops creation; statements already run stay done.
        if (!create.exec(sql)) {
            problem = QCoreApplication::translate("TSqlServer", "Ошибка создания таблиц в базе: ") +
                      create.lastError().text();
            qCWarning(lcSql) << "tables of" << name << "not made:" << create.lastError().text();
            return false;
        }
    }
    qCInfo(lcSql) << "tables of" << name << "made";
    return Versioned(name, true, problem);
}

bool TSqlServer::Versioned(const QString &name, bool created, QString &problem)
{
    try {
        // Any TKordvexError from migration, including a refusal of newer tables, turns into false
        // with its text.
        MigrateServerTables(Connection(), name, created);
        return true;
    } catch (const TKordvexError &error) {
        qCWarning(lcSql) << "tables of" << name << "refused:" << error.Text();
        problem =
            QCoreApplication::translate("TSqlServer", "Ошибка проверки наличия таблиц в базе: ") +
            error.Text();
        return false;
    }
}

quint32 TSqlServer::LastEventId()
{
    QSqlQuery query =
        Exec(QStringLiteral("SELECT `ID` FROM %1 ORDER BY `ID` DESC LIMIT 1").arg(m_eventTable));
    return query.next() ? query.value(0).toUInt() : 0;
}

QList<TSqlEvent> TSqlServer::ReadEvents(quint32 after, quint32 *lastRead)
{
    QList<TSqlEvent> events = ReadJournal(after, lastRead);
    // TakeOwnEvent also removes each matched ID from the set, so the set does not keep IDs that
    // were already skipped.
    events.removeIf([this](const TSqlEvent &event) { return TakeOwnEvent(event.id); });
    return events;
}

QList<TSqlEvent> TSqlServer::ReadJournal(quint32 after, quint32 *lastRead)
{
    // Set to after first, so a read that finds no rows hands back the same starting point.
    if (lastRead)
        *lastRead = after;
    // 65535 fetches the newest row only, in descending order, so a reader starting fresh learns
    // where the journal stands without reading its history. Otherwise at most MaxEvents rows above
    // after are read in ID order. For example, after 10 with rows 11 to 13 present, lastRead
    // becomes 13.
    QSqlQuery query =
        after == 65535
            ? Exec(QStringLiteral("SELECT `ID`,`GUID`,`EVNT`,`OPERATOR` FROM %1 ORDER BY `ID` DESC "
                                  "LIMIT 1")
                       .arg(m_eventTable))
            : Exec(QStringLiteral("SELECT `ID`,`GUID`,`EVNT`,`OPERATOR` FROM %1 WHERE `ID`>:ID "
                                  "ORDER BY `ID` LIMIT %2")
                       .arg(m_eventTable)
                       .arg(MaxEvents),
                   {{QStringLiteral("ID"), after}});
    QList<TSqlEvent> events;
    while (query.next()) {
        TSqlEvent event;
        event.id = query.value(0).toUInt();
        event.guid = query.value(1).toInt();
        event.evnt = quint8(query.value(2).toUInt());
        event.op = query.value(3).toString().trimmed();
        if (lastRead)
            *lastRead = event.id;
        events << event;
    }
    CheckWholeRead(query, events.size());
    return events;
}

void TSqlServer::Locked(const std::function<void()> &work)
{
    // A nested call neither takes the lock again nor opens a second transaction; its changes
    // commit or roll back with the outer work.
    if (m_inLock) {
        // A change inside Atomic(): the outer transaction holds the lock and commits it.
        work();
        return;
    }
    QSqlDatabase db = Connection();
    QSqlQuery lock =
        Exec(QStringLiteral("SELECT GET_LOCK(:NAME, :SECONDS)"),
             {{QStringLiteral("NAME"), m_lockName}, {QStringLiteral("SECONDS"), LockSeconds}});
    if (!lock.next() || lock.value(0).toInt() != 1)
        throw TStoreError(Busy());
    m_inLock = true;
    // m_inLock is cleared before releasing, and the release runs on both the success and the
    // failure path. Its own failure is ignored, because the session drops the lock when it ends.
    auto release = [&] {
        m_inLock = false;
        QSqlQuery unlock(db);
        unlock.prepare(QStringLiteral("SELECT RELEASE_LOCK(:NAME)"));
        unlock.bindValue(QStringLiteral(":NAME"), m_lockName);
        unlock.exec();
    };
    try {
        // Read while holding the lock but before the transaction opens. Each journal row above
        // this ID that the later query sees was written by this work, since no other station can
        // change the log meanwhile.
        const quint32 before = LastEventId();
        if (!db.transaction()) {
            NoteFailure(db.lastError());
            throw TStoreError(db.lastError().text());
        }
        try {
            work();
            // Under the lock every journal row after `before` is this station's.
            QSqlQuery own =
                Exec(QStringLiteral("SELECT `ID` FROM %1 WHERE `ID`>:ID").arg(m_eventTable),
                     {{QStringLiteral("ID"), before}});
            QSet<quint32> ids;
            qsizetype rows = 0;
            for (; own.next(); ++rows)
                ids.insert(own.value(0).toUInt());
            CheckWholeRead(own, rows);
            // The IDs are added to m_ownEvents only after the commit succeeds. After a rollback
            // those rows never existed, so they must not be taken for own changes.
            if (!db.commit()) {
                NoteFailure(db.lastError());
                throw TStoreError(db.lastError().text());
            }
            m_ownEvents.unite(ids);
        } catch (...) {
            // Any failure, including a failed commit or a partial read of the own rows, rolls the
            // whole work back and is rethrown unchanged.
            db.rollback();
            throw;
        }
    } catch (...) {
        release();
        throw;
    }
    release();
}

void TSqlServer::Insert(int guid, const TQso &qso)
{
    // A QSO that QsoRefusal rejects throws before any statement runs, so the log and the journal
    // are untouched.
    const QString refusal = QsoRefusal(qso);
    if (!refusal.isEmpty())
        throw TStoreError(refusal);
    QVariantMap values = QsoValues(QsoStoredForm(qso));
    values.insert(QStringLiteral("NOTE"), qso.NOTE.left(200)); // the server's column holds 200
    // Appending leaves GUID out so that trigger T1 numbers the row. Any other position first
    // shifts that row and every later one up by one: in a log numbered 1 to 5, inserting at 3
    // turns 5, 4, 3 into 6, 5, 4 from the top down, and the new row takes 3.
    if (guid == LastGuid) {
        Exec(QStringLiteral("INSERT INTO %1 (`DT`,`FREQ`,`MODE`,`CALS`,`TXNR`,`RXNR`,`CRC32`,"
                            "`SCORE`,`MULTI`,`BONUS`,`OPERATOR`,`NOTE`) VALUES (:DT,:FREQ,:MODE,"
                            ":CALS,:TXNR,:RXNR,:CRC32,:SCORE,:MULTI,:BONUS,:OPERATOR,:NOTE)")
                 .arg(m_logTable),
             values);
        return;
    }
    Exec(QStringLiteral("UPDATE %1 SET `GUID`=`GUID`+1 WHERE `GUID`>=:GUID ORDER BY `GUID` DESC")
             .arg(m_logTable),
         {{QStringLiteral("GUID"), guid}});
    values.insert(QStringLiteral("GUID"), guid);
    Exec(QStringLiteral("INSERT INTO %1 (`GUID`,`DT`,`FREQ`,`MODE`,`CALS`,`TXNR`,`RXNR`,`CRC32`,"
                        "`SCORE`,`MULTI`,`BONUS`,`OPERATOR`,`NOTE`) VALUES (:GUID,:DT,:FREQ,"
                        ":MODE,:CALS,:TXNR,:RXNR,:CRC32,:SCORE,:MULTI,:BONUS,:OPERATOR,:NOTE)")
             .arg(m_logTable),
         values);
}

int TSqlServer::Delete(int guid)
{
    // The number of rows deleted is returned before renumbering. ReplaceQso uses it to tell a
    // missing position from a present one.
    const int deleted = Exec(QStringLiteral("DELETE FROM %1 WHERE `GUID`=:GUID").arg(m_logTable),
                             {{QStringLiteral("GUID"), guid}})
                            .numRowsAffected();
    // Closes the gap from the bottom up: after deleting 3 from 1 to 6, the rows 4, 5, 6 become 3,
    // 4, 5. This runs even when nothing was deleted, and then shifts the rows above guid down.
    Exec(QStringLiteral("UPDATE %1 SET `GUID`=`GUID`-1 WHERE `GUID`>:GUID ORDER BY `GUID`")
             .arg(m_logTable),
         {{QStringLiteral("GUID"), guid}});
    return deleted;
}

void TSqlServer::Erase()
{
    // T3 journals each deleted log row, and those journal rows go with the second DELETE. What
    // remains is a single row with event 3 and GUID 0, from which every reader learns of the
    // erasure.
    Exec(QStringLiteral("DELETE FROM %1").arg(m_logTable));
    Exec(QStringLiteral("DELETE FROM %1").arg(m_eventTable));
    Exec(QStringLiteral("INSERT INTO %1 (`GUID`,`EVNT`) VALUES (0,3)").arg(m_eventTable));
}

void TSqlServer::InsertQso(int guid, const TQso &qso)
{
    Locked([&] { Insert(guid, qso); });
}

void TSqlServer::DeleteQso(int guid)
{
    Locked([&] { Delete(guid); });
}

void TSqlServer::ReplaceQso(int guid, const TQso &qso)
{
    Locked([&] {
        // A position past the end is not filled: that would leave a gap before it.
        if (Delete(guid) != 1)
            throw TStoreError(
                QCoreApplication::translate("TLogStore", "В журнале нет связи номер %1.")
                    .arg(guid));
        Insert(guid, qso);
    });
}

void TSqlServer::EraseLog()
{
    Locked([&] { Erase(); });
}

void TSqlServer::ReplaceLog(const QList<TQso> &qsos)
{
    Locked([&] {
        Erase();
        // QSOs that QsoStorable rejects are skipped without failing the replacement; the others
        // are appended in list order after the single erase event.
        for (const TQso &q : qsos)
            if (QsoStorable(q))
                Insert(LastGuid, q);
    });
}

void TSqlServer::CheckWholeRead(const QSqlQuery &query, qsizetype rows)
{
    // A connection lost while the rows came in ends the reading early without failing the
    // statement: taken for the whole answer, a log cut short would pass for an erased one.
    if (query.lastError().isValid()) {
        NoteFailure(query.lastError());
        throw TStoreError(query.lastError().text());
    }
    // size() is -1 when the driver cannot report a count, and then only the error check applies.
    // If it reports 120 rows and only 40 arrived, the read throws and the connection counts as
    // lost.
    if (query.size() >= 0 && query.size() != rows) {
        m_connectionLost = true;
        throw TStoreError(QStringLiteral("%1 of %2 rows read").arg(rows).arg(query.size()));
    }
}

void TSqlServer::NoteFailure(const QSqlError &error)
{
    // The client library's codes for a server that is gone or silent: 2002/2003 cannot connect,
    // 2006 gone away, 2013 lost during a query (its read time-out), 2055 lost at a system call;
    // and the server's own as it goes down: 1053 shutdown in progress, 1927 connection killed.
    // A change refused with one of these waits for the server instead of being dropped.
    static const QStringList lost{QStringLiteral("2002"), QStringLiteral("2003"),
                                  QStringLiteral("2006"), QStringLiteral("2013"),
                                  QStringLiteral("2055"), QStringLiteral("1053"),
                                  QStringLiteral("1927")};
    // Assigns in both directions: any other error clears the flag unless the connection is no
    // longer open, so a refused statement is not mistaken for a lost server.
    m_connectionLost = lost.contains(error.nativeErrorCode()) || !Connection().isOpen();
}

int TSqlServer::Locate(const TQso &qso, int guid)
{
    // Matches on CRC32 and the stored form of the call, and takes the row nearest the expected
    // position. For matches at 4 and 9 with guid 8, it returns 9. Positions start at 1, so 0 can
    // mean no match.
    QSqlQuery query = Exec(QStringLiteral("SELECT `GUID` FROM %1 WHERE `CRC32`=:CRC AND "
                                          "`CALS`=:CALS ORDER BY ABS(`GUID`-:GUID) LIMIT 1")
                               .arg(m_logTable),
                           {{QStringLiteral("CRC"), qso.CRC32},
                            {QStringLiteral("CALS"), QsoStoredForm(qso).CALS},
                            {QStringLiteral("GUID"), guid}});
    return query.next() ? query.value(0).toInt() : 0;
}

void TSqlServer::DeleteMatching(const TQso &before, int guid)
{
    Locked([&] {
        if (const int at = Locate(before, guid))
            Delete(at);
    });
}

void TSqlServer::ReplaceMatching(const TQso &before, const TQso &after, int guid)
{
    Locked([&] {
        if (const int at = Locate(before, guid)) {
            Delete(at);
            Insert(at, after);
        }
    });
}

void TSqlServer::InsertBefore(const TQso *following, const TQso &qso, int guid)
{
    Locked([&] {
        // The following QSO is looked for near guid + 1, where it sat on the sending station. If
        // it is missing, or no following QSO was given, the new one is appended.
        const int at = following ? Locate(*following, guid + 1) : 0;
        Insert(at > 0 ? at : LastGuid, qso);
    });
}

void TSqlServer::InsertAgain(const TQso *following, const TQso &qso, int guid)
{
    Locked([&] {
        // For an append, the QSO would sit near the end, so the current count is used as the
        // position to search near. Any match means the earlier attempt was committed, and nothing
        // is inserted.
        if (Locate(qso, guid == LastGuid ? QsoCount() : guid) > 0)
            return;
        const int at = following ? Locate(*following, guid + 1) : 0;
        Insert(at > 0 ? at : LastGuid, qso);
    });
}

void TSqlServer::SetPointsMatching(const TQso &qso, int guid)
{
    Locked([&] {
        // An UPDATE fires none of the triggers, so a change of points leaves no journal row. A QSO
        // that is not found is left without change or error.
        if (const int at = Locate(qso, guid))
            Exec(QStringLiteral("UPDATE %1 SET `SCORE`=:SCORE,`MULTI`=:MULTI,`BONUS`=:BONUS "
                                "WHERE `GUID`=:GUID")
                     .arg(m_logTable),
                 {{QStringLiteral("SCORE"), int(qso.SCORE)},
                  {QStringLiteral("MULTI"), int(qso.MULTI)},
                  {QStringLiteral("BONUS"), int(qso.BONUS)},
                  {QStringLiteral("GUID"), at}});
    });
}

int TSqlServer::QsoCount()
{
    QSqlQuery query = Exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_logTable));
    return query.next() ? query.value(0).toInt() : 0;
}

QList<int> TSqlServer::Guids()
{
    QSqlQuery query = Exec(QStringLiteral("SELECT `GUID` FROM %1 ORDER BY `GUID`").arg(m_logTable));
    QList<int> guids;
    while (query.next())
        guids << query.value(0).toInt();
    CheckWholeRead(query, guids.size());
    return guids;
}

QList<TQso> TSqlServer::Qsos()
{
    // The time as the server's own text: some client library versions (bookworm's first
    // 10.11.18) hand Qt's driver a DATETIME that it cannot read.
    QSqlQuery query =
        Exec(QStringLiteral("SELECT DATE_FORMAT(`DT`,'%Y-%m-%d %H:%i:%s'),`FREQ`,`MODE`,`CALS`,"
                            "`TXNR`,`RXNR`,`CRC32`,`SCORE`,`MULTI`,`BONUS`,`OPERATOR`,`NOTE` FROM "
                            "%1 ORDER BY `GUID`")
                 .arg(m_logTable));
    QList<TQso> qsos;
    while (query.next()) {
        TQso q;
        // Parsed from the DATE_FORMAT text in column 0, not from the DATETIME value itself.
        q.DT = ParseDateTime(query.value(0).toString(), DbDateTimeFormat);
        q.FREQ = query.value(1).toInt();
        q.MODE = quint8(query.value(2).toInt());
        // The Char columns are trimmed of padding; NOTE, stored as VARCHAR, is taken as it is.
        q.CALS = query.value(3).toString().trimmed();
        q.TXNR = query.value(4).toString().trimmed();
        q.RXNR = query.value(5).toString().trimmed();
        q.CRC32 = query.value(6).toInt();
        q.SCORE = quint16(query.value(7).toInt());
        q.MULTI = quint16(query.value(8).toInt());
        q.BONUS = quint16(query.value(9).toInt());
        q.OPERATOR = query.value(10).toString().trimmed();
        q.NOTE = query.value(11).toString();
        qsos << q;
    }
    CheckWholeRead(query, qsos.size());
    return qsos;
}
