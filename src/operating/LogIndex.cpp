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
    for (QList<int> &positions : lists)
        for (auto p = std::lower_bound(positions.begin(), positions.end(), from);
             p != positions.end(); ++p)
            *p += by;
}

// Drops a list that holds no position any more, so that a hash of calls does not grow with
// every call ever typed over.
void RemoveFrom(QHash<QString, QList<int>> &hash, const QString &key, int at)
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

int TLogIndex::KeyOf(const TWorkedValue &value)
{
    const QString name = QString::number(value.list) + QLatin1Char('/') +
                         QString::number(value.item) + QLatin1Char('/') + AsciiUpper(value.value);
    const auto found = m_keyIds.constFind(name);
    if (found != m_keyIds.cend())
        return *found;
    const int key = int(m_values.size());
    m_keyIds.insert(name, key);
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

QStringList TLogIndex::Endings(const QString &call)
{
    QStringList endings;
    const QString upper = AsciiUpper(call);
    for (int length = 2; length <= 3 && length <= upper.size(); ++length)
        endings << upper.right(length);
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
    if (at < Count())
        Shift(at, 1);
    m_keys.insert(m_keys.begin() + at, keys);
    AddPosition(m_calls[call], at);
    for (const QString &ending : Endings(call))
        AddPosition(m_endings[ending], at);
    for (const int key : keys)
        AddPosition(m_holders[size_t(key)], at);
}

void TLogIndex::Remove(int at, const QString &call)
{
    RemoveFrom(m_calls, call, at);
    for (const QString &ending : Endings(call))
        RemoveFrom(m_endings, ending, at);
    for (const int key : m_keys[size_t(at)])
        RemovePosition(m_holders[size_t(key)], at);
    m_keys.erase(m_keys.begin() + at);
    Shift(at + 1, -1);
}

void TLogIndex::Replace(int at, const QString &before, const QString &after, const QList<int> &keys)
{
    RemoveFrom(m_calls, before, at);
    for (const QString &ending : Endings(before))
        RemoveFrom(m_endings, ending, at);
    for (const int key : m_keys[size_t(at)])
        RemovePosition(m_holders[size_t(key)], at);
    m_keys[size_t(at)] = keys;
    AddPosition(m_calls[after], at);
    for (const QString &ending : Endings(after))
        AddPosition(m_endings[ending], at);
    for (const int key : keys)
        AddPosition(m_holders[size_t(key)], at);
}

const QList<int> &TLogIndex::PositionsOf(const QString &call) const
{
    const auto found = m_calls.constFind(call);
    return found == m_calls.cend() ? NoPositions : *found;
}

int TLogIndex::LastEndingWith(const QString &part, const QList<TQso> &qsos) const
{
    const QString upper = AsciiUpper(part);
    if (upper.size() < 2)
        return -1;
    // Longer endings are not indexed: only the calls that end with its last three characters
    // can end with the whole part.
    const auto found = m_endings.constFind(upper.right(3));
    if (found == m_endings.cend())
        return -1;
    for (auto p = found->crbegin(); p != found->crend(); ++p)
        if (upper.size() <= 3 || AsciiUpper(qsos[*p].CALS).endsWith(upper))
            return *p;
    return -1;
}
