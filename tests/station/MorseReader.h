#pragma once

// Reads back what a keyer keyed from the line changes a recording port kept ("time line state",
// the time in milliseconds): one text for every time PTT was on, as a listener would copy it.
// The dot length is taken from the keying itself (the shortest mark or gap between two
// elements), so the reading does not depend on the keyer's speed table: a mark shorter than two
// dots is a dot, longer a dash; a pause of less than two dots joins elements, one of less than
// six separates characters, a longer one words.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>

inline QStringList ReadMorse(const QStringList &changes)
{
    static const QHash<QString, QChar> letters = [] {
        const char *const patterns[][2] = {
            {"A", ".-"},    {"B", "-..."},   {"C", "-.-."},  {"D", "-.."},   {"E", "."},
            {"F", "..-."},  {"G", "--."},    {"H", "...."},  {"I", ".."},    {"J", ".---"},
            {"K", "-.-"},   {"L", ".-.."},   {"M", "--"},    {"N", "-."},    {"O", "---"},
            {"P", ".--."},  {"Q", "--.-"},   {"R", ".-."},   {"S", "..."},   {"T", "-"},
            {"U", "..-"},   {"V", "...-"},   {"W", ".--"},   {"X", "-..-"},  {"Y", "-.--"},
            {"Z", "--.."},  {"0", "-----"},  {"1", ".----"}, {"2", "..---"}, {"3", "...--"},
            {"4", "....-"}, {"5", "....."},  {"6", "-...."}, {"7", "--..."}, {"8", "---.."},
            {"9", "----."}, {"?", "..--.."}, {"/", "-..-."}};
        QHash<QString, QChar> table;
        for (const auto &p : patterns)
            table.insert(QLatin1String(p[1]), QLatin1Char(p[0][0]));
        return table;
    }();

    struct TMark
    {
        int on, off; // key down and up, ms
    };
    QList<QList<TMark>> spans;
    bool ptt = false;
    int keyDown = -1;
    for (const QString &change : changes) {
        const QStringList parts = change.split(QLatin1Char(' '));
        if (parts.size() != 3)
            continue;
        const int at = parts[0].toInt();
        const bool on = parts[2] == QLatin1String("1");
        if (parts[1] == QLatin1String("RTS")) {
            if (on && !ptt)
                spans.append(QList<TMark>());
            ptt = on;
        } else if (on) {
            keyDown = at;
        } else if (keyDown >= 0 && !spans.isEmpty()) {
            spans.last().append(TMark{keyDown, at});
            keyDown = -1;
        }
    }

    QStringList texts;
    for (const QList<TMark> &marks : spans) {
        int dot = INT_MAX;
        for (qsizetype i = 0; i < marks.size(); ++i) {
            dot = std::min(dot, marks[i].off - marks[i].on);
            if (i > 0)
                dot = std::min(dot, marks[i].on - marks[i - 1].off);
        }
        QString text, pattern;
        auto endCharacter = [&] {
            if (!pattern.isEmpty())
                text += letters.value(pattern, QLatin1Char('#'));
            pattern.clear();
        };
        for (qsizetype i = 0; i < marks.size(); ++i) {
            if (i > 0) {
                const int pause = marks[i].on - marks[i - 1].off;
                if (pause >= 2 * dot)
                    endCharacter();
                if (pause >= 6 * dot)
                    text += QLatin1Char(' ');
            }
            pattern += marks[i].off - marks[i].on < 2 * dot ? QLatin1Char('.') : QLatin1Char('-');
        }
        endCharacter();
        texts << text;
    }
    return texts;
}
