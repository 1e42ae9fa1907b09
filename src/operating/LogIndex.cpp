/*
 * Keeps sorted lists of 0-based log positions, keyed by call, by the last two and three characters
 * of a call, and by worked-value key, so that lookups need not scan the log. KeyOf turns each
 * worked value into a dense integer key, grouped by list and item and compared in capitals;
 * m_values and m_holders grow together, with one slot per key. Insert, Remove and Replace keep
 * every list sorted and shift later positions so that they stay equal to the QSOs' indexes. The
 * caller must make these calls in step with its own changes to the log.
 */
#include "LogIndex.h"

#include "RulesText.h"

#include <algorithm>

namespace {

const QList<int> NoPositions;

void AddPosition(QList<int> &positions, int at)
{
    positions.insert(std::lower_bound(positions.begin(), positions.end(), at), at);
}

void RemovePosition(QList<int> &positions, int at)
{
    const auto found = std::lower_bound(positions.begin(), positions.end(), at);
    if (found != positions.end() && *found == at)
        positions.erase(found);
}

template <typename Lists> void ShiftLists(Lists &lists, int from, int by)
{
    // Only positions at or after from move, all by the same amount, so each list stays sorted; for
    // example {1, 4, 7} with Shift(4, 1) becomes {1, 5, 8}.
    for (QList<int> &positions : lists)
        for (auto p = std::lower_bound(positions.begin(), positions.end(), from);
             p != positions.end(); ++p)
            *p += by;
}

// Drops a list that holds no position any more, so that a hash of calls does not grow with
// every call ever typed over.
template <typename Key> void RemoveFrom(QHash<Key, QList<int>> &hash, const Key &key, int at)
{
    const auto found = hash.find(key);
    if (found == hash.end())
        return;
    RemovePosition(*found, at);
    if (found->isEmpty())
        hash.erase(found);
}

} // namespace

void TLogIndex::Clear()
{
    m_calls.clear();
    m_endings.clear();
    m_keys.clear();
    m_keyIds.clear();
    m_values.clear();
    m_holders.clear();
}

void TLogIndex::Reserve(qsizetype qsos)
{
    m_calls.reserve(qsos);
    m_keys.reserve(size_t(qsos));
}

namespace {

// The text in capitals; the same string, not a copy, when it has no small Latin letter (as
// calls and most values are).
QString Capitals(const QString &text)
{
    // Only ASCII small letters are looked for, matching what AsciiUpper changes.
    for (const QChar c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return AsciiUpper(text);
    return text;
}

} // namespace

int TLogIndex::KeyOf(const TWorkedValue &value)
{
    // The list goes in the high 16 bits and the item in the low 16, so each list and item pair
    // gets its own table of names.
    QHash<QString, int> &ofItem = m_keyIds[quint32(value.list) << 16 | quint32(value.item)];
    const QString name = Capitals(value.value);
    const auto found = ofItem.constFind(name);
    if (found != ofItem.cend())
        return *found;
    // A new key is the next index of m_values, so keys run 0, 1, 2, and so on; m_holders gets an
    // empty position list at that same index.
    const int key = int(m_values.size());
    ofItem.insert(name, key);
    m_values.push_back(value);
    m_holders.emplace_back();
    return key;
}

QList<int> TLogIndex::KeysOf(const QList<TWorkedValue> &values)
{
    QList<int> keys;
    keys.reserve(values.size());
    for (const TWorkedValue &value : values) {
        const int key = KeyOf(value);
        // Two items of one list never share a key, but one item may meet a value twice.
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

quint64 TLogIndex::EndingCode(QStringView ending)
{
    // The length leads the code, so endings of different lengths never share a code and no code is
    // 0. Small Latin letters are folded, so "k1" and "K1" give the same code.
    quint64 code = quint64(ending.size());
    for (const QChar c : ending) {
        const char16_t u =
            c >= QLatin1Char('a') && c <= QLatin1Char('z') ? c.unicode() - 32 : c.unicode();
        code = code << 16 | u;
    }
    return code;
}

std::array<quint64, 2> TLogIndex::Endings(const QString &call)
{
    // 0 is no code: a code holds the length.
    std::array<quint64, 2> endings{0, 0};
    // A one-character call gets no ending. A two-character call gets only the two-character code,
    // and its other slot stays 0.
    for (int length = 2; length <= 3 && length <= call.size(); ++length)
        endings[size_t(length - 2)] = EndingCode(QStringView(call).right(length));
    return endings;
}

void TLogIndex::Shift(int from, int by)
{
    ShiftLists(m_calls, from, by);
    ShiftLists(m_endings, from, by);
    ShiftLists(m_holders, from, by);
}

void TLogIndex::Insert(int at, const QString &call, const QList<int> &keys)
{
    // The shift comes first, so the QSO now at at moves to at + 1 before the new position is
    // added; appending at Count() shifts nothing.
    if (at < Count())
        Shift(at, 1);
    m_keys.insert(m_keys.begin() + at, keys);
    AddPosition(m_calls[call], at);
    for (const quint64 ending : Endings(call))
        if (ending != 0)
            AddPosition(m_endings[ending], at);
    for (const int key : keys)
        AddPosition(m_holders[size_t(key)], at);
}

void TLogIndex::Remove(int at, const QString &call)
{
    RemoveFrom(m_calls, call, at);
    for (const quint64 ending : Endings(call))
        RemoveFrom(m_endings, ending, at);
    for (const int key : m_keys[size_t(at)])
        RemovePosition(m_holders[size_t(key)], at);
    m_keys.erase(m_keys.begin() + at);
    // The removed position is already gone from every list, so only the later ones move down by
    // one.
    Shift(at + 1, -1);
}

void TLogIndex::Replace(int at, const QString &before, const QString &after, const QList<int> &keys)
{
    // A replace keeps the position, so nothing is shifted; only this slot is emptied and filled
    // again.
    RemoveFrom(m_calls, before, at);
    for (const quint64 ending : Endings(before))
        RemoveFrom(m_endings, ending, at);
    for (const int key : m_keys[size_t(at)])
        RemovePosition(m_holders[size_t(key)], at);
    m_keys[size_t(at)] = keys;
    AddPosition(m_calls[after], at);
    for (const quint64 ending : Endings(after))
        if (ending != 0)
            AddPosition(m_endings[ending], at);
    for (const int key : keys)
        AddPosition(m_holders[size_t(key)], at);
}

const QList<int> &TLogIndex::PositionsOf(const QString &call) const
{
    const auto found = m_calls.constFind(call);
    // An unknown call gets the shared empty list. The match is exact here, with no case folding.
    return found == m_calls.cend() ? NoPositions : *found;
}

int TLogIndex::LastEndingWith(const QString &part, const QList<TQso> &qsos) const
{
    const QString upper = AsciiUpper(part);
    // Endings shorter than two characters are never indexed, so a shorter part finds nothing.
    if (upper.size() < 2)
        return -1;
    // Longer endings are not indexed: only the calls that end with its last three characters
    // can end with the whole part.
    const auto found = m_endings.constFind(EndingCode(QStringView(upper).right(3)));
    if (found == m_endings.cend())
        return -1;
    // Walking from the back returns the latest QSO first. For a part of two or three characters
    // the indexed ending already matches exactly. A longer part such as "W1AW" finds the list for
    // "1AW", and each call is then checked against the whole part.
    for (auto p = found->crbegin(); p != found->crend(); ++p)
        if (upper.size() <= 3 || AsciiUpper(qsos[*p].CALS).endsWith(upper))
            return *p;
    return -1;
}
