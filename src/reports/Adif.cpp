#include "Adif.h"

#include "Bands.h"
#include "DateTime.h"
#include "Errors.h"
#include "LogStore.h"
#include "ReportFiles.h"
#include "Text.h"

#include <QCoreApplication>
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
        // A frequency outside every contest band has no band name: its record names no band.
        (BandOfKhz(q.FREQ) == NoBand
             ? QString()
             : Field(QStringLiteral("BAND"), BandName(BandOfKhz(q.FREQ)).trimmed())) +
        Field(QStringLiteral("FREQ"), AdifFrequency(q.FREQ)) +
        Field(QStringLiteral("MODE"), ModeName(q.MODE).trimmed()) +
        Field(QStringLiteral("CALL"), q.CALS) + Field(QStringLiteral("RST_SENT"), q.TXNR) +
        Field(QStringLiteral("RST_RCVD"),
              QString(q.RXNR).replace(QLatin1Char('/'), QLatin1Char(' ')));
    if (!QsoFieldText(q.OPERATOR).isEmpty())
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

// The parts of the exchanges, joined when the record is complete, in whatever order the record
// gave them: the report, the serial (STX, SRX), then the exchange string.
struct TExchangeStrings
{
    QString sentReport, receivedReport;
    std::optional<QString> sentSerial, receivedSerial;
    std::optional<QString> sent, received;
    // The frequency of a BAND field: it only stands in for a FREQ that the record does not give,
    // wherever the two stand in the record.
    std::optional<int> bandKhz;
    bool freqGiven = false;
};

// A report and an exchange string: other programs write "599" and "15" apart, this one the whole
// exchange in both (whole). An exchange equal to the report from another program is a number of
// its own (serial 599).
QString WithExchange(const QString &report, const QString &exchange, bool whole)
{
    if (exchange.isEmpty())
        return report;
    if (report.isEmpty() || (whole && exchange == report) ||
        exchange.startsWith(report + QLatin1Char(' ')))
        return Cut(exchange);
    return Cut(report + QLatin1Char(' ') + exchange);
}

// The report, the serial after a blank, then the exchange string, as the log keeps an exchange.
QString Exchange(const QString &report, const std::optional<QString> &serial,
                 const std::optional<QString> &exchange, bool whole)
{
    QString text = Cut(report);
    if (serial)
        text = Cut(text.isEmpty() ? *serial : text + QLatin1Char(' ') + *serial);
    return exchange ? WithExchange(text, *exchange, whole) : text;
}

// This program repeats each whole exchange in its report and its string, on both sides; another
// program's record has them equal on both sides only by chance.
bool WrittenWhole(const TExchangeStrings &strings)
{
    return strings.sent && strings.received && *strings.sent == strings.sentReport &&
           *strings.received == strings.receivedReport;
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
        strings.bandKhz = FrequencyOfBandName(value.toUpper());
    } else if (name == QLatin1String("FREQ")) {
        q.FREQ = MhzTextToKhz(value);
        strings.freqGiven = q.FREQ != 0;
    } else if (name == QLatin1String("MODE")) {
        const int mode = ModeOfName(value.toUpper());
        if (mode >= 0) // a mode the log does not know leaves the record's mode as it is
            q.MODE = quint8(mode);
    } else if (name == QLatin1String("QSO_DATE")) {
        q.DT = ParseDateTime(value, QStringLiteral("yyyymmdd"));
    } else if (name == QLatin1String("TIME_ON")) {
        // HHMM or HHMMSS: the seconds are kept when given.
        q.DT +=
            ParseTime(value, value.size() >= 6 ? QStringLiteral("hhnnss") : QStringLiteral("hhnn"));
    } else if (name == QLatin1String("CALL")) {
        q.CALS = Cut(value.toUpper()); // calls are compared in upper case
    } else if (name == QLatin1String("RST_SENT")) {
        strings.sentReport = value;
    } else if (name == QLatin1String("RST_RCVD")) {
        strings.receivedReport = value;
    } else if (name == QLatin1String("STX")) {
        strings.sentSerial = value;
    } else if (name == QLatin1String("SRX")) {
        strings.receivedSerial = value;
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
        q.OPERATOR = Cut(QsoFieldText(value));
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
    ExportAdif(StoredQsos(log), fileName, version, station);
}

void ExportAdif(const QList<TQso> &qsos, const QString &fileName, const QString &version,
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
    ForEachReportedQso(qsos, [&](const TQso &q) { out.Line(AdifRecordLine(q, station)); });
    out.Close();
}

namespace {

// One field of a file: its name in upper case, its value and the line it starts on.
struct TAdifField
{
    QString name;
    QString value;
    qsizetype line = 0;
    bool counted = false; // the value is as long as the field declared
};

// A length that runs past the end of the record or the file: the file cannot be read whole.
class TAdifLengthError : public TConversionError
{
public:
    TAdifLengthError(const QString &text, qsizetype line)
        : TConversionError(text)
        , m_line(line)
    {}
    qsizetype Line() const { return m_line; }

private:
    qsizetype m_line;
};

// The fields of an ADIF text one after the other. A field whose specifier declares a length has
// a value of exactly that many characters, "<", line ends and blanks included; one without a
// length (EOR, EOH, or a writer that leaves it out) runs to the next "<". Text between fields is
// passed over.
class TAdifScanner
{
public:
    explicit TAdifScanner(const QString &text, qsizetype from = 0)
        : m_text(text)
        , m_pos(from)
    {}

    // The next field; nothing at the end of the text. Throws TAdifLengthError for a length
    // beyond the end of the text.
    std::optional<TAdifField> Next()
    {
        const qsizetype open = m_text.indexOf(QLatin1Char('<'), m_pos);
        if (open < 0)
            return std::nullopt;
        const qsizetype close = m_text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            return std::nullopt; // an unclosed specifier at the end holds nothing
        TAdifField field;
        field.line = LineAt(open);
        // name[:length[:type]]
        const QStringView specifier = QStringView(m_text).mid(open + 1, close - open - 1);
        const qsizetype colon = specifier.indexOf(QLatin1Char(':'));
        field.name = specifier.left(colon).trimmed().toString().toUpper();
        bool counted = false;
        qsizetype length = 0;
        if (colon >= 0) {
            QStringView rest = specifier.mid(colon + 1);
            const qsizetype type = rest.indexOf(QLatin1Char(':'));
            if (type >= 0)
                rest = rest.left(type);
            length = rest.trimmed().toLongLong(&counted);
        }
        if (counted && length >= 0) {
            if (length > m_text.size() - (close + 1))
                throw TAdifLengthError(QCoreApplication::translate(
                                           "TAdif", "длина поля %1 (%2) выходит за конец файла")
                                           .arg(field.name)
                                           .arg(length),
                                       field.line);
            field.value = m_text.mid(close + 1, length);
            field.counted = true;
            m_pos = close + 1 + length;
        } else {
            qsizetype next = m_text.indexOf(QLatin1Char('<'), close + 1);
            if (next < 0)
                next = m_text.size();
            field.value = m_text.mid(close + 1, next - close - 1);
            m_pos = next;
        }
        return field;
    }

    qsizetype Position() const { return m_pos; }

private:
    // Lines counted as they are passed: CR LF, LF and CR each end one.
    qsizetype LineAt(qsizetype pos)
    {
        for (; m_counted < pos; ++m_counted) {
            const QChar c = m_text[m_counted];
            if (c == QLatin1Char('\n') ||
                (c == QLatin1Char('\r') &&
                 (m_counted + 1 >= m_text.size() || m_text[m_counted + 1] != QLatin1Char('\n'))))
                ++m_line;
        }
        return m_line;
    }

    const QString &m_text;
    qsizetype m_pos;
    qsizetype m_counted = 0;
    qsizetype m_line = 1;
};

// A declared length that takes in the end of the record: the record's fields cannot be told
// apart.
void CheckWithinRecord(const TAdifField &field)
{
    if (field.counted && field.value.contains(QLatin1String("<EOR>"), Qt::CaseInsensitive))
        throw TAdifLengthError(
            QCoreApplication::translate("TAdif", "длина поля %1 выходит за конец записи")
                .arg(field.name),
            field.line);
}

// A value that does not read, with the line of its field.
class TAdifFieldError : public TConversionError
{
public:
    TAdifFieldError(const QString &text, qsizetype line)
        : TConversionError(text)
        , m_line(line)
    {}
    qsizetype Line() const { return m_line; }

private:
    qsizetype m_line;
};

// The QSO of a record's fields. Throws TAdifFieldError for a value that does not read.
TQso QsoOfFields(const QList<TAdifField> &fields)
{
    TQso q;
    TExchangeStrings strings;
    for (const TAdifField &field : fields) {
        try {
            Apply(q, strings, field.name, TrimControl(field.value));
        } catch (const TConversionError &error) {
            throw TAdifFieldError(field.name + QStringLiteral(": ") + error.Text(), field.line);
        }
    }
    if (!strings.freqGiven && strings.bandKhz)
        q.FREQ = *strings.bandKhz;
    // A date and times of day added up: the time the same parts give when stored and read back.
    q.DT = WholeSeconds(q.DT);
    const bool whole = WrittenWhole(strings);
    q.TXNR = Exchange(strings.sentReport, strings.sentSerial, strings.sent, whole);
    q.RXNR = Exchange(strings.receivedReport, strings.receivedSerial, strings.received, whole);
    return q;
}

// Where the records begin: after the header's EOH when the file does not start with "<", at the
// start otherwise, or when a text before the first field ends in no EOH.
qsizetype RecordsStart(const QString &text)
{
    if (text.startsWith(QLatin1Char('<')))
        return 0;
    TAdifScanner header(text);
    while (const auto field = header.Next())
        if (field->name == QLatin1String("EOH"))
            return header.Position();
    return 0;
}

} // namespace

TQso ParseAdifRecord(const QString &line)
{
    TAdifScanner scanner(line);
    QList<TAdifField> fields;
    while (const auto field = scanner.Next()) {
        if (field->name == QLatin1String("EOR"))
            break;
        CheckWithinRecord(*field);
        fields << *field;
    }
    return QsoOfFields(fields);
}

TAdifRead ReadAdifFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TKordvexError(fileName + QStringLiteral(": ") + file.errorString());
    return ReadAdifText(QString::fromUtf8(file.readAll()), fileName);
}

TAdifRead ReadAdifText(const QString &source, const QString &fileName)
{
    QString text = source;
    if (text.startsWith(QChar(0xFEFF))) // a byte order mark is no part of the header
        text.remove(0, 1);
    auto atLine = [&](qsizetype line, const QString &what) {
        return QCoreApplication::translate("TAdif", "%1, строка %2: %3")
            .arg(fileName)
            .arg(line)
            .arg(what);
    };
    TAdifRead read;
    QList<TAdifField> fields;
    try {
        TAdifScanner scanner(text, RecordsStart(text));
        while (const auto field = scanner.Next()) {
            if (field->name == QLatin1String("EOH"))
                continue; // a second header end is passed over
            if (field->name != QLatin1String("EOR")) {
                CheckWithinRecord(*field);
                fields << *field;
                continue;
            }
            if (fields.isEmpty())
                continue;
            const qsizetype first = fields.first().line;
            try {
                const TQso q = QsoOfFields(fields);
                if (const QString refusal = TLogStore::Refusal(q); refusal.isEmpty())
                    read.records << q;
                else
                    read.refused << atLine(first, refusal);
            } catch (const TAdifFieldError &error) {
                read.refused << atLine(error.Line(), error.Text());
            }
            fields.clear();
        }
    } catch (const TAdifLengthError &error) {
        throw TKordvexError(atLine(error.Line(), error.Text()) +
                            QCoreApplication::translate("TAdif", ". Файл не прочитан."));
    }
    if (!fields.isEmpty())
        read.refused << atLine(fields.first().line,
                               QCoreApplication::translate("TAdif", "запись не закончена <EOR>"));
    // A file of which nothing can be stored would leave an empty log behind.
    if (read.records.isEmpty())
        throw TKordvexError(
            QCoreApplication::translate("TAdif",
                                        "В файле %1 нет ни одной записи ADIF: журнал не изменен.")
                .arg(fileName) +
            (read.refused.isEmpty() ? QString() : QLatin1Char('\n') + read.refused.first()));
    return read;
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
