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

QString CabrilloQsoLine(const QString &call, const TQso &qso, int networkMode)
{
    QString line = QsoLine(call, qso, 14, 14);
    if (networkMode > 0)
        line += QLatin1Char(' ') + PadLeft(qso.OPERATOR, 3);
    return line;
}

QString ErmakQsoLine(const QString &call, const TQso &qso)
{
    return QsoLine(call, qso, 12, 15);
}

void WriteCabrillo(const TLogStore &log, const QString &fileName, const QString &version,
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
    out.Line(QStringLiteral("OPERATORS: ") + h.operators);
    out.Line(QStringLiteral("LOCATION: ") + h.location);
    out.Line(QStringLiteral("CLUB: ") + h.club);
    out.Line(QStringLiteral("EMAIL: ") + h.email);
    out.Line(QStringLiteral("NAME: ") + h.name);
    out.Line(QStringLiteral("ADDRESS: ") + h.address);
    ForEachReportedQso(log,
                       [&](const TQso &q) { out.Line(CabrilloQsoLine(call, q, networkMode)); });
    out.Line(QStringLiteral("END-OF-LOG:"));
    out.Close();
}

void WriteErmak(const TLogStore &log, const QString &fileName, const QString &version,
                const QString &call, const TErmakReport &r)
{
    TReportWriter out(fileName);
    StartLog(out, version);
    out.Line(QStringLiteral("CONTEST: ") + r.contest.toUpper());
    out.Line(QStringLiteral("CALLSIGN: ") + call);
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
    for (int k = 0; k < r.operators.size() && k < 3; ++k) {
        const TErmakOperator &op = r.operators[k];
        if (op.call.isEmpty())
            continue;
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
    ForEachReportedQso(log, [&](const TQso &q) { out.Line(ErmakQsoLine(call, q)); });
    out.Line(QStringLiteral("END-OF-LOG:"));
    out.Close();
}
