#include "ReferenceFiles.h"

#include "CtyFile.h"
#include "Database.h"
#include "Errors.h"

#include <QFileInfo>
#include <QSqlError>

namespace {

// Zones go into integer columns: a zone that is not a number stops the load.
int Zone(const QString &text, const QString &fileName, int line)
{
    bool ok = false;
    const int zone = text.toInt(&ok);
    if (!ok)
        throw TStoreError(QStringLiteral("%1, строка %2: \"%3\" не номер зоны")
                              .arg(QFileInfo(fileName).fileName())
                              .arg(line)
                              .arg(text));
    return zone;
}

// Runs work inside one transaction on db; rolls back and rethrows on failure.
template <typename Work> void InTransaction(const QSqlDatabase &db, Work &&work)
{
    QSqlDatabase connection = db;
    const bool own = connection.transaction();
    try {
        work();
    } catch (...) {
        if (own)
            connection.rollback();
        throw;
    }
    if (own && !connection.commit())
        throw TStoreError(connection.lastError().text());
}

} // namespace

void LoadCountryFile(const QSqlDatabase &db, const QString &fileName)
{
    QList<TCtyRecord> records;
    const bool found = ReadCtyFile(fileName, records);
    InTransaction(db, [&] {
        ExecOn(db, QStringLiteral("DELETE FROM DXCC;"));
        ExecOn(db, QStringLiteral("DELETE FROM PREF;"));
        if (!found)
            return;
        int id = 0;
        int cq = 0, itu = 0;
        QString latitude, longitude;
        for (const TCtyRecord &r : records) {
            if (r.header) {
                ++id;
                cq = Zone(r.fields[1].left(2), fileName, r.line);
                itu = Zone(r.fields[2].left(2), fileName, r.line);
                latitude = r.fields[4].left(6);
                longitude = r.fields[5].left(6);
                ExecOn(db,
                       QStringLiteral("INSERT INTO DXCC (dID,dDxcc,dCQ,dITU,dCont,dLatitude,"
                                      "dLongitude,dUtc,dCountry) VALUES(:ID,:NAME,:CQ,:ITU,:CONT,"
                                      ":LAT,:LON,:UTC,:PREFIX);"),
                       {{QStringLiteral("ID"), id},
                        {QStringLiteral("NAME"), r.fields[0]},
                        {QStringLiteral("CQ"), cq},
                        {QStringLiteral("ITU"), itu},
                        {QStringLiteral("CONT"), r.fields[3].left(2)},
                        {QStringLiteral("LAT"), latitude},
                        {QStringLiteral("LON"), longitude},
                        {QStringLiteral("UTC"), r.fields[6].left(6)},
                        {QStringLiteral("PREFIX"), r.fields[7].left(30)}});
                continue;
            }
            if (id == 0)
                continue; // entries before the first header belong to no entity
            for (const QString &text : r.entries) {
                const TCtyEntry entry = ParseCountryEntry(text);
                if (entry.text.isEmpty())
                    continue;
                ExecOn(
                    db,
                    QStringLiteral("INSERT INTO PREF (pDxcc,pPref,pCQ,pITU,pLatitude,"
                                   "pLongitude) VALUES(:DXCC,:PREF,:CQ,:ITU,:LAT,:LON);"),
                    {{QStringLiteral("DXCC"), id},
                     {QStringLiteral("PREF"), entry.text},
                     {QStringLiteral("CQ"), entry.cq ? Zone(*entry.cq, fileName, r.line) : cq},
                     {QStringLiteral("ITU"), entry.itu ? Zone(*entry.itu, fileName, r.line) : itu},
                     {QStringLiteral("LAT"), entry.latitude.value_or(latitude)},
                     {QStringLiteral("LON"), entry.longitude.value_or(longitude)}});
            }
        }
    });
}

void LoadOblastFile(const QSqlDatabase &db, const QString &fileName)
{
    QList<TCtyRecord> records;
    const bool found = ReadCtyFile(fileName, records);
    InTransaction(db, [&] {
        ExecOn(db, QStringLiteral("DELETE FROM CTY_RUS;"));
        ExecOn(db, QStringLiteral("DELETE FROM CTY_RUSPREF;"));
        if (!found)
            return;
        int id = 0;
        for (const TCtyRecord &r : records) {
            if (r.header) {
                ++id;
                ExecOn(db,
                       QStringLiteral("INSERT INTO CTY_RUS(rID,rObl,rCQ,rITU,rCont,rUTC,"
                                      "rLatitude,rLongitude,rState) VALUES(:ID,:NAME,:CQ,:ITU,"
                                      ":CONT,:UTC,:LAT,:LON,:STATE);"),
                       {{QStringLiteral("ID"), id},
                        {QStringLiteral("NAME"), r.fields[0]},
                        {QStringLiteral("CQ"), Zone(r.fields[1].left(2), fileName, r.line)},
                        {QStringLiteral("ITU"), Zone(r.fields[2].left(2), fileName, r.line)},
                        {QStringLiteral("CONT"), r.fields[3].left(2)},
                        {QStringLiteral("UTC"), r.fields[6].left(6)},
                        {QStringLiteral("LAT"), r.fields[4].left(6)},
                        {QStringLiteral("LON"), r.fields[5].left(6)},
                        {QStringLiteral("STATE"), r.fields[7].left(2)}});
                continue;
            }
            if (id == 0)
                continue;
            for (const QString &entry : r.entries)
                ExecOn(db,
                       QStringLiteral("INSERT INTO CTY_RUSPREF (rpOBL,rpPref) VALUES(:OBL,:PREF);"),
                       {{QStringLiteral("OBL"), id}, {QStringLiteral("PREF"), entry}});
        }
    });
}
