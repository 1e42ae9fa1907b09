#include "LogStore.h"

#include "Bands.h"
#include "Database.h"
#include "Errors.h"
#include "Schema.h"
#include "Text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

TDateTime DateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return EncodeDateTime(dt.date().year(), dt.date().month(), dt.date().day(),
                              dt.time().hour(), dt.time().minute(), dt.time().second());
    }
    return ParseDateTime(value.toString(), DbDateTimeFormat);
}

TQso QsoOfRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    auto field = [&](const char *name) { return query.value(row.indexOf(QLatin1String(name))); };
    TQso qso;
    try {
        qso.DT = DateTimeOf(field("DT"));
    } catch (const TConversionError &) {
        qso.DT = 0;
    }
    qso.FREQ = field("FREQ").toInt();
    qso.MODE = quint8(field("MODE").toInt());
    qso.CALS = QsoText(field("CALS").toString());
    qso.TXNR = QsoText(field("TXNR").toString());
    qso.RXNR = QsoText(field("RXNR").toString());
    qso.CRC32 = qint32(field("CRC32").toLongLong());
    qso.SCORE = quint16(field("SCORE").toInt());
    qso.MULTI = quint16(field("MULTI").toInt());
    qso.BONUS = quint16(field("BONUS").toInt());
    qso.OPERATOR = QsoText(field("OPERATOR").toString());
    qso.NOTE = field("NOTE").toString();
    return qso;
}

QString LogLineOf(const TQso &q)
{
    QString marks;
    if (q.MULTI != 0)
        marks += QLatin1Char('%');
    if (q.BONUS != 0)
        marks += QLatin1Char('^');
    const QChar bar = QLatin1Char('|');
    return marks + FormatDateTime(LogLineDateTimeFormat, q.DT) + bar +
           PadLeft(QString::number(q.FREQ), 6) + bar + ModeName(q.MODE) + bar +
           PadRight(q.CALS, 10) + bar + PadLeft(q.TXNR, 8) + bar + PadLeft(q.RXNR, 8) + bar +
           PadLeft(QString::number(q.SCORE), 3) + bar +
           PadLeft(QString::number(int(q.MULTI) + int(q.BONUS)), 3);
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

TQso Normalised(TQso q)
{
    q.CALS = QsoText(q.CALS);
    q.TXNR = QsoText(q.TXNR);
    q.RXNR = QsoText(q.RXNR);
    q.OPERATOR = QsoText(q.OPERATOR);
    return q;
}

} // namespace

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

TLogStore::TLogStore(TDatabase &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{}

TLogStore::Target TLogStore::LogTarget() const
{
    // The log lives in the file database; the SQL-server mode will choose its own connection
    // and LogTableName(true, call) here.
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
    const Target target = LogTarget();
    return ExecOn(target.db, QString(sql).replace(QStringLiteral("$LOG"), target.table), values);
}

bool TLogStore::ReadQso(int guid, bool lastByCount, TQso &qso) const
{
    QSqlQuery query;
    if (guid != LastGuid)
        query = Run(QStringLiteral("SELECT * FROM $LOG WHERE GUID=:GUID"),
                    {{QStringLiteral("GUID"), guid}});
    else if (lastByCount)
        query = Run(QStringLiteral("SELECT * FROM $LOG WHERE GUID=(SELECT COUNT(*) FROM $LOG)"));
    else
        query = Run(QStringLiteral("SELECT * FROM $LOG ORDER BY GUID DESC LIMIT 1"));
    if (!query.next())
        return false;
    qso = QsoOfRow(query);
    return true;
}

TQso TLogStore::SelectQso(int guid) const
{
    TQso qso;
    try {
        ReadQso(guid, false, qso);
    } catch (const TStoreError &) {
        return {};
    }
    return qso;
}

QString TLogStore::QsoLogLine(int guid) const
{
    try {
        TQso qso;
        return ReadQso(guid, true, qso) ? LogLineOf(qso) : NoQso;
    } catch (const TStoreError &) {
        return Failed;
    }
}

QString TLogStore::QsoToNetText(int guid) const
{
    try {
        TQso qso;
        return ReadQso(guid, true, qso) ? NetTextOf(guid, qso) : NoQso;
    } catch (const TStoreError &) {
        return Failed;
    }
}

int TLogStore::QsoCount() const
{
    try {
        QSqlQuery query = Run(QStringLiteral("SELECT COUNT(*) AS QSOALL FROM $LOG"));
        return query.next() ? query.value(0).toInt() : 0;
    } catch (const TStoreError &) {
        return 0;
    }
}

quint32 TLogStore::LogChecksum() const
{
    try {
        QSqlQuery query = Run(QStringLiteral("SELECT IFNULL(SUM(CRC32),0) AS CRCALL FROM $LOG"));
        return query.next() ? quint32(query.value(0).toLongLong() & 0xFFFFFFFF) : 0;
    } catch (const TStoreError &) {
        return 0;
    }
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
                                             "ESCAPE '\\' ORDER BY GUID DESC LIMIT 1"),
                              {{QStringLiteral("PATTERN"), QLatin1Char('%') + EscapeLike(part)}});
        return query.next() ? query.value(0).toString() : QString();
    } catch (const TStoreError &) {
        return {};
    }
}

void TLogStore::InsertQso(int guid, TQso qso)
{
    if (!InsertRow(guid, qso))
        return;
    if (guid == LastGuid)
        emit QsoAppended(QsoCount());
    else
        emit QsoInserted(guid);
}

bool TLogStore::InsertRow(int guid, TQso qso)
{
    if (!Storable(qso))
        return false;
    qso = Normalised(qso);
    qso.CRC32 = SignedCrc(QsoCrc32(qso));
    QVariantMap values = ValuesOf(qso);
    if (guid == LastGuid) {
        Run(QStringLiteral("INSERT INTO $LOG (DT,FREQ,MODE,CALS,TXNR,RXNR,CRC32,SCORE,MULTI,"
                           "BONUS,OPERATOR,NOTE) VALUES(:DT,:FREQ,:MODE,:CALS,:TXNR,:RXNR,"
                           ":CRC32,:SCORE,:MULTI,:BONUS,:OPERATOR,:NOTE);"),
            values);
    } else {
        values.insert(QStringLiteral("GUID"), guid);
        Run(QStringLiteral("INSERT INTO $LOG (GUID,DT,FREQ,MODE,CALS,TXNR,RXNR,CRC32,SCORE,"
                           "MULTI,BONUS,OPERATOR,NOTE) VALUES(:GUID,:DT,:FREQ,:MODE,:CALS,:TXNR,"
                           ":RXNR,:CRC32,:SCORE,:MULTI,:BONUS,:OPERATOR,:NOTE);"),
            values);
    }
    if (m_database.CommitAfterInsert())
        m_database.Commit();
    return true;
}

void TLogStore::DeleteQso(int guid)
{
    DeleteRow(guid);
    emit QsoDeleted(guid);
}

void TLogStore::DeleteRow(int guid)
{
    Run(QStringLiteral("DELETE FROM $LOG WHERE GUID=:GUID"), {{QStringLiteral("GUID"), guid}});
    m_database.Commit();
}

void TLogStore::ReplaceQso(int guid, const TQso &qso)
{
    if (!Storable(qso))
        throw TStoreError(qso.CALS.isEmpty() ? QStringLiteral("В связи нет позывного.")
                                             : QStringLiteral("В связи нет даты и времени."));
    // Delete and insert stand or fall together, so the position never ends up empty.
    m_database.Atomic([&] {
        DeleteRow(guid);
        InsertRow(guid, qso);
    });
    m_database.Commit();
    emit QsoReplaced(guid);
}

void TLogStore::EraseRows()
{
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
    emit LogReset();
}

void TLogStore::ForEachQso(const std::function<bool(int guid, const TQso &)> &visit) const
{
    try {
        QSqlQuery query = Run(QStringLiteral("SELECT * FROM $LOG ORDER BY GUID"));
        const int guid = query.record().indexOf(QStringLiteral("GUID"));
        while (query.next())
            if (!visit(query.value(guid).toInt(), QsoOfRow(query)))
                return;
    } catch (const TStoreError &) {
    }
}

void TLogStore::ReplaceLog(const QList<TQso> &qsos)
{
    m_database.Atomic([&] {
        EraseRows();
        // One prepared statement with the positions given, so that the append trigger need not
        // count the rows for every QSO of a large file.
        const Target target = LogTarget();
        QSqlQuery insert(target.db);
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (GUID,DT,FREQ,MODE,CALS,TXNR,RXNR,"
                                           "CRC32,SCORE,MULTI,BONUS,OPERATOR,NOTE) VALUES(:GUID,"
                                           ":DT,:FREQ,:MODE,:CALS,:TXNR,:RXNR,:CRC32,:SCORE,"
                                           ":MULTI,:BONUS,:OPERATOR,:NOTE);")
                                .arg(target.table)))
            throw TStoreError(insert.lastError().text());
        int guid = 0;
        for (TQso qso : qsos) {
            if (!Storable(qso))
                continue;
            qso = Normalised(qso);
            qso.CRC32 = SignedCrc(QsoCrc32(qso));
            const QVariantMap values = ValuesOf(qso);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                insert.bindValue(QLatin1Char(':') + it.key(), it.value());
            insert.bindValue(QStringLiteral(":GUID"), ++guid);
            if (!insert.exec())
                throw TStoreError(insert.lastError().text());
        }
    });
    m_database.Commit();
    emit LogReset();
}
