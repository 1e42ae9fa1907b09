#pragma once

#include <QString>

// Band index 0..5: 160M, 80M, 40M, 20M, 15M, 10M. Mode index 0..5: SSB, CW, FM, RTTY, PSK, AM.
constexpr int BandCount = 6;
constexpr int ModeCount = 6;

QString BandName(int band);            // four characters, right-aligned (" 80M"); "" outside 0..5
int BandFrequency(int band);           // default kHz of the band; 0 outside 0..5
int BandOfKhz(int khz);                // band of a frequency in kHz; 0 (160M) outside every band
int BandOfCatFrequency(int hundredHz); // band of a transceiver frequency in 100 Hz units
int FrequencyOfBandName(const QString &name); // ADIF band names to kHz; 0 for an unknown name

QString ModeName(int mode);          // four characters, right-aligned ("  CW"); "" outside 0..5
QString ModeCode(int mode);          // report code ("PH", "CW", "RY" ...); "" outside 0..5
int ModeOfName(const QString &name); // bare name to index; -1 for an unknown name

// "14.025" -> 14025: MHz with "." as decimal separator, rounded half to even.
// Throws TConversionError for text that is not such a number.
int MhzTextToKhz(const QString &text);
