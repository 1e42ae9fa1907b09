#pragma once

#include <QChar>
#include <QtGlobal>

// The International Morse Code (ITU-R M.1677) of the 38 characters the keyer knows: A to Z, 0 to
// 9, "?" and "/". The pattern is a text of "." and "-"; nullptr for every other character, which
// keys nothing.
const char *MorsePattern(QChar c);

// Speeds are words per minute of the word PARIS (50 dots with its gaps), as every other keyer and
// every radio count them: a dot of 1200 / WPM ms, 3 dots between characters, 7 between words.
// Speeds outside 10 to 50 are taken as the nearest end.
qint64 DotNanoseconds(int wpm);
// The same, rounded to whole milliseconds (for showing).
int DotMilliseconds(int wpm);

// How the keyed elements sound, for those who want another feel than the standard one.
struct TMorseTiming
{
    // Key-down share of a dot and its gap: 50 is even; 60 lengthens every element by a fifth of
    // a dot and shortens the gap after it as much. 25 to 75.
    int weight = 50;
    // Dots added to every gap between characters (and so to every gap between words). 0 to 6.
    int extraCharSpace = 0;

    // Key-down time of a dot (or a dash) and the gap after an element, given the dot length.
    qint64 OnNs(qint64 dotNs, bool dash) const;
    qint64 GapNs(qint64 dotNs) const;
    // Sending time of one character (its elements, their gaps, then the gap to the next
    // character; a blank is the 4 dots that make a character gap a word gap, a character that
    // has no pattern a character gap).
    qint64 CharacterNs(QChar c, qint64 dotNs) const;
};
