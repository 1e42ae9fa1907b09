#include "SpotStore.h"

#include "Database.h"
#include "Errors.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdlib>

bool TBandFilter::Filters() const
{
    return !all && std::any_of(bands.begin(), bands.end(), [](bool b) { return b; });
}

TSpotStore::TSpotStore(TDatabase &database)
    : m_database(database)
{}

void TSpotStore::StoreSpots(const QList<TSpot> &spots, TDateTime now)
{
    if (spots.isEmpty())
        return;
    const QString time = FormatDateTime(DbDateTimeFormat, now);
    m_database.Atomic([&] {
        // The stored rows by call, read once: a burst of spots then costs one statement each.
        struct TStored
        {
            qint64 id;
            int freq;
        };
        QHash<QString, QList<TStored>> stored;
        QSqlQuery rows = m_database.Exec(QStringLiteral("SELECT ID,FREQ,CALS FROM CLUSTER"));
        while (rows.next())
            stored[rows.value(2).toString().trimmed()]
                << TStored{rows.value(0).toLongLong(), rows.value(1).toInt()};
        QSqlQuery update(m_database.Connection());
        QSqlQuery insert(m_database.Connection());
        if (!update.prepare(QStringLiteral("UPDATE CLUSTER SET DT=:DT,FREQ=:FREQ WHERE ID=:ID")) ||
            !insert.prepare(
                QStringLiteral("INSERT INTO CLUSTER (DT,FREQ,CALS) VALUES (:DT,:FREQ,:CALS)")))
            throw TStoreError(update.lastError().text() + insert.lastError().text());
        for (const TSpot &spot : spots) {
            QList<TStored> &ofCall = stored[spot.call];
            bool near = false;
            for (TStored &row : ofCall) {
                if (std::abs(row.freq - spot.freq) > Neighbourhood)
                    continue;
                near = true;
                update.bindValue(QStringLiteral(":DT"), time);
                update.bindValue(QStringLiteral(":FREQ"), spot.freq);
                update.bindValue(QStringLiteral(":ID"), row.id);
                if (!update.exec())
                    throw TStoreError(update.lastError().text());
                row.freq = spot.freq;
            }
            if (near)
                continue;
            insert.bindValue(QStringLiteral(":DT"), time);
            insert.bindValue(QStringLiteral(":FREQ"), spot.freq);
            insert.bindValue(QStringLiteral(":CALS"), spot.call);
            if (!insert.exec())
                throw TStoreError(insert.lastError().text());
            ofCall << TStored{insert.lastInsertId().toLongLong(), spot.freq};
        }
        m_database.Exec(QStringLiteral("DELETE FROM CLUSTER WHERE DT<:OLDEST"),
                        {{QStringLiteral("OLDEST"),
                          FormatDateTime(DbDateTimeFormat, now - KeepMinutes / (24.0 * 60.0))}});
        m_database.Commit();
    });
}

void TSpotStore::ClearSpots()
{
    m_database.Exec(QStringLiteral("DELETE FROM CLUSTER"));
    m_database.Commit();
}

QList<TSpotRow> TSpotStore::Spots(const TBandFilter &filter) const
{
    QString sql = QStringLiteral("SELECT DT,FREQ,CALS FROM CLUSTER");
    QVariantMap values;
    if (filter.Filters()) {
        QStringList ranges;
        for (size_t b = 0; b < SpotBands.size(); ++b) {
            if (!filter.bands[b])
                continue;
            ranges << QStringLiteral("(FREQ>=:F%1 AND FREQ<=:T%1)").arg(b);
            values.insert(QStringLiteral("F%1").arg(b), SpotBands[b].from);
            values.insert(QStringLiteral("T%1").arg(b), SpotBands[b].to);
        }
        sql += QStringLiteral(" WHERE ") + ranges.join(QStringLiteral(" OR "));
    }
    sql += QStringLiteral(" ORDER BY FREQ");
    QSqlQuery query = m_database.Exec(sql, values);
    QList<TSpotRow> rows;
    while (query.next())
        rows << TSpotRow{ParseDateTime(query.value(0).toString(), DbDateTimeFormat),
                         query.value(1).toInt(), query.value(2).toString().trimmed()};
    return rows;
}

QString TSpotStore::SpotLine(const TSpotRow &row)
{
    QString frequency = QString::number(row.freq);
    frequency.insert(frequency.size() - 1, QLatin1Char('.'));
    return FormatDateTime(QStringLiteral("hh:nn"), row.dt) + QLatin1Char(' ') +
           frequency.rightJustified(9).right(9) + QStringLiteral(":  ") + row.call;
}
