#pragma once

#include <QString>

// The cut-number switches of CW sending: digits keyed as the shorter letters.
struct TCutNumbers
{
    bool oneToA = false;  // 1 -> A
    bool nineToN = false; // 9 -> N
    bool zeroToT = false; // 0 -> T

    bool operator==(const TCutNumbers &) const = default;
};

// The text with the switched-on substitutions applied, in the order 1, 9, 0.
QString ConvertCwMsg(const QString &text, const TCutNumbers &cut);
