#pragma once

#include <QString>

// A date-time as days since 1899-12-30, the fraction being the time of day. QSO times are always
// composed from whole parts, so the same date and time give the same 8 bytes on every station.
using TDateTime = double;

struct TDateParts
{
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Throws TConversionError when the parts are not a valid date and time.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int msec = 0);
TDateParts DecodeDateTime(TDateTime value);

// The moment as its whole-second parts compose it: a time built another way (a date plus times of
// day) may differ from that in its last bits, and QSO checksums cover all 8 bytes.
TDateTime WholeSeconds(TDateTime value);

// Formats with the letters yyyy, yy, mm, dd, hh, nn, ss; other characters are copied.
QString FormatDateTime(const QString &format, TDateTime value);

// Reads a text by the positions of the format's letters (y, m, d, h, n, s). A field that is not
// a number leaves it and the later fields 0. A two-digit year gets the century of localYear (0:
// the local clock's year), also when a later field is missing. Throws TConversionError when the
// result is not a valid date and time.
TDateTime ParseDateTime(const QString &text, const QString &format, int localYear = 0);

// The same reading, giving only the time of day (a missing letter counts as 0).
TDateTime ParseTime(const QString &text, const QString &format);

// Common formats of the log.
inline const QString DbDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
inline const QString LogLineDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn");
inline const QString WriteLogTimeFormat = QStringLiteral("yyyy.mm.dd hh:nn");
