/*
 * Turns a QSO into what a log table stores and back: normalised fields with a CRC, named values to
 * bind, a QSO read from a query row, and the fixed-width line and marks of the log view.
 * QsoStoredForm prepares a QSO, and QsoValues then gives what a statement binds for it, DT as
 * DbDateTimeFormat text. TQsoColumns is built once from a query's record, and QsoOfRow uses it for
 * each row. DateTimeOf reads a stored date-time, trying the fixed-position parse before the
 * general one. LogTableName and QsoRefusal decide which table a log uses and whether a QSO may
 * enter it.
 */
#include "QsoRecord.h"

#include "Bands.h"
#include "Errors.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <optional>

namespace {

// The stored form "yyyy-mm-dd hh:nn:ss" read directly: the whole log is read this way at start-up.
std::optional<TDateTime> FastDateTime(const QString &text)
{
    // Only the exact 19-character layout is tried here; any other length goes to the general
    // parser.
    if (text.size() != 19)
        return std::nullopt;
    // Reads a run of decimal digits at a fixed offset and gives -1 on the first non-digit. The
    // separators at offsets 4, 7, 10, 13 and 16 are never inspected.
    auto number = [&](int from, int digits) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    // The year is chars 0–3, month 5–6, day 8–9, hour 11–12, minute 14–15 and second 17–18.
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // Anything else, two-digit years among it, takes the general way.
    if (year < 100 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    return EncodeDateTime(year, month, day, hour, minute, second);
}

// Some drivers hand back a typed QDateTime and others text. The typed case keeps whole seconds and
// drops any milliseconds. A text no parser accepts ends in TConversionError, which QsoOfRow turns
// into a DT of 0.
TDateTime DateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return EncodeDateTime(dt.date().year(), dt.date().month(), dt.date().day(),
                              dt.time().hour(), dt.time().minute(), dt.time().second());
    }
    const QString text = value.toString();
    if (const auto fast = FastDateTime(text))
        return *fast;
    return ParseDateTime(text, DbDateTimeFormat);
}

} // namespace

// On the server each station's log gets its own table. The call is trimmed and upper-cased first,
// so a lower-case call with spaces around it names the same table as its upper-case form. Only 1
// to 16 letters, digits and "/" reach the name that statements later splice into their text.
QString LogTableName(bool sqlServer, const QString &call)
{
    if (!sqlServer)
        return QStringLiteral("LOG");
    static const QRegularExpression callPattern(QStringLiteral("^[A-Z0-9/]{1,16}$"));
    const QString upper = call.trimmed().toUpper();
    if (!callPattern.match(upper).hasMatch())
        throw TStoreError(
            QStringLiteral("\"%1\" is not a call sign that can name a log").arg(call));
    return QStringLiteral("LOG_") + upper;
}

// Gives only the first reason found, with the call checked before the date. A DT of 0 is also what
// QsoOfRow leaves when the stored date could not be read.
QString QsoRefusal(const TQso &qso)
{
    if (qso.CALS.isEmpty())
        return QCoreApplication::translate("TLogStore", "В связи нет позывного.");
    if (qso.DT == 0)
        return QCoreApplication::translate("TLogStore", "В связи нет даты и времени.");
    return {};
}

// Only the exact two characters "{}" are mapped; any other text, empty included, is returned as it
// is.
QString QsoFieldText(const QString &stored)
{
    return stored == QLatin1String("{}") ? QString() : stored;
}

// Takes the QSO by value and returns the normalised copy. The CRC is worked out last, over fields
// already cut and mapped, so it matches what a QSO read back through QsoOfRow holds.
TQso QsoStoredForm(TQso q)
{
    // The date-time as it comes back from its stored text: the CRC covers its bytes.
    q.DT = WholeSeconds(q.DT);
    q.CALS = QsoText(q.CALS);
    q.TXNR = QsoText(q.TXNR);
    q.RXNR = QsoText(q.RXNR);
    q.OPERATOR = QsoText(QsoFieldText(q.OPERATOR));
    q.CRC32 = SignedCrc(QsoCrc32(q));
    return q;
}

// DT is bound as text in the same format DateTimeOf reads back. The CRC is widened to qint64
// before binding. GUID is left out for the caller or the insert triggers to supply.
QVariantMap QsoValues(const TQso &q)
{
    return {
        {QStringLiteral("DT"), FormatDateTime(DbDateTimeFormat, q.DT)},
        {QStringLiteral("FREQ"), q.FREQ},
        {QStringLiteral("MODE"), int(q.MODE)},
        {QStringLiteral("CALS"), q.CALS},
        {QStringLiteral("TXNR"), q.TXNR},
        {QStringLiteral("RXNR"), q.RXNR},
        {QStringLiteral("CRC32"), qint64(q.CRC32)},
        {QStringLiteral("SCORE"), int(q.SCORE)},
        {QStringLiteral("MULTI"), int(q.MULTI)},
        {QStringLiteral("BONUS"), int(q.BONUS)},
        {QStringLiteral("OPERATOR"), q.OPERATOR},
        {QStringLiteral("NOTE"), q.NOTE},
    };
}

// indexOf gives -1 for a column the query does not select, and that field then reads as an invalid
// value, so zero or empty text.
TQsoColumns::TQsoColumns(const QSqlRecord &row)
{
    auto at = [&](const char *name) { return row.indexOf(QLatin1String(name)); };
    guid = at("GUID");
    dt = at("DT");
    freq = at("FREQ");
    mode = at("MODE");
    cals = at("CALS");
    txnr = at("TXNR");
    rxnr = at("RXNR");
    crc32 = at("CRC32");
    score = at("SCORE");
    multi = at("MULTI");
    bonus = at("BONUS");
    op = at("OPERATOR");
    note = at("NOTE");
}

// Numbers are narrowed by plain casts: MODE keeps its low 8 bits, the points their low 16, and
// CRC32 its low 32 bits of the stored integer.
TQso QsoOfRow(const QSqlQuery &query, const TQsoColumns &c)
{
    TQso qso;
    try {
        qso.DT = DateTimeOf(query.value(c.dt));
    } catch (const TConversionError &) {
        qso.DT = 0;
    }
    qso.FREQ = query.value(c.freq).toInt();
    qso.MODE = quint8(query.value(c.mode).toInt());
    qso.CALS = QsoText(query.value(c.cals).toString());
    qso.TXNR = QsoText(query.value(c.txnr).toString());
    qso.RXNR = QsoText(query.value(c.rxnr).toString());
    qso.CRC32 = qint32(query.value(c.crc32).toLongLong());
    qso.SCORE = quint16(query.value(c.score).toInt());
    qso.MULTI = quint16(query.value(c.multi).toInt());
    qso.BONUS = quint16(query.value(c.bonus).toInt());
    qso.OPERATOR = QsoText(QsoFieldText(query.value(c.op).toString()));
    qso.NOTE = query.value(c.note).toString();
    return qso;
}

// Frequency, exchanges and points go through right(). The call is left-aligned, and the mode is
// appended at its own length with no width.
QString QsoLineText(const TQso &q, bool whole)
{
    // Built in one buffer: the log view formats every QSO of the log at start-up.
    const TDateParts p = DecodeDateTime(q.DT);
    // Minutes only: seconds never appear in the line.
    char dateTime[32];
    std::snprintf(dateTime, sizeof dateTime, "%04d-%02d-%02d %02d:%02d", p.year, p.month, p.day,
                  p.hour, p.minute);
    QString line;
    // Room for a typical line, so appends seldom reallocate.
    line.reserve(72);
    // As PadLeft: right-aligned, a longer text keeps its last characters.
    auto right = [&](const QString &text, qsizetype width) {
        if (text.size() < width)
            line.append(QString(width - text.size(), QLatin1Char(' ')));
        // When cut, an 11-character exchange in an 8-wide column keeps its last 8 characters. When
        // whole is set it is appended complete and its column widens.
        line.append(whole ? QStringView(text) : QStringView(text).right(width));
        line.append(QLatin1Char('|'));
    };
    line.append(QLatin1String(dateTime));
    line.append(QLatin1Char('|'));
    // A 5-digit frequency gets one leading space to fill its 6 columns.
    right(QString::number(q.FREQ), 6);
    line.append(ModeName(q.MODE));
    line.append(QLatin1Char('|'));
    line.append(whole && q.CALS.size() > 10 ? q.CALS : PadRight(q.CALS, 10));
    line.append(QLatin1Char('|'));
    right(q.TXNR, 8);
    right(q.RXNR, 8);
    right(QString::number(q.SCORE), 3);
    // Multiplier and bonus share one column, as their sum.
    right(QString::number(int(q.MULTI) + int(q.BONUS)), 3);
    // Drops the "|" that the last right() call left after the points column.
    line.chop(1);
    return line;
}

QString QsoLineMarks(const TQso &q)
{
    QString marks;
    if (q.MULTI != 0)
        marks += QLatin1Char('%');
    if (q.BONUS != 0)
        marks += QLatin1Char('^');
    return marks;
}
