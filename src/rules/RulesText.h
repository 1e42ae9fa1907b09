#pragma once

#include <QString>
#include <optional>

// Contest files compare and change the case of ASCII letters only: Cyrillic titles and values
// pass through unchanged.
QString AsciiUpper(const QString &text);
QString AsciiLower(const QString &text);
bool SameAsciiText(const QString &a, const QString &b);

// A whole decimal number with an optional sign, blanks around it allowed; nothing otherwise.
std::optional<int> WholeNumber(const QString &text);

// The text after the first blank of an exchange, and the text before it; nothing when the
// exchange holds no blank.
std::optional<QString> ExchangePart1(const QString &rxnr);
std::optional<QString> ExchangePart2(const QString &rxnr);

// The zone of an exchange as the zone multipliers read it: the first two characters after the
// first blank, or of the whole exchange when it holds no blank.
QString ZoneText(const QString &rxnr);
