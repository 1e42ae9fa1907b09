#include "LogBook.h"

#include "Database.h"
#include "Errors.h"
#include "LogStore.h"
#include "LogWriter.h"
#include "RulesHolder.h"

#include <QCoreApplication>
#include <QHash>
#include <QUndoCommand>
#include <algorithm>
#include <cmath>

namespace {

constexpr int UndoLimit = 1000;

// Room kept at the end of the log in memory when it is read or replaced: without it the first QSO
// logged after a start would move the whole log to a larger block while the operator waits.
qsizetype WithHeadroom(qsizetype count)
{
    return count + std::max<qsizetype>(1024, count / 4);
}

// The same QSO as far as an undo is concerned: what the operator typed, whatever the points.
bool SameQso(const TQso &a, const TQso &b)
{
    return a.CRC32 == b.CRC32 && a.CALS == b.CALS && a.TXNR == b.TXNR && a.RXNR == b.RXNR &&
           a.DT == b.DT && a.FREQ == b.FREQ && a.MODE == b.MODE && a.OPERATOR == b.OPERATOR &&
           a.NOTE == b.NOTE;
}

bool SamePoints(const TQso &a, const TQso &b)
{
    return a.SCORE == b.SCORE && a.MULTI == b.MULTI && a.BONUS == b.BONUS;
}

qint64 Seconds(TDateTime dt)
{
    return std::llround(dt * 86400.0);
}

// Where a merged QSO goes: before the QSO with the earliest time at or after its own, the first
// of them in log order when several share that time; at the end when there is none.
qsizetype MergePosition(const QList<TQso> &qsos, const TQso &qso)
{
    const qint64 at = Seconds(qso.DT);
    qsizetype found = qsos.size();
    qint64 best = 0;
    for (qsizetype i = 0; i < qsos.size(); ++i) {
        const qint64 t = Seconds(qsos[i].DT);
        if (t >= at && (found == qsos.size() || t < best)) {
            found = i;
            best = t;
        }
    }
    return found;
}

// The QSOs of a list up to some position, by call: what a QSO there repeats is found among the
// few with its call. A QSO that counts nothing anyway (another mode, a station the contest does
// not count) is no earlier QSO that a later one could repeat.
class TEarlierCalls
{
public:
    TEarlierCalls(const TRules &rules, const QList<TQso> &qsos, qsizetype count)
        : m_rules(rules)
        , m_qsos(qsos)
    {
        for (qsizetype i = 0; i < count; ++i)
            if (m_rules.Refusal(m_qsos[i]).isEmpty())
                Add(i);
    }

    void Add(qsizetype i) { m_at[m_qsos[i].CALS].append(i); }

    // Whether the QSO at i repeats one of those added, or counts nothing anyway; refused tells
    // which of the two.
    bool Repeated(qsizetype i, bool &refused) const
    {
        refused = !m_rules.Refusal(m_qsos[i]).isEmpty();
        if (refused)
            return true;
        const auto found = m_at.constFind(m_qsos[i].CALS);
        return found != m_at.cend() &&
               std::any_of(found->cbegin(), found->cend(),
                           [&](qsizetype e) { return m_rules.Repeats(m_qsos[i], m_qsos[e]); });
    }

private:
    const TRules &m_rules;
    const QList<TQso> &m_qsos;
    QHash<QString, QList<qsizetype>> m_at;
};

// Which QSOs of a list repeat one before them, or count nothing anyway.
QList<bool> RepeatsOf(const TRules &rules, const QList<TQso> &qsos)
{
    QList<bool> repeats(qsos.size(), false);
    TEarlierCalls earlier(rules, qsos, 0);
    for (qsizetype i = 0; i < qsos.size(); ++i) {
        bool refused = false;
        repeats[i] = earlier.Repeated(i, refused);
        if (!refused)
            earlier.Add(i);
    }
    return repeats;
}

// A QSO as the log keeps it: its exchange normalised by the rules (however it arrived: typed,
// read from a file, sent by a peer, edited), so that the same exchange scores the same.
TQso StoredForm(const TRules &rules, const TQso &qso)
{
    TQso q = qso;
    q.RXNR = QsoText(rules.FormatRxNr(q));
    return TLogStore::StoredForm(q);
}

// What a repeat gets: nothing.
void CountNothing(TQso &qso)
{
    qso.SCORE = 0;
    qso.MULTI = 0;
    qso.BONUS = 0;
}

QString NoQsoText(int guid)
{
    return QCoreApplication::translate("TLogBook", "В журнале нет связи номер %1.").arg(guid);
}

} // namespace

// One of the operator's edits as the undo stack holds it: the change as it was made, undone by
// its opposite. Each step first checks that the log still holds what the change left there.
class TEditCommand : public QUndoCommand
{
public:
    TEditCommand(TLogBook &book, const TLogChange &change)
        : m_book(book)
        , m_change(change)
    {
        switch (change.kind) {
        case TLogChange::Kind::Inserted:
            setText(QCoreApplication::translate("TLogBook", "Добавить %1").arg(change.after.CALS));
            break;
        case TLogChange::Kind::Replaced:
            setText(QCoreApplication::translate("TLogBook", "Изменить %1").arg(change.after.CALS));
            break;
        default:
            setText(QCoreApplication::translate("TLogBook", "Удалить %1").arg(change.before.CALS));
            break;
        }
    }

    void undo() override
    {
        using Kind = TLogChange::Kind;
        const TLogChange &c = m_change;
        if (c.kind == Kind::Inserted)
            m_book.Replay(Kind::Deleted, c.guid, {}, c.after);
        else if (c.kind == Kind::Replaced)
            m_book.Replay(Kind::Replaced, c.guid, c.before, c.after);
        else
            m_book.Replay(Kind::Inserted, c.guid, c.before, {});
    }

    void redo() override
    {
        // The first redo is the change itself, already made when it was pushed.
        if (m_done) {
            m_done = false;
            return;
        }
        const TLogChange &c = m_change;
        m_book.Replay(c.kind, c.guid, c.after, c.before);
    }

private:
    TLogBook &m_book;
    TLogChange m_change;
    bool m_done = true;
};

TLogBook::TLogBook(TDatabase &database, TLogStore &store, TRulesHolder &rules, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_store(store)
    , m_rules(rules)
{
    m_undo.setUndoLimit(UndoLimit);
    connect(&m_store, &TLogStore::WriteFailed, this, &TLogBook::TakeWriteFailure);
    // The rules read the log here, in memory, never from the store.
    m_rules.SetLogSource(this);
    // New rules start with nothing worked, and bring other values.
    connect(&m_rules, &TRulesHolder::RulesReplaced, this, [this] { BuildIndexes(); });
}

TLogBook::~TLogBook()
{
    m_rules.DropLogSource(this);
}

QList<TQso> TLogBook::Repeats() const
{
    QList<TQso> repeats;
    for (qsizetype i = 0; i < m_qsos.size(); ++i)
        if (m_repeats[i])
            repeats.append(m_qsos[i]);
    return repeats;
}

void TLogBook::Load()
{
    // Until a reading succeeds, what is in memory may no longer be the log.
    m_loaded = false;
    QList<TQso> qsos;
    qsos.reserve(WithHeadroom(m_store.QsoCount()));
    m_store.ForEachQso([&](int, const TQso &qso) {
        qsos.append(qso);
        return true;
    });
    Reset(std::move(qsos));
}

void TLogBook::BuildIndexes(std::optional<QList<bool>> repeats)
{
    TRules &rules = m_rules.Rules();
    m_index.Clear();
    m_index.Reserve(WithHeadroom(m_qsos.size()));
    m_checksum = 0;
    for (qsizetype i = 0; i < m_qsos.size(); ++i) {
        const TQso &q = m_qsos[i];
        m_index.Insert(int(i), q.CALS, m_index.KeysOf(rules.WorkedValuesOf(q)));
        m_checksum += quint32(q.CRC32);
    }
    m_repeats = repeats ? std::move(*repeats) : RepeatsOf(rules, m_qsos);
    m_repeats.reserve(m_qsos.capacity());
    SyncAllWorked();
}

void TLogBook::SyncAllWorked()
{
    // Worked: every value that a counted QSO brings.
    TRules &rules = m_rules.Rules();
    rules.ClearMulti();
    for (int key = 0; key < m_index.KeyCount(); ++key)
        if (FirstCounted(key) >= 0)
            rules.SetWorked(m_index.Value(key), true);
}

int TLogBook::FirstCounted(int key) const
{
    for (const int at : m_index.Holders(key))
        if (!m_repeats[at])
            return at;
    return -1;
}

void TLogBook::SyncWorked(const QList<int> &keys)
{
    TRules &rules = m_rules.Rules();
    for (const int key : keys)
        rules.SetWorked(m_index.Value(key), FirstCounted(key) >= 0);
}

bool TLogBook::RepeatsLogged(const TQso &qso) const
{
    // A QSO that the contest does not count (another mode, a station it may not work) is marked
    // like a repeat: it stays in the log and counts nothing.
    return !m_rules.Rules().Refusal(qso).isEmpty() || FindRepeat(qso) != 0;
}

int TLogBook::FindRepeat(const TQso &qso) const
{
    // The rules' search, over the QSOs of the call that the index gives: the entry window's red
    // call box and the points of the QSO once logged come from the same answer.
    return m_rules.Rules().FindRepeatIn(*this, qso);
}

QString TLogBook::CompleteCall(const QString &part) const
{
    const int at = m_index.LastEndingWith(part, m_qsos);
    return at < 0 ? QString() : m_qsos[at].CALS;
}

void TLogBook::PutQso(int at, const TQso &qso, const QList<int> &keys, bool repeat)
{
    m_qsos.insert(at, qso);
    m_repeats.insert(at, repeat);
    m_index.Insert(at, qso.CALS, keys);
}

void TLogBook::TakeQso(int at)
{
    m_index.Remove(at, m_qsos[at].CALS);
    m_qsos.removeAt(at);
    m_repeats.removeAt(at);
}

void TLogBook::SwapQso(int at, const TQso &qso, const QList<int> &keys, bool repeat)
{
    m_index.Replace(at, m_qsos[at].CALS, qso.CALS, keys);
    m_qsos[at] = qso;
    m_repeats[at] = repeat;
}

void TLogBook::FollowStore(bool appendsOnly)
{
    if (!appendsOnly || !m_loaded) {
        Load();
        return;
    }
    QList<TQso> added;
    m_store.ForEachQsoAfter(Count(), [&](int, const TQso &qso) {
        added.append(qso);
        return true;
    });
    // Scored where they were logged: this station takes their points as stored and counts them
    // as worked.
    TRules &rules = m_rules.Rules();
    for (const TQso &qso : added) {
        const bool repeat = RepeatsLogged(qso);
        const QList<int> keys = m_index.KeysOf(rules.WorkedValuesOf(qso));
        PutQso(Count(), qso, keys, repeat);
        m_checksum += quint32(qso.CRC32);
        SyncWorked(keys);
        TLogChange change;
        change.kind = TLogChange::Kind::Appended;
        change.guid = Count();
        change.after = qso;
        change.repeat = repeat;
        change.remote = true;
        emit LogChanged(change);
    }
}

void TLogBook::TakeWriteFailure(const QString &text, QList<TQso> lost)
{
    // The disk holds the log up to the change that failed; the changes made on top of it since
    // were dropped. What the windows show is read back from it, and the operator gets the lost
    // QSOs back.
    if (TLogWriter *writer = m_store.Writer())
        lost += writer->Resume();
    QString problem = text;
    try {
        Load();
    } catch (const TKordvexError &error) {
        problem += QStringLiteral("; ") + error.Text();
    }
    emit WriteFailed(problem, lost);
}

void TLogBook::EnsureLoaded()
{
    if (!m_loaded)
        Load();
}

void TLogBook::RestoreWorked(const QList<TQso> &qsos, const QList<bool> &repeats, qsizetype count)
{
    TRules &rules = m_rules.Rules();
    rules.ClearMulti();
    for (qsizetype i = 0; i < count; ++i)
        if (!repeats[i])
            rules.RestoreMulti(qsos[i]);
}

QList<qsizetype> TLogBook::Rescore(QList<TQso> &qsos, QList<bool> &repeats, qsizetype from)
{
    repeats.resize(qsos.size(), false);
    RestoreWorked(qsos, repeats, from);
    TRules &rules = m_rules.Rules();
    TEarlierCalls earlier(rules, qsos, from);
    QList<qsizetype> changed;
    for (qsizetype i = from; i < qsos.size(); ++i) {
        bool refused = false;
        const bool repeat = earlier.Repeated(i, refused);
        TQso scored = qsos[i];
        if (repeat)
            CountNothing(scored);
        else
            rules.ScoreQso(scored);
        if (!refused)
            earlier.Add(i);
        if (!SamePoints(scored, qsos[i]) || repeat != repeats[i]) {
            qsos[i] = scored;
            repeats[i] = repeat;
            changed << i;
        }
    }
    return changed;
}

void TLogBook::Reset(QList<TQso> qsos, std::optional<QList<bool>> scored)
{
    m_qsos = std::move(qsos);
    m_qsos.reserve(WithHeadroom(m_qsos.size()));
    m_loaded = true;
    // Scored whole just now: the repeats are known.
    BuildIndexes(std::move(scored));
    m_undo.clear();
    emit LogChanged(TLogChange{});
}

TQso TLogBook::Append(const TQso &qso)
{
    return AppendQso(qso, false);
}

TQso TLogBook::AppendRemote(const TQso &qso)
{
    return AppendQso(qso, true);
}

void TLogBook::ApplyRemote(TLogChange::Kind kind, int guid, const TQso &qso)
{
    EnsureLoaded();
    // A log received QSO by QSO grows at its end: stored as an append, without copying the log.
    if (kind == TLogChange::Kind::Inserted && guid == Count() + 1)
        AppendQso(qso, true);
    else
        Edit(kind, guid, qso, true);
}

TQso TLogBook::AppendQso(const TQso &qso, bool remote)
{
    EnsureLoaded();
    if (const QString refusal = TLogStore::Refusal(qso); !refusal.isEmpty())
        throw TStoreError(refusal);
    // The worked values are those of the whole log: the new last QSO is scored against them,
    // unless it repeats one of the log.
    TRules &rules = m_rules.Rules();
    TQso stored = StoredForm(rules, qso);
    const bool repeat = RepeatsLogged(stored);
    const QList<int> keys = m_index.KeysOf(rules.WorkedValuesOf(stored));
    if (repeat)
        CountNothing(stored);
    else
        rules.ScoreQso(stored);
    try {
        // At the position the log book knows: the table need not count itself.
        m_store.AppendQso(Count() + 1, stored, !remote);
    } catch (...) {
        SyncWorked(keys); // what the QSO brought is taken back
        throw;
    }
    PutQso(Count(), stored, keys, repeat);
    m_checksum += quint32(stored.CRC32);
    TLogChange change;
    change.kind = TLogChange::Kind::Appended;
    change.guid = Count();
    change.after = stored;
    change.repeat = repeat;
    change.remote = remote;
    emit LogChanged(change);
    return stored;
}

TLogChange TLogBook::Edit(TLogChange::Kind kind, int guid, const TQso &qso, bool remote)
{
    using Kind = TLogChange::Kind;
    EnsureLoaded();
    const int last = kind == Kind::Inserted ? Count() + 1 : Count();
    if (guid < 1 || guid > last)
        throw TKordvexError(NoQsoText(guid));
    TRules &rules = m_rules.Rules();
    TLogChange change;
    change.kind = kind;
    change.guid = guid;
    change.remote = remote;
    const int at = guid - 1;
    const bool changedOwn = kind != Kind::Deleted;
    TQso stored;
    QList<int> newKeys;
    if (changedOwn) {
        if (const QString refusal = TLogStore::Refusal(qso); !refusal.isEmpty())
            throw TStoreError(refusal);
        stored = StoredForm(rules, qso);
        newKeys = m_index.KeysOf(rules.WorkedValuesOf(stored));
    }
    QList<int> oldKeys;
    bool oldRepeat = false;
    if (kind != Kind::Inserted) {
        change.before = m_qsos[at];
        oldKeys = m_index.Keys(at);
        oldRepeat = m_repeats[at];
    }

    // The change made in memory first; only what it can alter is worked out again. Points depend
    // on the QSO alone, repeats on the QSOs with the same call, and a multiplier or bonus value
    // on which counted QSO brings it first.
    if (kind == Kind::Inserted)
        PutQso(at, stored, newKeys, false);
    else if (kind == Kind::Replaced)
        SwapQso(at, stored, newKeys, false);
    else
        TakeQso(at);

    // Repeats of the calls involved, in log order.
    QList<int> flipped; // other QSOs whose repeat mark changed
    QStringList calls{change.before.CALS};
    if (changedOwn && stored.CALS != change.before.CALS)
        calls << stored.CALS;
    for (const QString &call : calls) {
        QList<int> earlier; // the QSOs of the call that a later one can repeat
        for (const int p : m_index.PositionsOf(call)) {
            const TQso &q = m_qsos[p];
            const bool refused = !rules.Refusal(q).isEmpty();
            const bool repeat =
                refused || std::any_of(earlier.cbegin(), earlier.cend(),
                                       [&](int e) { return rules.Repeats(q, m_qsos[e]); });
            if (!refused)
                earlier << p;
            if (changedOwn && p == at)
                m_repeats[p] = repeat;
            else if (repeat != m_repeats[p]) {
                m_repeats[p] = repeat;
                flipped << p;
            }
        }
    }

    // The values whose first counted QSO may have moved, and the QSOs that may have gained or
    // lost one: the first counted QSO of each before and after the change.
    QList<int> keys = oldKeys + newKeys;
    for (const int p : flipped)
        keys += m_index.Keys(p);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::sort(flipped.begin(), flipped.end());
    auto wasFlipped = [&](int p) {
        return std::binary_search(flipped.cbegin(), flipped.cend(), p);
    };
    QList<int> touched = flipped;
    if (changedOwn)
        touched << at;
    QHash<int, int> owner; // key -> first counted QSO after the change
    for (const int key : keys) {
        const QList<int> &holders = m_index.Holders(key);
        for (const int h : holders) {
            if (changedOwn && h == at)
                continue; // not in the log before; scored anyway
            if (wasFlipped(h) ? m_repeats[h] : !m_repeats[h]) {
                touched << h;
                break;
            }
        }
        const int first = FirstCounted(key);
        owner.insert(key, first);
        if (first >= 0)
            touched << first;
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());

    QList<std::pair<int, TQso>> rescored; // position and the QSO before
    for (const int p : touched) {
        TQso scored = m_qsos[p];
        const bool own = changedOwn && p == at;
        if (m_repeats[p]) {
            CountNothing(scored);
        } else {
            if (own || wasFlipped(p))
                scored.SCORE = rules.QsoScore(scored);
            int sums[2] = {0, 0};
            for (const int key : m_index.Keys(p)) {
                const auto found = owner.constFind(key);
                const int first = found != owner.cend() ? *found : FirstCounted(key);
                if (first == p)
                    sums[m_index.Value(key).list == 0 ? 0 : 1] += m_index.Value(key).score;
            }
            scored.MULTI = quint16(std::clamp(sums[0], 0, 65535));
            scored.BONUS = quint16(std::clamp(sums[1], 0, 65535));
        }
        if (own) {
            m_qsos[p] = scored;
        } else if (!SamePoints(scored, m_qsos[p]) || wasFlipped(p)) {
            rescored.append({p, m_qsos[p]});
            m_qsos[p] = scored;
        }
    }
    for (const int key : keys)
        rules.SetWorked(m_index.Value(key), owner.value(key, -1) >= 0);

    try {
        m_store.Atomic([&] {
            if (kind == Kind::Inserted)
                m_store.InsertQso(guid, m_qsos[at]);
            else if (kind == Kind::Replaced)
                m_store.ReplaceQso(guid, m_qsos[at]);
            else
                m_store.DeleteQso(guid);
            QList<TLogStore::TRow> rows;
            for (const auto &[p, before] : rescored)
                rows.append({p + 1, m_qsos[p]});
            m_store.WriteRows(rows);
        });
    } catch (...) {
        // Everything back as it was.
        for (const auto &[p, before] : rescored)
            m_qsos[p] = before;
        for (const int p : flipped)
            m_repeats[p] = !m_repeats[p];
        if (kind == Kind::Inserted)
            TakeQso(at);
        else if (kind == Kind::Replaced)
            SwapQso(at, change.before, oldKeys, oldRepeat);
        else
            PutQso(at, change.before, oldKeys, oldRepeat);
        SyncWorked(keys);
        throw;
    }
    for (const auto &[p, before] : rescored) {
        change.rescored << p + 1;
        change.rescoredQsos << TLogChange::TRescore{before, m_qsos[p],
                                                    wasFlipped(p) != m_repeats[p], m_repeats[p]};
    }
    change.repeatBefore = oldRepeat;
    if (changedOwn) {
        change.after = m_qsos[at];
        change.repeat = m_repeats[at];
    }
    m_checksum += quint32(change.after.CRC32) - quint32(change.before.CRC32);
    emit LogChanged(change);
    return change;
}

void TLogBook::Insert(int guid, const TQso &qso)
{
    m_undo.push(new TEditCommand(*this, Edit(TLogChange::Kind::Inserted, guid, qso)));
}

void TLogBook::Replace(int guid, const TQso &qso)
{
    m_undo.push(new TEditCommand(*this, Edit(TLogChange::Kind::Replaced, guid, qso)));
}

void TLogBook::Delete(int guid)
{
    m_undo.push(new TEditCommand(*this, Edit(TLogChange::Kind::Deleted, guid, {})));
}

void TLogBook::Erase(const std::function<void()> &alongWith)
{
    // The erase and what goes with it are written here, after what the writer holds.
    m_store.WaitForWriter();
    m_database.Atomic([&] {
        if (alongWith)
            alongWith();
        m_store.EraseLog();
    });
    Reset({});
}

void TLogBook::ReplaceAll(const QList<TQso> &qsos)
{
    QList<TQso> next;
    next.reserve(qsos.size());
    for (const TQso &q : qsos)
        if (TLogStore::Storable(q))
            next.append(StoredForm(m_rules.Rules(), q));
    if (next.isEmpty())
        throw TKordvexError(QCoreApplication::translate(
            "TLogBook", "Нет ни одной связи, которую можно записать в журнал."));
    StoreWhole(std::move(next), 0);
}

void TLogBook::Merge(const QList<TQso> &qsos)
{
    EnsureLoaded();
    QList<TQso> next = m_qsos;
    qsizetype first = next.size();
    for (const TQso &q : qsos) {
        if (!TLogStore::Storable(q))
            continue;
        const qsizetype at = MergePosition(next, q);
        next.insert(at, StoredForm(m_rules.Rules(), q));
        first = std::min(first, at);
    }
    StoreWhole(std::move(next), first);
}

void TLogBook::StoreWhole(QList<TQso> qsos, qsizetype from)
{
    QList<bool> repeats;
    try {
        // The QSOs before from are those of the log as they are.
        repeats = m_repeats.mid(0, from);
        Rescore(qsos, repeats, from);
        // Written whole in one transaction: all or nothing, and for a merge no renumbering of the
        // later QSOs for every single one added.
        m_store.ReplaceLog(qsos);
    } catch (...) {
        SyncAllWorked();
        throw;
    }
    Reset(std::move(qsos), std::move(repeats));
}

void TLogBook::Replay(TLogChange::Kind kind, int guid, const TQso &qso, const TQso &expected)
{
    using Kind = TLogChange::Kind;
    try {
        const bool needsQso = kind != Kind::Inserted;
        if (needsQso && (guid < 1 || guid > Count() || !SameQso(Qso(guid), expected)))
            throw TKordvexError(
                QCoreApplication::translate("TLogBook", "Связь номер %1 с тех пор изменилась.")
                    .arg(guid));
        Edit(kind, guid, qso);
    } catch (const TKordvexError &error) {
        m_replayError = error.Text();
    }
}

QString TLogBook::Step(bool back)
{
    if (back ? !m_undo.canUndo() : !m_undo.canRedo())
        return {};
    m_replayError.clear();
    if (back)
        m_undo.undo();
    else
        m_undo.redo();
    if (m_replayError.isEmpty())
        return {};
    // The history no longer fits the log: better none than one that changes the wrong QSO.
    m_undo.clear();
    return (back ? QCoreApplication::translate("TLogBook", "Отменить нельзя: ")
                 : QCoreApplication::translate("TLogBook", "Повторить нельзя: ")) +
           m_replayError;
}

QString TLogBook::Undo()
{
    return Step(true);
}

QString TLogBook::Redo()
{
    return Step(false);
}
