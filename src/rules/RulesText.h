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

// The first two characters after the first blank, or of the whole exchange when it holds no
// blank: the locator field of a cup exchange.
QString ZoneText(const QString &rxnr);

// What the station sent after its report: the first word after the first blank (blanks around it
// do not count), or the first word of the whole exchange when it holds no blank. "599 05" gives
// "05", "599 DARC" gives "DARC".
QString ReceivedWord(const QString &rxnr);

// The received word read as a zone: digits only (at most three), as a number; nothing for a word
// with letters or blanks only. "599 05" gives 5, "599 Q4X" and "599 123X" nothing.
std::optional<int> ReceivedZone(const QString &rxnr);

// A society's or an official's abbreviation: a letter first, then letters and digits ("DARC",
// "OV", "R1"). A number is not one.
bool IsAbbreviation(const QString &word);
// Digits only.
bool IsDigits(const QString &word);
