#pragma once

#include <QString>
#include <array>

// Band index 0..5: 160M, 80M, 40M, 20M, 15M, 10M. Mode index 0..5: SSB, CW, FM, RTTY, PSK, AM.
constexpr int BandCount = 6;
constexpr int ModeCount = 6;
// A frequency outside every contest band. Never a band index: such a QSO counts nothing.
constexpr int NoBand = -1;

// The one band table of the program. Each contest band with its whole allocation (kHz, both
// edges included), so that the phone bands of region 2 (7200-7300, 3900-4000) belong to their
// band and never to 160 m. The band lookups, the repeat search, the board's band rows and the
// band map all use it.
struct TBandEdges
{
    int lowKhz = 0, highKhz = 0;
    constexpr bool Contains(int khz) const { return khz >= lowKhz && khz <= highKhz; }
};
inline constexpr std::array<TBandEdges, BandCount> BandTable{{
    {1800, 2000},
    {3500, 4000},
    {7000, 7300},
    {14000, 14350},
    {21000, 21450},
    {28000, 29700},
}};
TBandEdges BandEdges(int band); // {0, -1} (holds nothing) outside 0..5

QString BandName(int band);            // four characters, right-aligned (" 80M"); "" outside 0..5
int BandFrequency(int band);           // default kHz of the band; 0 outside 0..5
int BandOfKhz(int khz);                // band of a frequency in kHz; NoBand outside every band
int BandOfCatFrequency(int hundredHz); // the same for 100 Hz units; NoBand outside every band
int FrequencyOfBandName(const QString &name); // ADIF band names to kHz; 0 for an unknown name

QString ModeName(int mode);          // four characters, right-aligned ("  CW"); "" outside 0..5
QString ModeCode(int mode);          // report code ("PH", "CW", "RY" ...); "" outside 0..5
int ModeOfName(const QString &name); // bare name to index; -1 for an unknown name

// "14.025" -> 14025: MHz with "." as decimal separator, rounded half to even.
// Throws TConversionError for text that is not such a number.
int MhzTextToKhz(const QString &text);
