#pragma once

#include "LogChange.h"
#include "LogIndex.h"
#include "LogSource.h"
#include "Qso.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>

class TDatabase;
class TLogStore;
class TRulesHolder;

// The one road of every change of the log, whether the operator, an import or another station
// makes it. A change is worked out in memory first, then stored in one transaction together with
// the points, multipliers and bonuses of the later QSOs that it alters, and only then does it stand
// in what the log book keeps beside the log: the QSOs, which of them are repeats, the rules' worked
// values and the running log checksum. Then LogChanged tells the views.
//
// Nothing done for one QSO reads the whole log: an index (TLogIndex) answers the repeat check and
// the completion by call, and tells which QSOs bring each multiplier or bonus value. A change in
// the middle of the log scores again only the QSOs of the calls it touches and those that may
// gain or lose a value by it (the first counted QSO of each value it brings or takes away), so it
// costs the same whatever follows it; its result is what scoring the whole log in order gives.
//
// A repeat (a QSO that the contest's repeat rules forbid after one of the QSOs before it) stays in
// the log but counts nothing: it is stored with no points, multiplier or bonus and leaves the
// worked values as they were.
//
// A change that fails leaves the log, the worked values and the checksum as they were and throws
// TKordvexError with a text for the operator. The operator's inserts, edits and deletes can be
// undone and redone; an erase or an import cannot.
class TLogBook : public QObject, public TLogSource
{
    Q_OBJECT

public:
    TLogBook(TDatabase &database, TLogStore &store, TRulesHolder &rules, QObject *parent = nullptr);
    ~TLogBook() override;

    // Reads the whole log and restores the worked values from its QSOs. Throws TStoreError when
    // the log cannot be read whole; every change then tries the reading again first.
    void Load();
    bool Loaded() const { return m_loaded; }

    int Count() const { return int(m_qsos.size()); }
    // The QSO at a position 1..Count(), as stored.
    const TQso &Qso(int guid) const { return m_qsos.at(guid - 1); }
    const QList<TQso> &Qsos() const override { return m_qsos; }
    // Whether the QSO at a position 1..Count() repeats one before it.
    bool IsRepeat(int guid) const override { return m_repeats.at(guid - 1); }
    // The repeats of the log, in log order.
    QList<TQso> Repeats() const;
    // The 32-bit sum of the CRCs of all QSOs: summed when the log is read, then kept up to date
    // by every change.
    quint32 Checksum() const { return m_checksum; }
    // The position of the first QSO that qso would repeat, 0 when none (TRules::FindRepeat); from
    // the index of calls.
    int FindRepeat(const TQso &qso) const override;
    QList<int> IndexesOf(const QString &call) const override { return m_index.PositionsOf(call); }
    // The most recent logged call that ends with part (2 characters or more, any letter case);
    // empty when none.
    QString CompleteCall(const QString &part) const;
    // How many QSOs of the log have this call.
    int CallCount(const QString &call) const { return int(m_index.PositionsOf(call).size()); }
    const TLogStore &Store() const { return m_store; }

    // A new QSO at the end, scored against everything worked so far. Returns it as stored.
    TQso Append(const TQso &qso);
    // The operator's edits in the log view; each goes on the undo stack.
    void Insert(int guid, const TQso &qso); // before the QSO at guid; Count() + 1 appends
    void Replace(int guid, const TQso &qso);
    void Delete(int guid);

    // A change that another station made: stored like the operator's, but not undoable, and the
    // change it tells is marked remote. Inserting at Count() + 1 appends.
    TQso AppendRemote(const TQso &qso);
    void ApplyRemote(TLogChange::Kind kind, int guid, const TQso &qso);

    // Another station changed the shared log (on a SQL server): what the store holds now comes
    // into memory. New QSOs at the end are appended (appendsOnly); any other change reloads the
    // whole log. Throws TStoreError when the log cannot be read.
    void FollowStore(bool appendsOnly);

    // Clears the log; alongWith runs in the same transaction (settings that go with it).
    void Erase(const std::function<void()> &alongWith = {});
    // The log replaced by these QSOs, scored in their order.
    void ReplaceAll(const QList<TQso> &qsos);
    // Each QSO put before the earliest QSO of the log at or after its time (at the end when there
    // is none), in the order given; what follows the first of them is scored again.
    void Merge(const QList<TQso> &qsos);

    // Undo and redo of the operator's edits. An empty text when done or when there was nothing
    // to do; otherwise why not, and the undo history is gone.
    QString Undo();
    QString Redo();
    QUndoStack &UndoStack() { return m_undo; }

signals:
    void LogChanged(const TLogChange &change);
    // Changes already shown did not reach the disk (a full disk ...): the log was read back from
    // the disk, which holds everything before them. lost: the operator's new QSOs among them, in
    // the order logged.
    void WriteFailed(const QString &text, const QList<TQso> &lost);

private:
    friend class TEditCommand;

    void EnsureLoaded();
    void TakeWriteFailure(const QString &text, QList<TQso> lost);
    TLogChange Edit(TLogChange::Kind kind, int guid, const TQso &qso, bool remote = false);
    TQso AppendQso(const TQso &qso, bool remote);
    // The indexes, the repeats (unless known), the worked values and the checksum made anew from
    // the QSOs in memory.
    void BuildIndexes(std::optional<QList<bool>> repeats = {});
    // Whether qso, not yet in the log, repeats a counted QSO of it or counts nothing anyway.
    bool RepeatsLogged(const TQso &qso) const;
    // Marks each value worked when a counted QSO brings it, not worked otherwise; all of them.
    void SyncWorked(const QList<int> &keys);
    void SyncAllWorked();
    // The position of the first counted QSO that brings a key, -1 when none.
    int FirstCounted(int key) const;
    // The log and its index changed at at (an insert, a replace or a delete) or that change taken
    // back; a QSO put in starts as no repeat.
    void PutQso(int at, const TQso &qso, const QList<int> &keys, bool repeat);
    void TakeQso(int at);
    void SwapQso(int at, const TQso &qso, const QList<int> &keys, bool repeat);
    // Forgets the worked values and restores those the first count QSOs brought; repeats bring
    // nothing.
    void RestoreWorked(const QList<TQso> &qsos, const QList<bool> &repeats, qsizetype count);
    // Finds the repeats among qsos[from...] and scores those QSOs again after restoring what came
    // before: a repeat gets nothing. Returns the indexes whose points, multiplier, bonus or
    // repeat mark changed.
    QList<qsizetype> Rescore(QList<TQso> &qsos, QList<bool> &repeats, qsizetype from);
    // The log in memory replaced; scored: the repeats of QSOs that Rescore has just scored whole
    // (the worked values are theirs), else both are worked out here.
    void Reset(QList<TQso> qsos, std::optional<QList<bool>> scored = {});
    // The log replaced by these QSOs, scored again from index from on.
    void StoreWhole(QList<TQso> qsos, qsizetype from);
    // Runs one step of an undo or redo; a failure is kept for Undo() and Redo() to report.
    void Replay(TLogChange::Kind kind, int guid, const TQso &qso, const TQso &expected);
    QString Step(bool back);

    TDatabase &m_database;
    TLogStore &m_store;
    TRulesHolder &m_rules;
    QList<TQso> m_qsos;
    QList<bool> m_repeats; // one mark for each QSO of m_qsos
    TLogIndex m_index;
    quint32 m_checksum = 0;
    bool m_loaded = false;
    QUndoStack m_undo;
    QString m_replayError;
};
