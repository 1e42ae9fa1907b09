#pragma once

#include "LogStorage.h"
#include "Qso.h"
#include "QsoRecord.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class TDatabase;
class TFileLogStorage;
class TLogWriter;
class TServerLogStorage;
class TSqlServer;
class QSqlQuery;

// The contest log: one ordered list of QSOs addressed by position.
class TLogStore : public QObject
{
    Q_OBJECT

public:
    explicit TLogStore(TDatabase &database, QObject *parent = nullptr);
    ~TLogStore() override;
    // In front of why a new QSO could not be stored.
    static QString NotStoredText();

    QString TableName() const;
    // Where the log lives, chosen where it is opened: the group's table on this server (which
    // outlives the store's use of it), or with null the file's.
    void SetSqlServer(TSqlServer *server);
    TSqlServer *SqlServer() const;
    // With a writer the changes of the file's log are written on its thread, in order, and the
    // write operations return at once (a refused QSO still throws at once); a failure comes later
    // through WriteFailed. The reading operations first wait for what was handed to it. Without
    // one, or on a SQL server, every change is written before the operation returns.
    void SetWriter(TLogWriter *writer);
    TLogWriter *Writer() const;
    // Waits until the writer has written what it was given (at once without one).
    void WaitForWriter() const;

    // Reading: a failed read throws TStoreError; it never passes for an empty log or a QSO that
    // is not there.
    // The QSO at guid (LastGuid: the last one); an empty record (DT 0) when there is none.
    TQso SelectQso(int guid) const;
    // The log view's line of the QSO at guid, its marks in front; none when there is no such QSO.
    std::optional<QString> QsoLogLine(int guid) const;
    int QsoCount() const;
    quint32 LogChecksum() const;
    // GUID of the first QSO meeting condition, whose values are bound by name (":CALS" ...); 0
    // when none does.
    quint16 FindGuid(const QString &condition, const QVariantMap &values = {}) const;
    // The most recent call that ends with part (two characters at least); empty when none.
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
    // The same for a new last QSO; position: Count() + 1 of the log book's copy.
    void AppendQso(int position, const TQso &qso, bool logged = false);
    void DeleteQso(int guid);
    void ReplaceQso(int guid, const TQso &qso); // throws, keeping the old QSO, for a refused one
    // Points, multiplier and bonus of the QSO at guid; the CRC does not cover them.
    void SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus);
    // Rewrites only these rows, each at its position, in one transaction: what a re-scoring
    // changed (the whole log when everything changed).
    using TRow = TLogStorage::TRow;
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
    // The record rules (QsoRecord.h), where the log's users look for them.
    static QString Refusal(const TQso &qso) { return QsoRefusal(qso); }
    static bool Storable(const TQso &qso) { return QsoStorable(qso); }
    static TQso StoredForm(const TQso &qso) { return QsoStoredForm(qso); }

private:
    const std::unique_ptr<TFileLogStorage> m_file;
    std::unique_ptr<TServerLogStorage> m_server;
    TLogStorage *m_storage; // one of the two
};
