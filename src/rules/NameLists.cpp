/*
 * Holds case-insensitive value sets and the named lists built from them. TValueSet keys each value
 * by its ASCII upper case and keeps the spelling first added. TKXNameList hands out shared lists
 * by exact name, and a repeated name extends its list.
 */
#include "NameLists.h"

#include "RulesText.h"

bool TValueSet::Contains(const QString &value) const
{
    return m_values.contains(AsciiUpper(value));
}

bool TValueSet::Add(const QString &value)
{
    const QString key = AsciiUpper(value);
    // Adding "dl" after "DL" returns false, and "DL" stays as the stored spelling.
    if (m_values.contains(key))
        return false;
    m_values.insert(key, value);
    return true;
}

void TValueSet::Remove(const QString &value)
{
    m_values.remove(AsciiUpper(value));
}

void TKXNameItemList::AddItems(const QString &items)
{
    if (items.isEmpty())
        return; // no pieces at all; "a,,b" does hold an empty one
    for (const QString &piece : items.split(QLatin1Char(',')))
        m_values.Add(piece);
}

void TKXNameList::AddList(const QString &name, const QString &items)
{
    if (const auto existing = FindList(name)) {
        if (!items.isEmpty())
            existing->AddItems(items);
        return;
    }
    auto list = std::make_shared<TKXNameItemList>(name);
    list->AddItems(items);
    m_lists.push_back(std::move(list));
}

std::shared_ptr<TKXNameItemList> TKXNameList::FindList(const QString &name) const
{
    for (const auto &list : m_lists)
        if (list->Name() == name)
            return list;
    return nullptr;
}
