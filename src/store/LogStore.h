#pragma once

#include "Qso.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class TDatabase;
class TLogWriter;
class TSqlServer;
class QSqlQuery;

// "LOG" for the file database; "LOG_" + the upper-case call on the SQL server. Throws
// TStoreError for a call that cannot name a table.
QString LogTableName(bool sqlServer, const QString &call);

// Positions (GUID) run 1..N without gaps; LastGuid reads the last QSO or appends.
constexpr int LastGuid = 65535;

// The fixed-width line of one QSO: date and time, frequency, mode, call, both exchanges, points and
// multiplier plus bonus points, separated by "|". A text longer than its column is cut (a call
// keeps its first characters, an exchange its last), unless whole is set: then the column
// widens for it, as the log view shows it.
QString QsoLineText(const TQso &qso, bool whole = false);
// The marks in front of a log line: "%" when the QSO brought a multiplier, then "^" when it
// brought a bonus.
QString QsoLineMarks(const TQso &qso);

// The contest log: one ordered list of QSOs addressed by position.
class TLogStore : public QObject
{
    Q_OBJECT

public:
    explicit TLogStore(TDatabase &database, QObject *parent = nullptr);

    static inline const QString NoQso = QStringLiteral("{}");
    static inline const QString Failed = QStringLiteral("+++");
    // In front of why a new QSO could not be stored.
    static QString NotStoredText();

    QString TableName() const;
    // In the SQL-server mode the log is the group's table on the server; null: the file's.
    void SetSqlServer(TSqlServer *server) { m_sqlServer = server; }
    TSqlServer *SqlServer() const { return m_sqlServer; }
    // With a writer the changes of the file's log are written on its thread, in order, and the
    // write operations return at once (a refused QSO still throws at once); a failure comes later
    // through WriteFailed. The reading operations first wait for what was handed to it. Without
    // one, or on a SQL server, every change is written before the operation returns.
    void SetWriter(TLogWriter *writer);
    TLogWriter *Writer() const { return m_writer; }
    // Waits until the writer has written what it was given (at once without one).
    void WaitForWriter() const;

    // Reading single QSOs: failures give the marker values, never an exception.
    TQso SelectQso(int guid) const;
    QString QsoLogLine(int guid) const;
    QString QsoToNetText(int guid) const;
    // Counts and sums decide what happens to the log (erase after a backup, the team's checks):
    // a failed read throws TStoreError instead of passing for an empty log.
    int QsoCount() const;
    quint32 LogChecksum() const;
    // GUID of the first QSO meeting condition, whose values are bound by name (":CALS" ...).
    quint16 FindGuid(const QString &condition, const QVariantMap &values = {}) const;
    QString CompleteCall(const QString &part) const;
    // Every QSO in log order with one statement, for reports and views that read the whole log;
    // stops early when visit returns false. A failed read throws TStoreError.
    void ForEachQso(const std::function<bool(int guid, const TQso &)> &visit) const;
    // The same for the QSOs after a position.
    void ForEachQsoAfter(int guid, const std::function<bool(int guid, const TQso &)> &visit) const;
    // A read statement on the log table for reports that sum it up; "$LOG" in the text stands
    // for the table. Throws TStoreError when it fails.
    QSqlQuery Select(const QString &sql, const QVariantMap &values = {}) const;

    // Writing: failures throw TStoreError. The log book is the one caller: it keeps what is
    // worked out from the log (worked values, checksum, views) in step with every change.
    // A QSO without date or call is not stored; a failure says that the QSO was not stored and why.
    // guid: the position the log book gives it (Count() + 1 for a new last QSO); LastGuid leaves
    // it to the table. logged: the operator's own new QSO, told back by WriteFailed when its
    // write fails.
    void InsertQso(int guid, TQso qso, bool logged = false);
    void DeleteQso(int guid);
    void ReplaceQso(int guid, const TQso &qso); // throws, keeping the old QSO, for a refused one
    // Points, multiplier and bonus of the QSO at guid; the CRC does not cover them.
    void SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus);
    // Rewrites only these rows, each at its position, in one transaction: what a re-scoring
    // changed (the whole log when everything changed).
    struct TRow
    {
        int guid;
        TQso qso;
    };
    void WriteRows(const QList<TRow> &rows);
    // Waits for the writer: the erase goes with the caller's other changes of the file.
    void EraseLog();
    // Erases the log and appends these QSOs in order, all or nothing.
    void ReplaceLog(const QList<TQso> &qsos);
    // Runs the changes that work makes in one transaction: all of them are written or none.
    void Atomic(const std::function<void()> &work);

signals:
    // A change handed to the writer failed: the disk holds the log as it was before it, and the
    // later changes were dropped. lost: the operator's own new QSOs among them.
    void WriteFailed(const QString &text, const QList<TQso> &lost);

public:
    // What keeps a QSO out of the log, said for the operator; empty when it can be stored.
    static QString Refusal(const TQso &qso);
    static bool Storable(const TQso &qso) { return Refusal(qso).isEmpty(); }
    // The QSO as InsertQso stores it: texts cut to their columns and its CRC worked out.
    static TQso StoredForm(TQso qso);

private:
    // The one place that decides where the log lives.
    struct Target
    {
        QSqlDatabase db;
        QString table; // quoted
    };
    Target LogTarget() const;
    QSqlQuery Run(const QString &sql, const QVariantMap &values = {}) const;
    bool ReadQso(int guid, TQso &qso) const;
    void EraseRows();
    // The statements of a change, on the connection they run on: the window thread's or the
    // writer's. Each runs at once without a writer, else goes to the writer in order.
    using TWork = std::function<void(const QSqlDatabase &db, const QString &table)>;
    void Write(TWork work, QList<TQso> logged = {});

    TDatabase &m_database;
    TSqlServer *m_sqlServer = nullptr;
    TLogWriter *m_writer = nullptr;
    // Inside Atomic() with a writer: the changes gathered for one transaction.
    std::optional<QList<std::pair<TWork, QList<TQso>>>> m_batch;
};
