// Dates and times as the program reads them (database, log lines, the write-log start, ADIF): a
// text that reads formats back to a text that reads to the same moment, and formatting is stable.

#include "DateTime.h"
#include "Errors.h"
#include "FuzzSupport.h"

#include <array>

namespace {

const std::array<QString, 9> Formats = {
    DbDateTimeFormat,
    LogLineDateTimeFormat,
    WriteLogTimeFormat,
    QStringLiteral("yyyymmdd"),
    QStringLiteral("hhnn"),
    QStringLiteral("yy-mm-dd"),
    QStringLiteral("yy-mm-dd hh:nn"),
    QStringLiteral("dd.mm.yyyy"),
    QStringLiteral("hh:nn:ss"),
};

// A fixed year for two-digit years, so that a run does not depend on the clock.
constexpr int LocalYear = 2024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString &format = Formats[data[0] % Formats.size()];
    const QString text = FuzzText(data + 1, size - 1);

    TDateTime value = 0;
    try {
        value = ParseDateTime(text, format, LocalYear);
    } catch (const TConversionError &) {
        value = -1;
    }
    if (value != -1) {
        const QString formatted = FormatDateTime(format, value);
        TDateTime again = 0;
        try {
            again = ParseDateTime(formatted, format, LocalYear);
        } catch (const TConversionError &) {
            FUZZ_REQUIRE(!"a formatted date does not read");
        }
        FUZZ_REQUIRE(FormatDateTime(format, again) == formatted);
        // What the format shows of the moment survives: the same text, the same parts.
        const TDateParts a = DecodeDateTime(again), b = DecodeDateTime(value);
        FUZZ_REQUIRE(a.hour == b.hour && a.minute == b.minute);
        if (format.contains(QLatin1Char('d')))
            FUZZ_REQUIRE(a.day == b.day && a.month == b.month && a.year == b.year);
    }

    try {
        const TDateTime time = ParseTime(text, format);
        FUZZ_REQUIRE(time >= 0 && time < 1);
    } catch (const TConversionError &) {
    }
    return 0;
}
