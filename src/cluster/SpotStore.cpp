#include "SpotStore.h"

#include "Database.h"

#include <QSqlQuery>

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
        for (const TSpot &spot : spots) {
            const QVariantMap near{{QStringLiteral("FREQ_DN"), spot.freq - Neighbourhood},
                                   {QStringLiteral("FREQ_UP"), spot.freq + Neighbourhood},
                                   {QStringLiteral("CALS"), spot.call}};
            QSqlQuery found =
                m_database.Exec(QStringLiteral("SELECT ID FROM CLUSTER WHERE FREQ>=:FREQ_DN AND "
                                               "FREQ<=:FREQ_UP AND CALS=:CALS"),
                                near);
            QVariantMap values = near;
            values.insert(QStringLiteral("DT"), time);
            values.insert(QStringLiteral("FREQ"), spot.freq);
            if (found.next())
                m_database.Exec(QStringLiteral("UPDATE CLUSTER SET DT=:DT,FREQ=:FREQ WHERE "
                                               "FREQ>=:FREQ_DN AND FREQ<=:FREQ_UP AND CALS=:CALS"),
                                values);
            else
                m_database.Exec(
                    QStringLiteral("INSERT INTO CLUSTER (DT,FREQ,CALS) VALUES (:DT,:FREQ,:CALS)"),
                    {{QStringLiteral("DT"), time},
                     {QStringLiteral("FREQ"), spot.freq},
                     {QStringLiteral("CALS"), spot.call}});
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
