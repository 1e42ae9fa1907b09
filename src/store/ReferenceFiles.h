#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// A CT-format country file read whole into memory: what DXCC and PREF will hold.
struct TCountryEntity
{
    QString name, cont, latitude, longitude, utc, prefix;
    int cq = 0, itu = 0;
};
struct TCountryEntryRow
{
    int entity = 0; // 1-based id of its entity
    QString text;   // whole, with its "=" mark for an exact call
    int cq = 0, itu = 0;
    QString latitude, longitude;
};
struct TCountryTables
{
    QList<TCountryEntity> entities; // entity id = index + 1
    QList<TCountryEntryRow> entries;
    QString version; // the file's own version entry ("VER20250930"); empty when it has none
};

// Reads a country file into fresh tables, touching no database. A file that does not read whole
// is refused: TStoreError with a text that names the file and what is wrong (missing, empty, not
// text, a header without its eight fields or with a zone that is no number, entries before the
// first header, an entity without entries or whose entries are not ended by ";", text after the
// last "," of a line). A file cut off between two entities cannot be told from a whole one.
TCountryTables ReadCountryFile(const QString &fileName);
TCountryTables ParseCountryFile(const QByteArray &data, const QString &fileName);

// Replaces DXCC and PREF by the tables, in one transaction. Throws TStoreError when a statement
// fails; the tables then keep what they held before.
void StoreCountryTables(const QSqlDatabase &db, const TCountryTables &tables);

// Both: a file that is refused leaves the tables as they were.
void LoadCountryFile(const QSqlDatabase &db, const QString &fileName);

// The version an entry names: "=VER20250930" and "VER20250930" give "VER20250930", any other
// entry an empty text.
QString CountryVersionOf(const QString &entry);

// Empties CTY_RUS and CTY_RUSPREF and loads the oblast file into them, in one transaction.
// A missing file leaves the tables empty.
void LoadOblastFile(const QSqlDatabase &db, const QString &fileName);

// The reference files in the data folder.
inline const QString CountryFileName = QStringLiteral("cty_wt.dat");
inline const QString OblastFileName = QStringLiteral("cty_rus.dat");
