/*
 * Small text helpers for contest rules: ASCII-only case changes and comparison, strict
 * whole-number parsing, and the splitting of a received exchange at its first blank into the parts
 * that scoring and checks read. None of them throws; a missing part comes back as an empty
 * optional.
 */
#include "RulesText.h"

QString AsciiUpper(const QString &text)
{
    QString result = text;
    // Only a..z change, so Cyrillic letters keep their case, unlike with QString::toUpper.
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return result;
}

QString AsciiLower(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return result;
}

bool SameAsciiText(const QString &a, const QString &b)
{
    // Comparing the sizes first skips both copies for texts of different length.
    return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b);
}

std::optional<int> WholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    // One leading sign is allowed. A sign alone, or an empty or all-blank text, gives nothing.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    if (i == t.size())
        return std::nullopt;
    // Every remaining character must be an ASCII digit, so "1 2", "1e3" and "12x" give nothing.
    for (qsizetype k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // toInt still fails on numbers beyond the int range, such as "99999999999", which then give
    // nothing.
    const int value = t.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> ExchangePart1(const QString &rxnr)
{
    // Only the first blank splits: "599 05 X" gives "599" before it and "05 X" after it.
    const qsizetype blank = rxnr.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return std::nullopt;
    return rxnr.left(blank);
}

std::optional<QString> ExchangePart2(const QString &rxnr)
{
    const qsizetype blank = rxnr.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return std::nullopt;
    return rxnr.mid(blank + 1);
}

QString ZoneText(const QString &rxnr)
{
    const auto part2 = ExchangePart2(rxnr);
    // For "599 55N" the field is "55"; with no blank, "KO85" gives "KO".
    return (part2 ? *part2 : rxnr).left(2);
}

QString ReceivedWord(const QString &rxnr)
{
    const auto part2 = ExchangePart2(rxnr);
    // Trimming lets "599  05", with a doubled blank, still give "05".
    const QString rest = (part2 ? *part2 : rxnr).trimmed();
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    return blank < 0 ? rest : rest.left(blank);
}

bool IsDigits(const QString &word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<int> ReceivedZone(const QString &rxnr)
{
    const QString word = ReceivedWord(rxnr);
    // The three-digit cap keeps toInt in range: "007" gives 7, while "0123" gives nothing.
    if (!IsDigits(word) || word.size() > 3)
        return std::nullopt;
    return word.toInt();
}

bool IsAbbreviation(const QString &word)
{
    // A digit first is refused, so "599" is no abbreviation while "R1" is one.
    if (word.isEmpty() || word[0] < QLatin1Char('A') || word[0] > QLatin1Char('Z'))
        return false;
    for (const QChar c : word)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}
