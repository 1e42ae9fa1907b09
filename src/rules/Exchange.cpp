/*
 * Builds the exchange this station sends, the exchange it expects back, and the normalised
 * received exchange, and filters what is typed into that field. MakeTxNr, RstText and ExpectedRxNr
 * each walk the same code array up to its first TxNone. MakeTxNr gives every code one word, joined
 * by blanks, so word positions stay fixed from one QSO to the next. The serial number is read back
 * from the previous QSO's sent exchange at its own word position and then incremented. CorrectRxNr
 * and FormatRxNr work on the received side, and FilterRxChar checks single typed characters
 * against a mask.
 */
#include "Exchange.h"

#include "Errors.h"
#include "RulesText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Mode 0 gives "59" and mode 1 gives "599"; any other mode gives an empty RST word, but MakeTxNr
// still puts the blank after it.
QString RstOf(int mode)
{
    if (mode == 0)
        return QStringLiteral("59");
    if (mode == 1)
        return QStringLiteral("599");
    return {};
}

// The word at a 1-based position of a sent exchange. A text without a further blank stays
// whole, so "001" is found at position 2 when the RST was empty (FM).
QString WordAt(const QString &text, int position)
{
    QString t = text;
    for (int i = 1; i < position; ++i) {
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        t = t.mid(blank + 1).trimmed();
    }
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return (blank < 0 ? t : t.left(blank)).trimmed();
}

// The next serial number is taken from the same word of the previous sent exchange. An empty log
// starts at "001". From "599 007" at position 2 the word is "007", which becomes 8 and then "008".
// Only the last three digits are kept, so 999 gives "000". A word that is not a number throws.
QString SerialNumber(const QString &previousTxnr, int position)
{
    if (previousTxnr.isEmpty())
        return QStringLiteral("001");
    const QString word = WordAt(previousTxnr, position);
    const auto number = WholeNumber(word);
    if (!number)
        throw TConversionError(
            QCoreApplication::translate(
                "TExchange", "Номер \"%1\" в переданном номере \"%2\" последней связи не является "
                             "числом.")
                .arg(word, previousTxnr));
    return (QStringLiteral("00") + QString::number(*number + 1)).right(3);
}

// Position is 1-based and clamped to 1..size+1; for example, "59905" at position 4 becomes "599
// 05", and a position past the end adds a trailing blank.
QString InsertBlank(const QString &text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 1, text.size() + 1);
    QString result = text;
    result.insert(position - 1, QLatin1Char(' '));
    return result;
}

} // namespace

TTxCode TxCodeOfKeyword(const QString &keyword)
{
    const QString k = AsciiUpper(keyword);
    if (k == QLatin1String("RST"))
        return TxRst;
    if (k == QLatin1String("QSONR"))
        return TxQsoNr;
    if (k == QLatin1String("CONST"))
        return TxConst;
    if (k == QLatin1String("ZONECQ"))
        return TxZoneCq;
    if (k == QLatin1String("CHANGE_R"))
        return TxChangeR;
    return TxNone;
}

QString MakeTxNr(const TTxCodes &codes, const QString &constant, const TQso &previous, int mode)
{
    QString result;
    for (size_t i = 0; i < codes.size() && codes[i] != TxNone; ++i) {
        if (i > 0)
            result += QLatin1Char(' ');
        switch (codes[i]) {
        case TxRst:
            result += RstOf(mode);
            break;
        case TxQsoNr:
            // Each code yields exactly one word, so i+1 is this element's word position in the
            // previous exchange too.
            result += SerialNumber(previous.TXNR, int(i) + 1);
            break;
        case TxConst:
        case TxZoneCq:
            result += constant;
            break;
        case TxChangeR:
            // While nothing has been received yet, the constant stands in for the last three
            // received characters.
            result += previous.RXNR.isEmpty() ? constant : previous.RXNR.right(3);
            break;
        default:
            break;
        }
    }
    return result;
}

QString RstText(const TTxCodes &codes, int mode)
{
    QString result;
    // The RST elements are concatenated without blanks.
    for (size_t i = 0; i < codes.size() && codes[i] != TxNone; ++i)
        if (codes[i] == TxRst)
            result += RstOf(mode);
    return result;
}

// The RST and the zone are concatenated without a blank, e.g. "599"+"14" gives "59914"; FormatRxNr
// can split that later.
QString ExpectedRxNr(const TTxCodes &codes, const TQsoFacts &qso)
{
    QString result;
    for (size_t i = 0; i < codes.size() && codes[i] != TxNone; ++i) {
        if (codes[i] == TxRst)
            result += RstOf(qso.Qso().MODE);
        else if (codes[i] == TxZoneCq)
            result += qso.Country().CQ;
    }
    return result;
}

QString RussianRegion(const CountryInfo &country, const OblastInfo &oblast)
{
    const QString &p = country.Prefix;
    // Only these three prefixes yield an oblast; every other country gives an empty string.
    if (p == QLatin1String("UA") || p == QLatin1String("UA2") || p == QLatin1String("UA9"))
        return oblast.State;
    return {};
}

QString CorrectRxNr(quint8 kind, const TIFRules *correctDxcc, const TQsoFacts &qso)
{
    // With no correctDxcc rule, or a country it rejects, nothing is suggested.
    if (!correctDxcc || !correctDxcc->Match(qso.Country().Prefix))
        return {};
    switch (kind) {
    case CorrectRussian:
        return RussianRegion(qso.Country(), qso.Oblast());
    case CorrectCq:
        return qso.Country().CQ;
    case CorrectItu:
        return qso.Country().ITU;
    default:
        return {};
    }
}

QString FormatRxNr(const QString &rxnr, int mode, quint8 splitKind, quint8 splitCount)
{
    QString t = AsciiUpper(rxnr);
    // A separator that the exchange already holds (blanks typed, pasted, read from a file or
    // sent by a peer, or a "/") is where it splits: "599 05", "599  05" and "599/05" all become
    // what "59905" becomes. Runs of blanks count as one, and so does a "/" with blanks beside
    // it; without blanks the first "/" separates. What is split stays as it is.
    if (t.contains(QLatin1Char(' '))) {
        static const QRegularExpression slashWithBlanks(QStringLiteral(" +/ *| */ +"));
        static const QRegularExpression blanks(QStringLiteral(" {2,}"));
        // Only the first slash with blanks beside it is replaced: "599 / 05" becomes "599 05".
        const auto m = slashWithBlanks.match(t);
        if (m.hasMatch())
            t.replace(m.capturedStart(), m.capturedLength(), QLatin1Char(' '));
        return t.replace(blanks, QStringLiteral(" "));
    }
    // With no blanks present, only the first "/" becomes the separator: "599/05" becomes "599 05".
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        t[slash] = QLatin1Char(' ');
        return t;
    }
    if (t.isEmpty())
        return t;
    switch (splitKind) {
    case RxSplitChar: {
        // The range 63..90 covers '?', '@' and A-Z. For "599UA" the first match is at index 3, so
        // "599 UA" results; "12345" has no match and becomes "1234 5".
        qsizetype at = t.size(); // before the last character when there is no letter
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i].unicode() >= 63 && t[i].unicode() <= 90) {
                at = i + 1;
                break;
            }
        }
        return InsertBlank(t, at);
    }
    case RxSplitRst:
        // SSB puts the blank after two characters and CW after three; any other mode leaves the
        // text unsplit.
        if (mode == 0)
            return InsertBlank(t, 3);
        if (mode == 1)
            return InsertBlank(t, 4);
        return t;
    case RxSplitRight:
        // splitCount characters follow the blank: "59905" with 2 becomes "599 05".
        return InsertBlank(t, t.size() - splitCount + 1);
    case RxSplitLeft:
        // The blank becomes character number splitCount: "59905" with 3 becomes "59 905".
        return InsertBlank(t, splitCount);
    default:
        return t;
    }
}

std::optional<QChar> FilterRxChar(const QString &mask, QChar typed, int caret)
{
    // Backspace passes before both case mapping and the mask.
    if (typed == QLatin1Char('\b'))
        return typed;
    const QChar c = AsciiUpper(QString(typed)).at(0);
    if (mask.isEmpty())
        return c;
    const int p = caret + 1;
    // A negative caret, or a caret at or beyond the mask's end, refuses the character, so the
    // field cannot grow past the mask.
    if (caret < 0 || p > mask.size())
        return std::nullopt;
    const QChar m = mask[p - 1];
    const bool accepted =
        (m == QLatin1Char('#') && c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
        (m == QLatin1Char('A') && c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
        (m == QLatin1Char('/') && c == QLatin1Char('/'));
    return accepted ? std::optional<QChar>(c) : std::nullopt;
}
