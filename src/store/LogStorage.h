#pragma once

// Where the rows of the contest log live: the station's database file (TFileLogStorage) or the
// group's table on a SQL server (TServerLogStorage). The log store holds one, chosen where the
// log is opened, and leaves every difference between the two to it.
//
// QSOs go in storable and in their stored form (QsoRecord.h) and are addressed by their position
// 1..N. Every failure throws TStoreError; a read that finds nothing says so with an empty answer.

#include "QsoRecord.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class TLogStorage
{
public:
    struct TRow
    {
        int guid;
        TQso qso;
    };
    using TVisit = std::function<bool(int guid, const TQso &)>;

    virtual ~TLogStorage() = default;

    // The log table, quoted for statements.
    virtual QString TableName() const = 0;
    // A read statement; "$LOG" in the text stands for the table. It sees every change handed
    // over before it.
    virtual QSqlQuery Select(const QString &sql, const QVariantMap &values = {}) const = 0;

    // The reads, one statement each and alike on both databases.
    // The QSO at guid (LastGuid: the last one); none when the log has no such QSO.
    std::optional<TQso> Qso(int guid) const;
    int QsoCount() const;
    // The sum of the CRCs, cut to 32 bits.
    quint32 LogChecksum() const;
    // Every QSO after a position in log order; stops early when visit returns false.
    void ForEachQsoAfter(int guid, const TVisit &visit) const;

    // The changes. logged: the operator's own new QSO, told back if its write fails later.
    virtual void InsertQso(int guid, const TQso &qso, bool logged) = 0;
    // A new last QSO; position: where the caller's copy of the log ends (its count + 1), which
    // spares the table counting itself where no other station adds to it.
    virtual void AppendQso(int position, const TQso &qso, bool logged) = 0;
    virtual void DeleteQso(int guid) = 0;
    // Rewrites the QSO at guid in place; throws when the log has no QSO there.
    virtual void ReplaceQso(int guid, const TQso &qso) = 0;
    virtual void SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus) = 0;
    // Rewrites these rows, each at its position, as one change.
    virtual void WriteRows(const QList<TRow> &rows) = 0;
    virtual void EraseLog() = 0;
    // The log erased and these QSOs appended in order, as one change.
    virtual void ReplaceLog(const QList<TQso> &qsos) = 0;
    // The changes that work makes, all of them written or none.
    virtual void Atomic(const std::function<void()> &work) = 0;
    // Waits until every change handed over is written (at once where each change is written
    // before it returns).
    virtual void WaitForWriter() const {}
};
