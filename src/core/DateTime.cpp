#include "DateTime.h"

#include "Errors.h"

#include <QDate>
#include <array>
#include <cmath>

namespace {

constexpr qint64 MsPerDay = 86400000;
const qint64 EpochJulianDay = QDate(1899, 12, 30).toJulianDay();

bool ValidTime(int hour, int minute, int second, int msec)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           msec >= 0 && msec < 1000;
}

double TimeFraction(int hour, int minute, int second, int msec)
{
    return double(hour * 3600000 + minute * 60000 + second * 1000 + msec) / double(MsPerDay);
}

// The fields in conversion order: y, m, d, h, n, s.
constexpr std::array<char, 6> FieldLetters{'y', 'm', 'd', 'h', 'n', 's'};

// Values of the six fields; returns the index of the field that stopped the conversion, or 6.
size_t ReadFields(const QString &text, const QString &format, std::array<int, 6> &values)
{
    values.fill(0);
    for (size_t f = 0; f < FieldLetters.size(); ++f) {
        const QChar letter = QLatin1Char(FieldLetters[f]);
        qsizetype start = -1, end = -1;
        for (qsizetype i = 0; i < format.size(); ++i) {
            if (format[i] != letter)
                continue;
            if (i == 0 || format[i - 1] != letter)
                start = i; // a new run of the letter begins
            end = i;
        }
        if (start < 0)
            continue;
        const QString field = text.mid(start, end - start + 1).left(4);
        bool ok = !field.isEmpty();
        for (const QChar c : field)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ok)
            return f; // this field and every later one stay 0
        values[f] = field.toInt();
    }
    return FieldLetters.size();
}

QString Invalid(const QString &text)
{
    return QStringLiteral("\"%1\" is not a valid date and time").arg(text);
}

} // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const QDate date(year, month, day);
    if (year < 1 || !date.isValid() || !ValidTime(hour, minute, second, msec))
        throw TConversionError(QStringLiteral("Invalid date and time %1-%2-%3 %4:%5:%6")
                                   .arg(year)
                                   .arg(month)
                                   .arg(day)
                                   .arg(hour)
                                   .arg(minute)
                                   .arg(second));
    return double(date.toJulianDay() - EpochJulianDay) + TimeFraction(hour, minute, second, msec);
}

TDateParts DecodeDateTime(TDateTime value)
{
    double days = std::floor(value);
    qint64 ms = std::llround((value - days) * double(MsPerDay));
    if (ms >= MsPerDay) {
        days += 1;
        ms -= MsPerDay;
    }
    const QDate date = QDate::fromJulianDay(EpochJulianDay + qint64(days));
    TDateParts parts;
    parts.year = date.year();
    parts.month = date.month();
    parts.day = date.day();
    parts.hour = int(ms / 3600000);
    parts.minute = int(ms / 60000 % 60);
    parts.second = int(ms / 1000 % 60);
    parts.msec = int(ms % 1000);
    return parts;
}

TDateTime WholeSeconds(TDateTime value)
{
    if (value == 0)
        return 0;
    const TDateParts p = DecodeDateTime(value);
    try {
        return EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second);
    } catch (const TConversionError &) {
        return value; // outside the calendar: left as it is
    }
}

QString FormatDateTime(const QString &format, TDateTime value)
{
    const TDateParts p = DecodeDateTime(value);
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString result;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('y') && run >= 4) {
            result += QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('y')) {
            result += two(p.year % 100);
        } else if (c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('h') ||
                   c == QLatin1Char('n') || c == QLatin1Char('s')) {
            const int v = c == QLatin1Char('m')   ? p.month
                          : c == QLatin1Char('d') ? p.day
                          : c == QLatin1Char('h') ? p.hour
                          : c == QLatin1Char('n') ? p.minute
                                                  : p.second;
            result += two(v);
        } else {
            result += QString(run, c);
        }
        i += run;
    }
    return result;
}

TDateTime ParseDateTime(const QString &text, const QString &format, int localYear)
{
    std::array<int, 6> v{};
    // A two-digit year gets its century whatever follows it: "16-02-09" with "yy-mm-dd hh:nn"
    // is in 2016 as much as with "yy-mm-dd". Only a year that is not a number stays 0.
    const size_t stoppedAt = ReadFields(text, format, v);
    if (stoppedAt > 0 && v[0] < 100) {
        const int year = localYear > 0 ? localYear : QDate::currentDate().year();
        v[0] += year / 100 * 100;
    }
    try {
        return EncodeDateTime(v[0], v[1], v[2], v[3], v[4], v[5]);
    } catch (const TConversionError &) {
        throw TConversionError(Invalid(text));
    }
}

TDateTime ParseTime(const QString &text, const QString &format)
{
    std::array<int, 6> v{};
    ReadFields(text, format, v);
    if (!ValidTime(v[3], v[4], v[5], 0))
        throw TConversionError(QStringLiteral("\"%1\" is not a valid time").arg(text));
    return TimeFraction(v[3], v[4], v[5], 0);
}
