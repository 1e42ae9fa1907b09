#pragma once

#include <QString>

// Removes characters with codes below 33 at both ends.
QString TrimControl(const QString &text);

// Blanks appended up to the width, then cut to the width.
QString PadRight(const QString &text, int width);

// Right-aligned in the width; a longer text keeps its last characters.
QString PadLeft(const QString &text, int width);

// Cuts a text to at most maxBytes bytes of UTF-8 without splitting a character.
QString CutUtf8(const QString &text, int maxBytes);

// A text for a LIKE pattern that matches itself: "%", "_" and "!" get a "!" in front. The
// statements that use the result say ESCAPE '!', which reads the same in SQLite and MySQL.
QString EscapeLike(const QString &text);
