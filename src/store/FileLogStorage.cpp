#include "FileLogStorage.h"

#include "Database.h"
#include "Errors.h"
#include "LogWriter.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>

namespace {

const QString InsertColumns = QStringLiteral(
    "(GUID,DT,FREQ,MODE,CALS,TXNR,RXNR,CRC32,SCORE,MULTI,BONUS,OPERATOR,NOTE) VALUES(:GUID,:DT,"
    ":FREQ,:MODE,:CALS,:TXNR,:RXNR,:CRC32,:SCORE,:MULTI,:BONUS,:OPERATOR,:NOTE);");

const QString RewriteStatement =
    QStringLiteral("UPDATE %1 SET DT=:DT, FREQ=:FREQ, MODE=:MODE, CALS=:CALS, TXNR=:TXNR, "
                   "RXNR=:RXNR, CRC32=:CRC32, SCORE=:SCORE, MULTI=:MULTI, BONUS=:BONUS, "
                   "OPERATOR=:OPERATOR, NOTE=:NOTE WHERE GUID=:GUID");

QVariantMap RowValues(int guid, const TQso &qso)
{
    QVariantMap values = QsoValues(qso);
    values.insert(QStringLiteral("GUID"), guid);
    return values;
}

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

// The gap-closing trigger would renumber the remaining rows after every single deletion, which
// takes minutes on a large log: it is set aside for the one statement.
void DeleteAllRows(const QSqlDatabase &db, const QString &table)
{
    ExecOn(db, QStringLiteral("DROP TRIGGER IF EXISTS T3"));
    ExecOn(db, QStringLiteral("DELETE FROM %1").arg(table));
    ExecOn(db, DeleteTriggerStatement());
}

} // namespace

TFileLogStorage::TFileLogStorage(TDatabase &database)
    : m_database(database)
{}

QString TFileLogStorage::TableName() const
{
    return m_database.Connection().driver()->escapeIdentifier(LogTableName(false, QString()),
                                                              QSqlDriver::TableName);
}

QSqlQuery TFileLogStorage::Select(const QString &sql, const QVariantMap &values) const
{
    // What is read is what the writer was given, not what it has still to write.
    WaitForWriter();
    return ExecOn(m_database.Connection(),
                  QString(sql).replace(QStringLiteral("$LOG"), TableName()), values);
}

void TFileLogStorage::WaitForWriter() const
{
    if (m_writer)
        m_writer->WaitIdle();
}

void TFileLogStorage::Write(TWork work, QList<TQso> logged)
{
    if (m_batch) {
        m_batch->append({std::move(work), std::move(logged)});
        return;
    }
    const QString table = TableName();
    if (!m_writer) {
        const QSqlDatabase db = m_database.Connection();
        m_database.Atomic([&] { work(db, table); });
        return;
    }
    m_writer->Queue([work = std::move(work), table](const QSqlDatabase &db) { work(db, table); },
                    std::move(logged));
}

void TFileLogStorage::Atomic(const std::function<void()> &work)
{
    if (!m_writer || m_batch) {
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

void TFileLogStorage::InsertQso(int guid, const TQso &qso, bool logged)
{
    Write(
        [guid, qso](const QSqlDatabase &db, const QString &table) {
            QVariantMap values = QsoValues(qso);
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
}

void TFileLogStorage::DeleteQso(int guid)
{
    Write([guid](const QSqlDatabase &db, const QString &table) {
        ExecOn(db, QStringLiteral("DELETE FROM %1 WHERE GUID=:GUID").arg(table),
               {{QStringLiteral("GUID"), guid}});
    });
}

void TFileLogStorage::SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus)
{
    const QVariantMap values{{QStringLiteral("SCORE"), int(score)},
                             {QStringLiteral("MULTI"), int(multi)},
                             {QStringLiteral("BONUS"), int(bonus)},
                             {QStringLiteral("GUID"), guid}};
    Write([values](const QSqlDatabase &db, const QString &table) {
        ExecOn(db,
               QStringLiteral(
                   "UPDATE %1 SET SCORE=:SCORE, MULTI=:MULTI, BONUS=:BONUS WHERE GUID=:GUID")
                   .arg(table),
               values);
    });
}

void TFileLogStorage::WriteRows(const QList<TRow> &rows)
{
    Write([rows](const QSqlDatabase &db, const QString &table) {
        TPrepared rewrite(db, RewriteStatement.arg(table));
        for (const TRow &row : rows)
            if (rewrite.Run(RowValues(row.guid, row.qso)).numRowsAffected() != 1)
                throw TStoreError(
                    QCoreApplication::translate("TLogStore", "В журнале нет связи номер %1.")
                        .arg(row.guid));
    });
}

void TFileLogStorage::ReplaceQso(int guid, const TQso &qso)
{
    // The row is rewritten where it stands: the same as a deletion and an insertion at that
    // position, without renumbering every later QSO twice, and the position never ends up empty.
    const QVariantMap values = RowValues(guid, qso);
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
    const QSqlDatabase db = m_database.Connection();
    const QString table = TableName();
    m_database.Atomic([&] { rewrite(db, table); });
}

void TFileLogStorage::EraseLog()
{
    // Written on this thread, with whatever the caller's transaction holds besides (the
    // settings of a new contest): what the writer holds goes to the disk first.
    WaitForWriter();
    const QSqlDatabase db = m_database.Connection();
    const QString table = TableName();
    m_database.Atomic([&] { DeleteAllRows(db, table); });
    m_database.Commit();
}

void TFileLogStorage::ReplaceLog(const QList<TQso> &qsos)
{
    Write([qsos](const QSqlDatabase &db, const QString &table) {
        DeleteAllRows(db, table);
        // One prepared statement with the positions given, so that the append trigger need not
        // count the rows for every QSO of a large file.
        TPrepared insert(db, QStringLiteral("INSERT INTO %1 ").arg(table) + InsertColumns);
        int guid = 0;
        for (const TQso &qso : qsos)
            insert.Run(RowValues(++guid, qso));
    });
    m_database.Commit();
}
