/*
 * Implements the reads that both storages share, each as one statement through the subclass's
 * Select, so every read first sees the changes handed over before it. Rows become TQso through
 * QsoOfRow, with the column positions taken once from the query's record. A read that finds no row
 * returns an empty answer, while a failed statement throws TStoreError.
 */
#include "LogStorage.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlRecord>

std::optional<TQso> TLogStorage::Qso(int guid) const
{
    QSqlQuery query = guid == LastGuid
                          // The last QSO (positions have no gaps) by the position's index, without
                          // counting the table.
                          ? Select(QStringLiteral("SELECT * FROM $LOG ORDER BY GUID DESC LIMIT 1"))
                          : Select(QStringLiteral("SELECT * FROM $LOG WHERE GUID=:GUID"),
                                   {{QStringLiteral("GUID"), guid}});
    // next() returns false both for no row and for a failed step, so lastError tells a missing QSO
    // apart from a broken read.
    if (!query.next()) {
        if (query.lastError().isValid())
            throw TStoreError(query.lastError().text());
        return std::nullopt;
    }
    return QsoOfRow(query, TQsoColumns(query.record()));
}

int TLogStorage::QsoCount() const
{
    QSqlQuery query = Select(QStringLiteral("SELECT COUNT(*) AS QSOALL FROM $LOG"));
    if (!query.next())
        throw TStoreError(
            QCoreApplication::translate("TLogStore", "Не удалось сосчитать связи журнала."));
    return query.value(0).toInt();
}

quint32 TLogStorage::LogChecksum() const
{
    QSqlQuery query = Select(QStringLiteral("SELECT IFNULL(SUM(CRC32),0) AS CRCALL FROM $LOG"));
    if (!query.next())
        throw TStoreError(QCoreApplication::translate(
            "TLogStore", "Не удалось сложить контрольные суммы журнала."));
    // SUM may exceed 32 bits and only the low 32 are kept: a sum of 0x100000005 gives 5.
    return quint32(query.value(0).toLongLong() & 0xFFFFFFFF);
}

void TLogStorage::ForEachQsoAfter(int guid, const TVisit &visit) const
{
    QSqlQuery query = Select(QStringLiteral("SELECT * FROM $LOG WHERE GUID>:GUID ORDER BY GUID"),
                             {{QStringLiteral("GUID"), guid}});
    const TQsoColumns columns(query.record());
    while (query.next())
        if (!visit(query.value(columns.guid).toInt(), QsoOfRow(query, columns)))
            return;
    // A walk that ended early on an error must not pass for the whole log.
    if (query.lastError().isValid())
        throw TStoreError(query.lastError().text());
}
