#pragma once

#include "Conditions.h"
#include "Qso.h"

#include <QString>
#include <array>
#include <optional>

// Elements of the exchange this station sends, as the txnr section names them.
enum TTxCode : quint8 {
    TxNone = 0,
    TxRst = 1,     // "RST": 59 in SSB, 599 in CW
    TxQsoNr = 2,   // "QSONR": three-digit serial number
    TxConst = 7,   // "CONST": the operator's constant
    TxZoneCq = 8,  // "ZONECQ": the operator's constant (own zone)
    TxChangeR = 12 // "CHANGE_R": the last three characters of the previous received exchange
};

// tx1, tx2, tx3 and a closing 0; the exchange ends at the first 0.
using TTxCodes = std::array<quint8, 4>;

// How the received exchange is split into its two parts.
enum TRxSplitKind : quint8 {
    RxSplitNone = 0,
    RxSplitChar = 251,  // before the first letter
    RxSplitRst = 252,   // after the RST
    RxSplitRight = 253, // "spacer": count characters after the blank
    RxSplitLeft = 254   // "spacel": the blank at position count
};

// What the exchange suggestion appends (correct section).
enum TCorrectKind : quint8 { CorrectNone = 0, CorrectRussian = 1, CorrectCq = 2, CorrectItu = 3 };

TTxCode TxCodeOfKeyword(const QString &keyword); // any letter case; TxNone when unknown

// The exchange to send in the next QSO. previous: the last QSO of the log (an empty record when
// the log is empty). Throws TConversionError when the previous serial number is not a number.
QString MakeTxNr(const TTxCodes &codes, const QString &constant, const TQso &previous, int mode);

// The RST elements alone ("59", "599"), what the operator expects to receive first.
QString RstText(const TTxCodes &codes, int mode);

// The exchange the other station will most likely send: its RST and, for ZONECQ, its CQ zone.
QString ExpectedRxNr(const TTxCodes &codes, const TQsoFacts &qso);

// The oblast code of a call in European or Asiatic Russia or Kaliningrad; empty otherwise.
QString RussianRegion(const CountryInfo &country, const OblastInfo &oblast);

// The suggestion appended to the expected exchange when the call's country passes correctDxcc.
QString CorrectRxNr(quint8 kind, const TIFRules *correctDxcc, const TQsoFacts &qso);

// The received exchange in capitals with one blank between its parts: the one place where an
// exchange is normalised, whether it was typed, pasted, read from a file or sent by a peer. An
// exchange that holds a "/" or blanks is split there (runs of blanks become one); any other is
// split by the contest's split kind. Normalising twice changes nothing.
QString FormatRxNr(const QString &rxnr, int mode, quint8 splitKind, quint8 splitCount);

// What a character typed into the received-exchange field becomes: Latin letters in capitals,
// nothing when the mask refuses it. caret: the 0-based position at which it is typed. A mask
// holds "#" for a digit, "A" for a letter and "/" for a slash, one per position; an empty mask
// accepts everything. Backspace ('\b') always passes.
std::optional<QChar> FilterRxChar(const QString &mask, QChar typed, int caret);
