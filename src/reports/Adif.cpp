#include "Adif.h"

#include "Bands.h"
#include "DateTime.h"
#include "Errors.h"
#include "LogStore.h"
#include "ReportFiles.h"
#include "Text.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

// A text field as the log keeps it: cut to 16 bytes, and nothing left at the end of the cut that
// a reader trims (it would not come back when the record is written and read again).
QString Cut(const QString &value)
{
    return TrimControl(QsoText(value));
}

QString Field(const QString &name, const QString &value)
{
    return QStringLiteral("<%1:%2>%3").arg(name).arg(value.size()).arg(value);
}

// A text that reads as an amateur call sign (R1ABC, RA3DX/P, EA8/DL1ABC): the station names of a
// team ("OP1", "2") are not.
bool LooksLikeCall(const QString &text)
{
    static const QRegularExpression call(QStringLiteral(
        "^([A-Z0-9]{1,4}/)?[A-Z0-9]{0,2}[A-Z][0-9]{1,2}[A-Z]{1,4}(/[A-Z0-9]{1,4})?$"));
    return call.match(text).hasMatch();
}

} // namespace

QString AdifRecordLine(const TQso &q, const TAdifStation &station)
{
    QString line =
        Field(QStringLiteral("QSO_DATE"), FormatDateTime(QStringLiteral("yyyymmdd"), q.DT)) +
        Field(QStringLiteral("TIME_ON"), FormatDateTime(QStringLiteral("hhnn"), q.DT)) +
        Field(QStringLiteral("BAND"), BandName(BandOfKhz(q.FREQ)).trimmed()) +
        Field(QStringLiteral("FREQ"), AdifFrequency(q.FREQ)) +
        Field(QStringLiteral("MODE"), ModeName(q.MODE).trimmed()) +
        Field(QStringLiteral("CALL"), q.CALS) + Field(QStringLiteral("RST_SENT"), q.TXNR) +
        Field(QStringLiteral("RST_RCVD"),
              QString(q.RXNR).replace(QLatin1Char('/'), QLatin1Char(' ')));
    if (!q.OPERATOR.isEmpty() && q.OPERATOR != QLatin1String("{}"))
        line += Field(QStringLiteral("QOPER"), q.OPERATOR);
    if (q.SCORE != 0)
        line += Field(QStringLiteral("QSCORE"), QString::number(q.SCORE));
    if (q.MULTI != 0)
        line += Field(QStringLiteral("QMULTI"), QString::number(q.MULTI));
    if (q.BONUS != 0)
        line += Field(QStringLiteral("QBONUS"), QString::number(q.BONUS));
    // The standard fields that log checkers and general loggers read the exchanges and the
    // contest from, after all of our own.
    line += Field(QStringLiteral("STX_STRING"), q.TXNR) +
            Field(QStringLiteral("SRX_STRING"),
                  QString(q.RXNR).replace(QLatin1Char('/'), QLatin1Char(' ')));
    if (!station.contestId.isEmpty())
        line += Field(QStringLiteral("CONTEST_ID"), station.contestId);
    if (!station.stationCall.isEmpty())
        line += Field(QStringLiteral("STATION_CALLSIGN"), station.stationCall);
    if (LooksLikeCall(q.OPERATOR))
        line += Field(QStringLiteral("OPERATOR"), q.OPERATOR);
    return line + QStringLiteral("<EOR>");
}

namespace {

// The exchange strings of a record, joined to the reports when the record is complete.
struct TExchangeStrings
{
    std::optional<QString> sent, received;
};

// A report and an exchange string: other programs write "599" and "15" apart, this one the whole
// exchange in both.
QString WithExchange(const QString &report, const QString &exchange)
{
    if (exchange.isEmpty())
        return report;
    if (report.isEmpty() || exchange.startsWith(report))
        return Cut(exchange);
    return Cut(report + QLatin1Char(' ') + exchange);
}

quint16 Low16(const QString &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok, 10);
    if (!ok)
        throw TConversionError(QStringLiteral("\"%1\" is not a valid integer value").arg(value));
    return quint16(number & 0xFFFF);
}

// What one field does to the QSO being read.
void Apply(TQso &q, TExchangeStrings &strings, const QString &name, const QString &value)
{
    if (name == QLatin1String("BAND")) {
        q.FREQ = FrequencyOfBandName(value);
    } else if (name == QLatin1String("FREQ")) {
        q.FREQ = MhzTextToKhz(value);
    } else if (name == QLatin1String("MODE")) {
        const int mode = ModeOfName(value);
        if (mode >= 0) // a mode the log does not know leaves the record's mode as it is
            q.MODE = quint8(mode);
    } else if (name == QLatin1String("QSO_DATE")) {
        q.DT = ParseDateTime(value, QStringLiteral("yyyymmdd"));
    } else if (name == QLatin1String("TIME_ON")) {
        q.DT += ParseTime(value, QStringLiteral("hhnn"));
    } else if (name == QLatin1String("CALL")) {
        q.CALS = Cut(value);
    } else if (name == QLatin1String("RST_SENT")) {
        q.TXNR = Cut(value);
    } else if (name == QLatin1String("RST_RCVD")) {
        q.RXNR = Cut(value);
    } else if (name == QLatin1String("STX")) {
        q.TXNR = Cut(q.TXNR + QLatin1Char(' ') + value);
    } else if (name == QLatin1String("SRX")) {
        q.RXNR = Cut(q.RXNR + QLatin1Char(' ') + value);
    } else if (name == QLatin1String("QSCORE")) {
        q.SCORE = Low16(value);
    } else if (name == QLatin1String("QMULTI")) {
        q.MULTI = Low16(value);
    } else if (name == QLatin1String("QBONUS")) {
        q.BONUS = Low16(value);
    } else if (name == QLatin1String("STX_STRING")) {
        strings.sent = value;
    } else if (name == QLatin1String("SRX_STRING")) {
        strings.received = value;
    } else if (name == QLatin1String("QOPER")) {
        q.OPERATOR = value == QLatin1String("{}") ? QString() : Cut(value);
    }
}

} // namespace

QString AdifFrequency(int khz)
{
    return QString::number(double(khz) / 1000.0, 'g', 15);
}

void ExportAdif(const TLogStore &log, const QString &fileName, const QString &version,
                const TAdifStation &station)
{
    TReportWriter out(fileName);
    out.Line(QStringLiteral("# Kordvex ver ") + version + QStringLiteral(" Contest Logger ADIF"));
    out.Line(QStringLiteral("<PROGRAMID:7>Kordvex"));
    out.Line(Field(QStringLiteral("PROGRAMVERSION"), version));
    out.Line(QStringLiteral("<ADIF_VER:3>3.0"));
    out.Line(QStringLiteral("<USERDEF1:6:N>QSCORE"));
    out.Line(QStringLiteral("<USERDEF2:6:N>QMULTI"));
    out.Line(QStringLiteral("<USERDEF3:6:N>QBONUS"));
    out.Line(QStringLiteral("<USERDEF4:5:N>QOPER"));
    out.Line(QStringLiteral("<EOH>"));
    ForEachReportedQso(log, [&](const TQso &q) { out.Line(AdifRecordLine(q, station)); });
    out.Close();
}

TQso ParseAdifRecord(const QString &line)
{
    TQso q;
    TExchangeStrings strings;
    qsizetype pos = 0;
    while (true) {
        // A ">" before the next "<" is stray text and is passed over.
        const qsizetype open = line.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        const QString specifier = line.mid(open + 1, close - open - 1).trimmed();
        const QString name = specifier.section(QLatin1Char(':'), 0, 0);
        qsizetype next = line.indexOf(QLatin1Char('<'), close + 1);
        if (next < 0)
            next = line.size();
        if (name == QLatin1String("EOR"))
            break;
        Apply(q, strings, name, TrimControl(line.mid(close + 1, next - close - 1)));
        pos = next;
    }
    // A date and times of day added up: the time the same parts give when stored and read back.
    q.DT = WholeSeconds(q.DT);
    if (strings.sent)
        q.TXNR = WithExchange(q.TXNR, *strings.sent);
    if (strings.received)
        q.RXNR = WithExchange(q.RXNR, *strings.received);
    return q;
}

QList<TQso> ReadAdifFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TKordvexError(fileName + QStringLiteral(": ") + file.errorString());
    return ReadAdifText(QString::fromUtf8(file.readAll()), fileName);
}

QList<TQso> ReadAdifText(const QString &text, const QString &fileName)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    QList<TQso> records;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (!lines[n].contains(QLatin1String("<EOR>")))
            continue; // the header, blank lines, and records spread over several lines
        try {
            records << ParseAdifRecord(lines[n]);
        } catch (const TConversionError &error) {
            throw TKordvexError(
                QStringLiteral("%1, строка %2: %3").arg(fileName).arg(n + 1).arg(error.Text()));
        }
    }
    // A file of which nothing can be stored would leave an empty log behind.
    if (std::none_of(records.cbegin(), records.cend(), TLogStore::Storable))
        throw TKordvexError(
            QStringLiteral("В файле %1 нет ни одной записи ADIF: журнал не изменен.")
                .arg(fileName));
    return records;
}

QString LogBackupFileName(const QString &programFolder, const QString &call, const QString &contest,
                          const QDateTime &when)
{
    QString name = call;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name += QLatin1Char('_') + contest + QLatin1Char('_') +
            when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return ReportFileName(programFolder, name, QStringLiteral(".adi"));
}
