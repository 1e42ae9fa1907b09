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

int DotMilliseconds(int wpm)
{
    static constexpr std::array<int, 21> dots = {60, 58, 56, 54, 52, 50, 48, 44, 40, 38, 36,
                                                 34, 32, 31, 30, 29, 28, 26, 24, 22, 20};
    return dots[size_t(std::clamp(wpm, 10, 30) - 10)];
}
