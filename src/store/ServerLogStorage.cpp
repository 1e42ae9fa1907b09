/*
 * Forwards every log-storage call for a station to the SQL server object. The server supplies the
 * table name and carries out inserts, deletions, replacements and whole-log operations. Only
 * scoring and query text are built here, with the station's table name spliced in.
 */
#include "ServerLogStorage.h"

#include "SqlServer.h"

TServerLogStorage::TServerLogStorage(TSqlServer &server)
    : m_server(server)
{}

QString TServerLogStorage::TableName() const
{
    return m_server.LogTable();
}

QSqlQuery TServerLogStorage::Select(const QString &sql, const QVariantMap &values) const
{
    // Every "$LOG" in the query text is replaced by the station's table before the server runs it,
    // so one query text serves every station.
    return m_server.Exec(QString(sql).replace(QStringLiteral("$LOG"), TableName()), values);
}

void TServerLogStorage::InsertQso(int guid, const TQso &qso, bool)
{
    m_server.InsertQso(guid, qso);
}

void TServerLogStorage::DeleteQso(int guid)
{
    m_server.DeleteQso(guid);
}

void TServerLogStorage::ReplaceQso(int guid, const TQso &qso)
{
    m_server.ReplaceQso(guid, qso);
}

void TServerLogStorage::SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus)
{
    // Each station scores the log with its own rules: no journal row.
    m_server.Exec(QStringLiteral("UPDATE %1 SET SCORE=:SCORE, MULTI=:MULTI, BONUS=:BONUS WHERE "
                                 "GUID=:GUID")
                      .arg(TableName()),
                  {{QStringLiteral("SCORE"), int(score)},
                   {QStringLiteral("MULTI"), int(multi)},
                   {QStringLiteral("BONUS"), int(bonus)},
                   {QStringLiteral("GUID"), guid}});
}

void TServerLogStorage::WriteRows(const QList<TRow> &rows)
{
    // Every row is replaced inside one call of the server's Atomic, which ReplaceQso would not
    // give when called on its own for each row.
    m_server.Atomic([&] {
        for (const TRow &row : rows)
            m_server.ReplaceQso(row.guid, row.qso);
    });
}

void TServerLogStorage::EraseLog()
{
    m_server.EraseLog();
}

void TServerLogStorage::ReplaceLog(const QList<TQso> &qsos)
{
    m_server.ReplaceLog(qsos);
}

void TServerLogStorage::Atomic(const std::function<void()> &work)
{
    m_server.Atomic(work);
}
