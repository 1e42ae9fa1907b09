#include "LogStore.h"

#include "Bands.h"
#include "Database.h"
#include "Errors.h"
#include "LogWriter.h"
#include "Schema.h"
#include "SqlServer.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <optional>

namespace {

// The stored form "yyyy-mm-dd hh:nn:ss" read directly: the whole log is read this way at start-up.
std::optional<TDateTime> FastDateTime(const QString &text)
{
    if (text.size() != 19)
        return std::nullopt;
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
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // Anything else, two-digit years among it, takes the general way.
    if (year < 100 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    return EncodeDateTime(year, month, day, hour, minute, second);
}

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

// Where the fields of a QSO are in the rows of a query: found once per query, not per row.
struct TQsoColumns
{
    explicit TQsoColumns(const QSqlRecord &row)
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
    int guid, dt, freq, mode, cals, txnr, rxnr, crc32, score, multi, bonus, op, note;
};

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
    qso.OPERATOR = QsoText(query.value(c.op).toString());
    qso.NOTE = query.value(c.note).toString();
    return qso;
}

QString NetTextOf(int guid, const TQso &q)
{
    QStringList fields{QString::number(guid),
                       ChecksumText(quint32(q.CRC32)),
                       FormatDateTime(DbDateTimeFormat, q.DT),
                       QString::number(q.FREQ),
                       TrimControl(ModeName(q.MODE)),
                       TrimControl(q.CALS),
                       TrimControl(q.TXNR),
                       TrimControl(q.RXNR),
                       TrimControl(q.OPERATOR)};
    const QString note = TrimControl(q.NOTE);
    if (!note.isEmpty())
        fields << note;
    return fields.join(QLatin1Char('%'));
}

QVariantMap ValuesOf(const TQso &q)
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

} // namespace

QString QsoLineText(const TQso &q, bool whole)
{
    // Built in one buffer: the log view formats every QSO of the log at start-up.
    const TDateParts p = DecodeDateTime(q.DT);
    char dateTime[32];
    std::snprintf(dateTime, sizeof dateTime, "%04d-%02d-%02d %02d:%02d", p.year, p.month, p.day,
                  p.hour, p.minute);
    QString line;
    line.reserve(72);
    // As PadLeft: right-aligned, a longer text keeps its last characters.
    auto right = [&](const QString &text, qsizetype width) {
        if (text.size() < width)
            line.append(QString(width - text.size(), QLatin1Char(' ')));
        line.append(whole ? QStringView(text) : QStringView(text).right(width));
        line.append(QLatin1Char('|'));
    };
    line.append(QLatin1String(dateTime));
    line.append(QLatin1Char('|'));
    right(QString::number(q.FREQ), 6);
    line.append(ModeName(q.MODE));
    line.append(QLatin1Char('|'));
    line.append(whole && q.CALS.size() > 10 ? q.CALS : PadRight(q.CALS, 10));
    line.append(QLatin1Char('|'));
    right(q.TXNR, 8);
    right(q.RXNR, 8);
    right(QString::number(q.SCORE), 3);
    right(QString::number(int(q.MULTI) + int(q.BONUS)), 3);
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

QString TLogStore::NotStoredText()
{
    return tr("Связь НЕ записана в журнал: ");
}

TLogStore::TLogStore(TDatabase &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{}

TLogStore::Target TLogStore::LogTarget() const
{
    if (m_sqlServer)
        return {m_sqlServer->Connection(), m_sqlServer->LogTable()};
    QSqlDatabase db = m_database.Connection();
    const QString name = LogTableName(false, QString());
    return {db, db.driver()->escapeIdentifier(name, QSqlDriver::TableName)};
}

QString TLogStore::TableName() const
{
    return LogTarget().table;
}

QSqlQuery TLogStore::Run(const QString &sql, const QVariantMap &values) const
{
    // What is read is what the writer was given, not what it has still to write.
    WaitForWriter();
    const Target target = LogTarget();
    if (m_sqlServer)
        return m_sqlServer->Exec(QString(sql).replace(QStringLiteral("$LOG"), target.table),
                                 values);
    return ExecOn(target.db, QString(sql).replace(QStringLiteral("$LOG"), target.table), values);
}

bool TLogStore::ReadQso(int guid, TQso &qso) const
{
    QSqlQuery query;
    if (guid != LastGuid)
        query = Run(QStringLiteral("SELECT * FROM $LOG WHERE GUID=:GUID"),
                    {{QStringLiteral("GUID"), guid}});
    else
        // The last QSO (positions have no gaps) by the position's index, without counting the
        // table.
        query = Run(QStringLiteral("SELECT * FROM $LOG ORDER BY GUID DESC LIMIT 1"));
    if (!query.next())
        return false;
    qso = QsoOfRow(query, TQsoColumns(query.record()));
    return true;
}

TQso TLogStore::SelectQso(int guid) const
{
    TQso qso;
    try {
        ReadQso(guid, qso);
    } catch (const TStoreError &) {
        return {};
    }
    return qso;
}

QString TLogStore::QsoLogLine(int guid) const
{
    try {
        TQso qso;
        return ReadQso(guid, qso) ? QsoLineMarks(qso) + QsoLineText(qso) : NoQso;
    } catch (const TStoreError &) {
        return Failed;
    }
}

QString TLogStore::QsoToNetText(int guid) const
{
    try {
        TQso qso;
        return ReadQso(guid, qso) ? NetTextOf(guid, qso) : NoQso;
    } catch (const TStoreError &) {
        return Failed;
    }
}

int TLogStore::QsoCount() const
{
    QSqlQuery query = Run(QStringLiteral("SELECT COUNT(*) AS QSOALL FROM $LOG"));
    if (!query.next())
        throw TStoreError(
            QCoreApplication::translate("TLogStore", "Не удалось сосчитать связи журнала."));
    return query.value(0).toInt();
}

quint32 TLogStore::LogChecksum() const
{
    QSqlQuery query = Run(QStringLiteral("SELECT IFNULL(SUM(CRC32),0) AS CRCALL FROM $LOG"));
    if (!query.next())
        throw TStoreError(QCoreApplication::translate(
            "TLogStore", "Не удалось сложить контрольные суммы журнала."));
    return quint32(query.value(0).toLongLong() & 0xFFFFFFFF);
}

quint16 TLogStore::FindGuid(const QString &condition, const QVariantMap &values) const
{
    try {
        QSqlQuery query = Run(QStringLiteral("SELECT GUID FROM $LOG WHERE ") + condition, values);
        return query.next() ? quint16(query.value(0).toUInt()) : 0;
    } catch (const TStoreError &) {
        return 0;
    }
}

QString TLogStore::CompleteCall(const QString &part) const
{
    if (part.size() < 2)
        return {};
    try {
        QSqlQuery query = Run(QStringLiteral("SELECT CALS FROM $LOG WHERE CALS LIKE :PATTERN "
                                             "ESCAPE '!' ORDER BY GUID DESC LIMIT 1"),
                              {{QStringLiteral("PATTERN"), QLatin1Char('%') + EscapeLike(part)}});
        return query.next() ? query.value(0).toString() : QString();
    } catch (const TStoreError &) {
        return {};
    }
}

TQso TLogStore::StoredForm(TQso q)
{
    // The date-time as it comes back from its stored text: the CRC covers its bytes.
    q.DT = WholeSeconds(q.DT);
    q.CALS = QsoText(q.CALS);
    q.TXNR = QsoText(q.TXNR);
    q.RXNR = QsoText(q.RXNR);
    q.OPERATOR = QsoText(q.OPERATOR);
    q.CRC32 = SignedCrc(QsoCrc32(q));
    return q;
}

void TLogStore::SetWriter(TLogWriter *writer)
{
    if (m_writer) {
        // What the old writer holds is written before it is let go.
        m_writer->WaitIdle();
        disconnect(m_writer, nullptr, this, nullptr);
    }
    m_writer = writer;
    if (m_writer)
        connect(m_writer, &TLogWriter::WriteFailed, this, &TLogStore::WriteFailed);
}

void TLogStore::WaitForWriter() const
{
    if (m_writer && !m_sqlServer)
        m_writer->WaitIdle();
}

void TLogStore::Write(TWork work, QList<TQso> logged)
{
    if (m_batch) {
        m_batch->append({std::move(work), std::move(logged)});
        return;
    }
    const Target target = LogTarget();
    if (!m_writer) {
        m_database.Atomic([&] { work(target.db, target.table); });
        return;
    }
    m_writer->Queue(
        [work = std::move(work), table = target.table](const QSqlDatabase &db) { work(db, table); },
        std::move(logged));
}

void TLogStore::Atomic(const std::function<void()> &work)
{
    if (m_sqlServer || !m_writer || m_batch) {
        m_database.Atomic(work);
        return;
    }
    m_batch.emplace();
    try {
        work();
    } catch (...) {
        m_batch.reset();
        throw;
    }
    QList<std::pair<TWork, QList<TQso>>> batch = std::move(*m_batch);
    m_batch.reset();
    if (batch.isEmpty())
        return;
    QList<TQso> logged;
    for (const auto &step : batch)
        logged += step.second;
    Write(
        [batch = std::move(batch)](const QSqlDatabase &db, const QString &table) {
            for (const auto &step : batch)
                step.first(db, table);
        },
        std::move(logged));
}

namespace {

const QString InsertColumns = QStringLiteral(
    "(GUID,DT,FREQ,MODE,CALS,TXNR,RXNR,CRC32,SCORE,MULTI,BONUS,OPERATOR,NOTE) VALUES(:GUID,:DT,"
    ":FREQ,:MODE,:CALS,:TXNR,:RXNR,:CRC32,:SCORE,:MULTI,:BONUS,:OPERATOR,:NOTE);");

// One statement prepared once and run for every row of a change.
class TPrepared
{
public:
    TPrepared(const QSqlDatabase &db, const QString &sql)
        : m_query(db)
    {
        if (!m_query.prepare(sql))
            throw TStoreError(SqlErrorText(m_query.lastError()));
    }
    QSqlQuery &Run(const QVariantMap &values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_query.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!m_query.exec())
            throw TStoreError(SqlErrorText(m_query.lastError()));
        return m_query;
    }

private:
    QSqlQuery m_query;
};

} // namespace

void TLogStore::InsertQso(int guid, TQso qso, bool logged)
{
    if (!Storable(qso))
        return;
    try {
        if (m_sqlServer) {
            // The server's table renumbers under the group's lock.
            m_sqlServer->InsertQso(guid, qso);
            return;
        }
        qso = StoredForm(qso);
        Write(
            [guid, qso](const QSqlDatabase &db, const QString &table) {
                QVariantMap values = ValuesOf(qso);
                if (guid == LastGuid) {
                    // The table's trigger appends it at N + 1.
                    ExecOn(db,
                           QStringLiteral("INSERT INTO %1 (DT,FREQ,MODE,CALS,TXNR,RXNR,CRC32,"
                                          "SCORE,MULTI,BONUS,OPERATOR,NOTE) VALUES(:DT,:FREQ,"
                                          ":MODE,:CALS,:TXNR,:RXNR,:CRC32,:SCORE,:MULTI,:BONUS,"
                                          ":OPERATOR,:NOTE);")
                               .arg(table),
                           values);
                    return;
                }
                values.insert(QStringLiteral("GUID"), guid);
                ExecOn(db, QStringLiteral("INSERT INTO %1 ").arg(table) + InsertColumns, values);
            },
            logged ? QList<TQso>{qso} : QList<TQso>{});
    } catch (const TStoreError &error) {
        // The operator must not take the QSO for logged.
        throw TStoreError(NotStoredText() + error.Text());
    }
}

void TLogStore::DeleteQso(int guid)
{
    if (m_sqlServer) {
        m_sqlServer->DeleteQso(guid);
        return;
    }
    Write([guid](const QSqlDatabase &db, const QString &table) {
        ExecOn(db, QStringLiteral("DELETE FROM %1 WHERE GUID=:GUID").arg(table),
               {{QStringLiteral("GUID"), guid}});
    });
}

void TLogStore::SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus)
{
    const QVariantMap values{{QStringLiteral("SCORE"), int(score)},
                             {QStringLiteral("MULTI"), int(multi)},
                             {QStringLiteral("BONUS"), int(bonus)},
                             {QStringLiteral("GUID"), guid}};
    if (m_sqlServer) {
        Run(QStringLiteral(
                "UPDATE $LOG SET SCORE=:SCORE, MULTI=:MULTI, BONUS=:BONUS WHERE GUID=:GUID"),
            values);
        return;
    }
    Write([values](const QSqlDatabase &db, const QString &table) {
        ExecOn(db,
               QStringLiteral(
                   "UPDATE %1 SET SCORE=:SCORE, MULTI=:MULTI, BONUS=:BONUS WHERE GUID=:GUID")
                   .arg(table),
               values);
    });
}

namespace {

const QString RewriteStatement =
    QStringLiteral("UPDATE %1 SET DT=:DT, FREQ=:FREQ, MODE=:MODE, CALS=:CALS, TXNR=:TXNR, "
                   "RXNR=:RXNR, CRC32=:CRC32, SCORE=:SCORE, MULTI=:MULTI, BONUS=:BONUS, "
                   "OPERATOR=:OPERATOR, NOTE=:NOTE WHERE GUID=:GUID");

QVariantMap RowValues(int guid, const TQso &qso)
{
    QVariantMap values = ValuesOf(qso);
    values.insert(QStringLiteral("GUID"), guid);
    return values;
}

} // namespace

void TLogStore::WriteRows(const QList<TRow> &rows)
{
    if (rows.isEmpty())
        return;
    QList<TRow> stored;
    stored.reserve(rows.size());
    for (const TRow &row : rows) {
        if (const QString refusal = Refusal(row.qso); !refusal.isEmpty())
            throw TStoreError(refusal);
        stored.append({row.guid, StoredForm(row.qso)});
    }
    if (m_sqlServer) {
        // The other stations learn of every change from the server's journal.
        m_database.Atomic([&] {
            for (const TRow &row : stored)
                m_sqlServer->ReplaceQso(row.guid, row.qso);
        });
        return;
    }
    Write([stored = std::move(stored)](const QSqlDatabase &db, const QString &table) {
        TPrepared rewrite(db, RewriteStatement.arg(table));
        for (const TRow &row : stored)
            if (rewrite.Run(RowValues(row.guid, row.qso)).numRowsAffected() != 1)
                throw TStoreError(
                    QCoreApplication::translate("TLogStore", "В журнале нет связи номер %1.")
                        .arg(row.guid));
    });
}

QString TLogStore::Refusal(const TQso &qso)
{
    if (qso.CALS.isEmpty())
        return QCoreApplication::translate("TLogStore", "В связи нет позывного.");
    if (qso.DT == 0)
        return QCoreApplication::translate("TLogStore", "В связи нет даты и времени.");
    return {};
}

void TLogStore::ReplaceQso(int guid, const TQso &qso)
{
    const QString refusal = Refusal(qso);
    if (!refusal.isEmpty())
        throw TStoreError(refusal);
    if (m_sqlServer) {
        // The other stations learn of a change from the journal: a deletion and an insertion at
        // the same position, in one locked transaction.
        m_sqlServer->ReplaceQso(guid, qso);
        return;
    }
    // The row is rewritten where it stands: the same as a deletion and an insertion at that
    // position, without renumbering every later QSO twice, and the position never ends up empty.
    const QVariantMap values = RowValues(guid, StoredForm(qso));
    auto rewrite = [values, guid](const QSqlDatabase &db, const QString &table) {
        if (ExecOn(db, RewriteStatement.arg(table), values).numRowsAffected() != 1)
            throw TStoreError(
                QCoreApplication::translate("TLogStore", "В журнале нет связи номер %1.")
                    .arg(guid));
    };
    if (m_writer || m_batch) {
        Write(rewrite);
        return;
    }
    // Without a writer a position that is not there is said at once.
    const Target target = LogTarget();
    m_database.Atomic([&] { rewrite(target.db, target.table); });
}

void TLogStore::EraseRows()
{
    if (m_sqlServer) {
        m_sqlServer->EraseLog();
        return;
    }
    // Written on this thread, with whatever the caller's transaction holds besides (the
    // settings of a new contest): what the writer holds goes to the disk first.
    WaitForWriter();
    // The gap-closing trigger would renumber the remaining rows after every single deletion,
    // which takes minutes on a large log; it is set aside for the one statement, atomically.
    m_database.Atomic([&] {
        Run(QStringLiteral("DROP TRIGGER IF EXISTS T3"));
        Run(QStringLiteral("DELETE FROM $LOG"));
        Run(DeleteTriggerStatement());
    });
}

void TLogStore::EraseLog()
{
    EraseRows();
    m_database.Commit();
}

void TLogStore::ForEachQso(const std::function<bool(int guid, const TQso &)> &visit) const
{
    ForEachQsoAfter(0, visit);
}

void TLogStore::ForEachQsoAfter(int guid,
                                const std::function<bool(int guid, const TQso &)> &visit) const
{
    QSqlQuery query = Run(QStringLiteral("SELECT * FROM $LOG WHERE GUID>:GUID ORDER BY GUID"),
                          {{QStringLiteral("GUID"), guid}});
    const TQsoColumns columns(query.record());
    while (query.next())
        if (!visit(query.value(columns.guid).toInt(), QsoOfRow(query, columns)))
            return;
    // A walk that ended early on an error must not pass for the whole log.
    if (query.lastError().isValid())
        throw TStoreError(query.lastError().text());
}

QSqlQuery TLogStore::Select(const QString &sql, const QVariantMap &values) const
{
    return Run(sql, values);
}

void TLogStore::ReplaceLog(const QList<TQso> &qsos)
{
    if (m_sqlServer) {
        m_sqlServer->ReplaceLog(qsos);
        return;
    }
    QList<TQso> stored;
    stored.reserve(qsos.size());
    for (const TQso &qso : qsos)
        if (Storable(qso))
            stored.append(StoredForm(qso));
    Write([stored = std::move(stored)](const QSqlDatabase &db, const QString &table) {
        // The gap-closing trigger would renumber the remaining rows after every deletion.
        ExecOn(db, QStringLiteral("DROP TRIGGER IF EXISTS T3"));
        ExecOn(db, QStringLiteral("DELETE FROM %1").arg(table));
        ExecOn(db, DeleteTriggerStatement());
        // One prepared statement with the positions given, so that the append trigger need not
        // count the rows for every QSO of a large file.
        TPrepared insert(db, QStringLiteral("INSERT INTO %1 ").arg(table) + InsertColumns);
        int guid = 0;
        for (const TQso &qso : stored)
            insert.Run(RowValues(++guid, qso));
    });
    m_database.Commit();
}
