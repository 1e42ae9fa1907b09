/*
 * Holds the names, edges and default frequencies of six contest bands, the names and codes of six
 * modes, and the reading of frequency texts. Every lookup by index checks the range first and
 * answers an empty string, 0, NoBand or an empty edge pair when out of range. MhzTextToKhz first
 * tries an exact decimal reading through DecimalTimes1000. It falls back to the C locale's double
 * only for forms that reading rejects, such as exponents.
 */
#include "Bands.h"

#include "Errors.h"
#include "Text.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace {

struct BandRow
{
    const char *name;
    int frequency;
};

// Names are padded to four characters for display. BandFrequency returns these kHz, which differ
// from FrequencyOfBandName's.
constexpr std::array<BandRow, BandCount> Bands{{
    {"160M", 1860},
    {" 80M", 3510},
    {" 40M", 7030},
    {" 20M", 14050},
    {" 15M", 21050},
    {" 10M", 28050},
}};

struct ModeRow
{
    const char *name;
    const char *bare;
    const char *code;
};

// name is padded for display, bare is what ModeOfName matches, and code is what ModeCode returns
// (SSB gives "PH").
constexpr std::array<ModeRow, ModeCount> Modes{{
    {" SSB", "SSB", "PH"},
    {"  CW", "CW", "CW"},
    {"  FM", "FM", "FM"},
    {"RTTY", "RTTY", "RY"},
    {" PSK", "PSK", "PM"},
    {"  AM", "AM", "AM"},
}};

bool ValidBand(int band)
{
    return band >= 0 && band < BandCount;
}
bool ValidMode(int mode)
{
    return mode >= 0 && mode < ModeCount;
}

// Rounds a plain decimal text ("-14.0245") times 1000 exactly, half to even, so that the
// result does not depend on how the binary double happens to fall.
bool DecimalTimes1000(const QString &text, qint64 &result)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString whole, fraction;
    // The unicode() < 128 test keeps to ASCII digits, since isDigit also accepts digits of other
    // scripts.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        whole += text[i++];
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            fraction += text[i++];
    }
    // Rejects leftovers (spaces, an exponent, a second dot), text with no digits, and more than 12
    // whole digits, which keeps whole * 1000 well inside qint64.
    if (i != text.size() || (whole.isEmpty() && fraction.isEmpty()) || whole.size() > 12)
        return false;
    // "-14.0245": whole "14", kept "024", rest "5", value 14024. The rest is exactly half and
    // 14024 is even, so the result is -14024. "14.0255" gives odd 14025, which becomes 14026.
    const QString kept = fraction.left(3).leftJustified(3, QLatin1Char('0'));
    const QString rest = fraction.mid(3);
    qint64 value = (whole.isEmpty() ? 0 : whole.toLongLong()) * 1000 + kept.toLongLong();
    if (!rest.isEmpty()) {
        const QChar first = rest[0];
        const bool exactHalf =
            first == QLatin1Char('5') && rest.mid(1).count(QLatin1Char('0')) == rest.size() - 1;
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && !exactHalf) ||
            (exactHalf && (value % 2) == 1))
            ++value;
    }
    result = negative ? -value : value;
    return true;
}

} // namespace

TBandEdges BandEdges(int band)
{
    // An invalid band gets low 0 and high -1, an empty range.
    return ValidBand(band) ? BandTable[size_t(band)] : TBandEdges{0, -1};
}

QString BandName(int band)
{
    return ValidBand(band) ? QString::fromLatin1(Bands[band].name) : QString();
}

int BandFrequency(int band)
{
    return ValidBand(band) ? Bands[band].frequency : 0;
}

int BandOfKhz(int khz)
{
    for (int band = 0; band < BandCount; ++band)
        if (BandTable[size_t(band)].Contains(khz))
            return band;
    return NoBand;
}

int BandOfCatFrequency(int hundredHz)
{
    // Compared in 100 Hz units: 7300.1 kHz is outside 40 m, though its whole kHz are not.
    for (int band = 0; band < BandCount; ++band) {
        const TBandEdges &edges = BandTable[size_t(band)];
        // The edges times ten are taken in 64 bits, as is the compared value.
        if (qint64(hundredHz) >= qint64(edges.lowKhz) * 10 &&
            qint64(hundredHz) <= qint64(edges.highKhz) * 10)
            return band;
    }
    return NoBand;
}

int FrequencyOfBandName(const QString &name)
{
    // Only exact upper-case names without padding match: "80m" or " 80M" give 0.
    static const std::array<std::pair<const char *, int>, 10> table{{
        {"160M", 1850},
        {"80M", 3600},
        {"40M", 7050},
        {"30M", 10100},
        {"20M", 14100},
        {"15M", 21150},
        {"10M", 28200},
        {"2M", 144000},
        {"70CM", 432000},
        {"23CM", 1296000},
    }};
    for (const auto &[bandName, khz] : table)
        if (name == QLatin1String(bandName))
            return khz;
    return 0;
}

QString ModeName(int mode)
{
    return ValidMode(mode) ? QString::fromLatin1(Modes[mode].name) : QString();
}

QString ModeCode(int mode)
{
    return ValidMode(mode) ? QString::fromLatin1(Modes[mode].code) : QString();
}

int ModeOfName(const QString &name)
{
    const QString bare = TrimControl(name);
    for (int mode = 0; mode < ModeCount; ++mode)
        if (bare == QLatin1String(Modes[mode].bare))
            return mode;
    // A name that matches no mode gives -1.
    return -1;
}

int MhzTextToKhz(const QString &text)
{
    const QString trimmed = text.trimmed();
    qint64 exact = 0;
    if (DecimalTimes1000(trimmed, exact)) {
        // "14.025" gives 14025 kHz. Results beyond int throw instead of wrapping.
        if (exact < INT_MIN || exact > INT_MAX)
            throw TConversionError(QStringLiteral("\"%1\" is not a valid frequency").arg(text));
        return int(exact);
    }
    // Exponent forms ("1.4e1") are rare; the C locale reads them and we round the double.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator); // "14,025" is not 14025 MHz
    bool ok = false;
    const double mhz = c.toDouble(trimmed, &ok);
    // NaN and infinity are rejected, and the bound keeps the conversion to int within range.
    if (!ok || !std::isfinite(mhz) || std::fabs(mhz * 1000) > INT_MAX)
        throw TConversionError(
            QStringLiteral("\"%1\" is not a valid floating point value").arg(text));
    // "1.4e1" gives 14000. nearbyint rounds in the current rounding mode, half to even by default.
    return int(std::nearbyint(mhz * 1000));
}
