#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A set of texts, sorted and compared without regard to the case of ASCII letters.
class TValueSet
{
public:
    bool Contains(const QString &value) const;
    bool Add(const QString &value); // false when it was there already
    void Remove(const QString &value);
    void Clear() { m_values.clear(); }
    int Count() const { return int(m_values.size()); }
    QStringList Values() const { return m_values.values(); }

private:
    QMap<QString, QString> m_values; // upper-case key -> value as first added
};

// A named list of allowed values (a list section).
class TKXNameItemList
{
public:
    explicit TKXNameItemList(const QString &name)
        : m_name(name)
    {}

    const QString &Name() const { return m_name; }
    // Every comma-separated piece as it stands, blanks kept; an empty piece between commas is a
    // value too.
    void AddItems(const QString &items);
    bool Contains(const QString &value) const { return m_values.Contains(value); }
    QStringList Values() const { return m_values.Values(); }

private:
    QString m_name;
    TValueSet m_values;
};

// The named lists of a contest, each name once.
class TKXNameList
{
public:
    // Extends the list of that name, or creates it.
    void AddList(const QString &name, const QString &items);
    std::shared_ptr<TKXNameItemList> FindList(const QString &name) const; // exact name
    int Count() const { return int(m_lists.size()); }

private:
    std::vector<std::shared_ptr<TKXNameItemList>> m_lists;
};
