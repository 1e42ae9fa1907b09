#pragma once

#include "Qso.h"
#include "Rules.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

// What the log book looks up instead of reading the whole log: for each call the positions of its
// QSOs, for the last two and three characters of the calls the positions of the calls ending so
// (completion), and for each value a QSO brings to a multiplier or bonus item (a key) the positions
// of the QSOs that bring it. Positions are 0-based places in the log and kept in ascending order.
// An insert or a delete in the middle moves the later positions by one; an append moves nothing.
class TLogIndex
{
public:
    void Clear();
    // Room for this many QSOs, so that a whole log goes in without the hashes growing step by step.
    void Reserve(qsizetype qsos);

    // The key of a value, made when first seen; the value as first seen is kept for it.
    int KeyOf(const TWorkedValue &value);
    QList<int> KeysOf(const QList<TWorkedValue> &values);
    const TWorkedValue &Value(int key) const { return m_values[size_t(key)]; }
    int KeyCount() const { return int(m_values.size()); }

    // The QSO now at position at, bringing keys; those from at on move up by one.
    void Insert(int at, const QString &call, const QList<int> &keys);
    // The QSO at position at is gone; the later ones move down by one.
    void Remove(int at, const QString &call);
    // The QSO at position at is another one now.
    void Replace(int at, const QString &before, const QString &after, const QList<int> &keys);

    int Count() const { return int(m_keys.size()); }
    // The positions of the QSOs with this call, exactly as stored.
    const QList<int> &PositionsOf(const QString &call) const;
    // The last position of a call that ends with part (any letter case), -1 when none; qsos are
    // the QSOs indexed.
    int LastEndingWith(const QString &part, const QList<TQso> &qsos) const;
    // The keys the QSO at a position brings.
    const QList<int> &Keys(int at) const { return m_keys[size_t(at)]; }
    // The positions of the QSOs that bring a key.
    const QList<int> &Holders(int key) const { return m_holders[size_t(key)]; }

private:
    // The last 2 and 3 characters of a call in capitals, each as one number (length and
    // characters): no text is made for them. None for a call shorter than the ending.
    static std::array<quint64, 2> Endings(const QString &call);
    static quint64 EndingCode(QStringView ending);
    void Shift(int from, int by);

    QHash<QString, QList<int>> m_calls;
    QHash<quint64, QList<int>> m_endings;         // by EndingCode
    std::vector<QList<int>> m_keys;               // per position
    QHash<quint32, QHash<QString, int>> m_keyIds; // list and item -> upper-case value -> key
    std::vector<TWorkedValue> m_values;           // per key
    std::vector<QList<int>> m_holders;            // per key
};
