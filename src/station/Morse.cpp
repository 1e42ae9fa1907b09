/*
 * Maps characters to Morse patterns, and derives the times of elements and characters from the
 * speed, the weight and the extra character space.
 */
#include "Morse.h"

#include <algorithm>
#include <array>

const char *MorsePattern(QChar c)
{
    static constexpr std::array<const char *, 26> letters = {
        ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
        ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
        "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--..",
    };
    static constexpr std::array<const char *, 10> digits = {
        "-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----.",
    };
    const char16_t u = c.unicode();
    // Only upper-case letters have patterns; lower case falls through to nullptr.
    if (u >= u'A' && u <= u'Z')
        return letters[u - u'A'];
    if (u >= u'0' && u <= u'9')
        return digits[u - u'0'];
    if (u == u'?')
        return "..--..";
    if (u == u'/')
        return "-..-.";
    return nullptr;
}

qint64 DotNanoseconds(int wpm)
{
    // At 20 WPM a dot is 1,200,000,000 / 20 = 60,000,000 ns.
    return 1200000000LL / std::clamp(wpm, 10, 50);
}

int DotMilliseconds(int wpm)
{
    // Rounded to the nearest millisecond: 13 WPM gives 92,307,692 ns, shown as 92 ms.
    return int((DotNanoseconds(wpm) + 500000) / 1000000);
}

qint64 TMorseTiming::OnNs(qint64 dotNs, bool dash) const
{
    // With a 60 ms dot and weight 60 the extra is 12 ms, so a dot keys 72 ms and GapNs leaves 48
    // ms, which keeps element plus gap at two dots.
    const qint64 extra = dotNs * (std::clamp(weight, 25, 75) - 50) / 50;
    return (dash ? 3 * dotNs : dotNs) + extra;
}

qint64 TMorseTiming::GapNs(qint64 dotNs) const
{
    return 2 * dotNs - OnNs(dotNs, false);
}

qint64 TMorseTiming::CharacterNs(QChar c, qint64 dotNs) const
{
    // Two dots here, plus the one-dot gap after the last element, make the three-dot character
    // gap; an E at a 60 ms dot totals 120 + 60 + 60 = 240 ms.
    const qint64 charGap = qint64(2 + std::clamp(extraCharSpace, 0, 6)) * dotNs;
    if (c == QLatin1Char(' '))
        return 4 * dotNs;
    const char *pattern = MorsePattern(c);
    if (!pattern)
        return charGap + dotNs;
    qint64 total = charGap;
    for (const char *element = pattern; *element; ++element)
        total += OnNs(dotNs, *element == '-') + GapNs(dotNs);
    return total;
}
