/*
 * Writes the two Cabrillo 3.0 reports of a log: the plain report, whose QSO lines stand in columns
 * measured over the whole log, and the personal-data (Ermak) report, whose QSO lines use fixed
 * widths. Both open with the two lines of StartLog, take their QSOs through ForEachReportedQso and
 * end with END-OF-LOG before the writer is closed. For the plain report each exchange is split
 * into words at blanks and slashes; TCabrilloColumns::Of measures every column first and
 * CabrilloQsoLine then pads each line to those widths, so the widths must be measured over the
 * same QSOs that are written.
 */
#include "Cabrillo.h"

#include "Bands.h"
#include "DateTime.h"
#include "LogStore.h"
#include "OperatorRegister.h"
#include "ReportFiles.h"
#include "Text.h"

#include <algorithm>

namespace {

// The received call's column: Cabrillo holds calls of up to 13 characters; a longer stored call
// is written whole, never cut.
constexpr int CallWidth = 13;

// The fixed-width line of the personal-data report: the frequency padded to 7, the own call as it
// stands, the sent exchange padded to txWidth, two blanks, the worked call left-aligned in
// CallWidth and the received exchange with slashes as blanks.
QString QsoLine(const QString &call, const TQso &q, int txWidth, int rxWidth)
{
    const QString rxnr = QString(q.RXNR).replace(QLatin1Char('/'), QLatin1Char(' '));
    // The received exchange ends where it always did: its field gives the call's column the
    // character it gained.
    return QStringLiteral("QSO: ") + PadLeft(QString::number(q.FREQ), 7) + QLatin1Char(' ') +
           ModeCode(q.MODE) + QLatin1Char(' ') +
           FormatDateTime(QStringLiteral("yyyy-mm-dd"), q.DT) + QLatin1Char(' ') +
           FormatDateTime(QStringLiteral("hhnn"), q.DT) + QLatin1Char(' ') + call +
           QLatin1Char(' ') + PadLeft(q.TXNR, txWidth) + QStringLiteral("  ") +
           q.CALS.leftJustified(CallWidth) + QLatin1Char(' ') +
           PadLeft(rxnr, std::max(rxWidth - 1, int(rxnr.size())));
}

void StartLog(TReportWriter &out, const QString &version)
{
    out.Line(QStringLiteral("START-OF-LOG: 3.0"));
    out.Line(QStringLiteral("CREATED-BY: KORDVEX ver-") + version);
}

} // namespace

namespace {

// "599/ 001" gives the words "599" and "001"; empty pieces are skipped, so an empty exchange gives
// no words.
QStringList Words(const QString &exchange)
{
    return QString(exchange)
        .replace(QLatin1Char('/'), QLatin1Char(' '))
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Widens the word columns to the words of one exchange.
void Fit(QList<int> &widths, const QStringList &words)
{
    for (qsizetype k = 0; k < words.size(); ++k) {
        // A new column starts at 3 for the first word and 6 for any later one; exchanges "59 12"
        // and "599 001 MO" give widths 3, 6, 6.
        if (k >= widths.size())
            widths << (k == 0 ? 3 : 6);
        widths[k] = std::max(widths[k], int(words[k].size()));
    }
}

// The words in their columns, left-aligned; a word the exchange lacks leaves its column blank.
QString InColumns(const QList<int> &widths, const QStringList &words)
{
    QStringList cells;
    // One cell per measured column, so every line has the same number of cells; a word the
    // exchange lacks gives an all-blank cell, which can leave trailing blanks.
    for (qsizetype k = 0; k < widths.size(); ++k)
        cells << PadRight(words.value(k), widths[k]);
    return cells.join(QLatin1Char(' '));
}

} // namespace

TCabrilloColumns TCabrilloColumns::Of(const QString &call, const QList<TQso> &qsos)
{
    TCabrilloColumns c;
    // Each width only grows from its default, so a longer call or frequency widens the column and
    // a shorter one never narrows it.
    c.ownCall = std::max(c.ownCall, int(call.size()));
    for (const TQso &q : qsos) {
        c.frequency = std::max(c.frequency, int(QString::number(q.FREQ).size()));
        c.workedCall = std::max(c.workedCall, int(q.CALS.size()));
        Fit(c.sent, Words(q.TXNR));
        Fit(c.received, Words(q.RXNR));
    }
    return c;
}

QString CabrilloQsoLine(const QString &call, const TQso &qso, int networkMode,
                        const TCabrilloColumns &c)
{
    QString line = QStringLiteral("QSO: ") + PadLeft(QString::number(qso.FREQ), c.frequency) +
                   QLatin1Char(' ') + ModeCode(qso.MODE) + QLatin1Char(' ') +
                   FormatDateTime(QStringLiteral("yyyy-mm-dd"), qso.DT) + QLatin1Char(' ') +
                   FormatDateTime(QStringLiteral("hhnn"), qso.DT) + QLatin1Char(' ') +
                   PadRight(call, c.ownCall) + QLatin1Char(' ') +
                   InColumns(c.sent, Words(qso.TXNR)) + QLatin1Char(' ') +
                   PadRight(qso.CALS, c.workedCall) + QLatin1Char(' ') +
                   InColumns(c.received, Words(qso.RXNR));
    // The station of a network team has a column of its own at the end; without it the line
    // ends with its last field.
    if (networkMode > 0)
        return line + QLatin1Char(' ') + PadLeft(qso.OPERATOR, 3);
    // Trailing blanks from empty received cells are removed; the network branch keeps them so that
    // the station column lines up.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

QString CabrilloQsoLine(const QString &call, const TQso &qso, int networkMode)
{
    // Measured over this QSO alone, so a line made here can differ in width from the same QSO in a
    // written report.
    return CabrilloQsoLine(call, qso, networkMode, TCabrilloColumns::Of(call, {qso}));
}

QString ErmakQsoLine(const QString &call, const TQso &qso)
{
    // The sent exchange is padded to 12 and the received one to 14; "599 001" as received gets
    // seven leading blanks.
    return QsoLine(call, qso, 12, 15);
}

void WriteCabrillo(const TLogStore &log, const QString &fileName, const QString &version,
                   const QString &call, const TCabrilloHeader &header, int networkMode)
{
    WriteCabrillo(StoredQsos(log), fileName, version, call, header, networkMode);
}

void WriteErmak(const TLogStore &log, const QString &fileName, const QString &version,
                const QString &call, const TErmakReport &report)
{
    WriteErmak(StoredQsos(log), fileName, version, call, report);
}

void WriteCabrillo(const QList<TQso> &logged, const QString &fileName, const QString &version,
                   const QString &call, const TCabrilloHeader &h, int networkMode)
{
    TReportWriter out(fileName);
    StartLog(out, version);
    out.Line(QStringLiteral("CONTEST: ") + h.contest);
    out.Line(QStringLiteral("CALLSIGN: ") + call);
    out.Line(QStringLiteral("CATEGORY-OPERATOR: ") + h.categoryOperator);
    out.Line(QStringLiteral("CATEGORY-BAND: ") + h.categoryBand);
    out.Line(QStringLiteral("CATEGORY-MODE: ") + h.categoryMode);
    out.Line(QStringLiteral("CATEGORY-POWER: ") + h.categoryPower);
    out.Line(QStringLiteral("CATEGORY-STATION: ") + h.categoryStation);
    out.Line(QStringLiteral("CATEGORY-TRANSMITTER: ") + h.categoryTransmitter);
    out.Line(QStringLiteral("CATEGORY-ASSISTED: ") + h.categoryAssisted);
    // Written whenever the optional holds a value, so a claimed score of 0 still gets its line.
    if (h.claimedScore)
        out.Line(QStringLiteral("CLAIMED-SCORE: ") + QString::number(*h.claimedScore));
    out.Line(QStringLiteral("OPERATORS: ") + h.operators);
    out.Line(QStringLiteral("LOCATION: ") + h.location);
    out.Line(QStringLiteral("CLUB: ") + h.club);
    out.Line(QStringLiteral("EMAIL: ") + h.email);
    out.Line(QStringLiteral("NAME: ") + h.name);
    out.Line(QStringLiteral("ADDRESS: ") + h.address);
    QList<TQso> qsos;
    ForEachReportedQso(logged, [&](const TQso &q) { qsos << q; });
    // Checkers read the log in time order; a log merged or edited by hand may not be.
    std::stable_sort(qsos.begin(), qsos.end(),
                     [](const TQso &a, const TQso &b) { return a.DT < b.DT; });
    // Measured over the selected QSOs only, so a QSO left out of the report widens no column.
    const TCabrilloColumns columns = TCabrilloColumns::Of(call, qsos);
    for (const TQso &q : qsos)
        out.Line(CabrilloQsoLine(call, q, networkMode, columns));
    out.Line(QStringLiteral("END-OF-LOG:"));
    out.Close();
}

void WriteErmak(const QList<TQso> &logged, const QString &fileName, const QString &version,
                const QString &call, const TErmakReport &r)
{
    TReportWriter out(fileName);
    StartLog(out, version);
    out.Line(QStringLiteral("CONTEST: ") + r.contest.toUpper());
    out.Line(QStringLiteral("CALLSIGN: ") + call);
    // Any other oper value, an empty one included, writes no CATEGORY-OPERATOR line.
    if (r.group.oper == QLatin1String("one"))
        out.Line(QStringLiteral("CATEGORY-OPERATOR: SINGLE-OP"));
    else if (r.group.oper == QLatin1String("multi"))
        out.Line(QStringLiteral("CATEGORY-OPERATOR: MULTI-OP"));
    else if (r.group.oper == QLatin1String("CHECKLOG"))
        out.Line(QStringLiteral("CATEGORY-OPERATOR: CHECKLOG"));
    out.Line(QStringLiteral("CATEGORY-BAND: ") + r.group.band);
    out.Line(QStringLiteral("CATEGORY-MODE: ") + r.group.mode);
    out.Line(QStringLiteral("CATEGORY-POWER: ") + r.group.power);
    if (!r.group.overlay.isEmpty())
        out.Line(QStringLiteral("CATEGORY-OVERLAY: ") + r.group.overlay);
    const QStringList ranks = SportRanks();
    const QStringList categories = StationCategories();
    // k counts list entries, not written lines: entries past the third are never read, even when
    // an earlier one has no call and is skipped.
    for (int k = 0; k < r.operators.size() && k < 3; ++k) {
        const TErmakOperator &op = r.operators[k];
        if (op.call.isEmpty())
            continue;
        // An index outside the list gives an empty string, for the category as for the sport rank;
        // only list entry 0 writes the first character alone.
        const QString category = categories.value(op.category);
        // The first operator's category is written by its number (or the observer's letter).
        out.Line(QStringLiteral("OPERATORS: ") +
                 QStringList{op.family, op.name, op.patronymic, op.year, ranks.value(op.sportRank),
                             op.call, k == 0 ? category.left(1) : category}
                     .join(QStringLiteral(", ")));
    }
    out.Line(QStringLiteral("LOCATION: ") + r.location);
    out.Line(QStringLiteral("CLUB: ") + r.club);
    out.Line(QStringLiteral("EMAIL: ") + r.email);
    out.Line(QStringLiteral("NAME: ") + r.name);
    out.Line(QStringLiteral("ADDRESS: ") + r.address1);
    if (!r.address2.isEmpty())
        out.Line(QStringLiteral("ADDRESS: ") + r.address2);
    // Unlike the plain report, no sorting: the QSO lines follow the log order.
    ForEachReportedQso(logged, [&](const TQso &q) { out.Line(ErmakQsoLine(call, q)); });
    out.Line(QStringLiteral("END-OF-LOG:"));
    out.Close();
}
