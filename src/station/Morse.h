#pragma once

#include <QChar>

// The International Morse Code (ITU-R M.1677) of the 38 characters the keyer knows: A to Z, 0 to
// 9, "?" and "/". The pattern is a text of "." and "-"; nullptr for every other character, which
// keys nothing.
const char *MorsePattern(QChar c);

// The dot length in milliseconds at a speed of 10 to 30 words per minute, from a hand-set table
// (not 1200 / WPM); speeds outside are taken as the nearest end.
int DotMilliseconds(int wpm);
