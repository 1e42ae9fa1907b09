#pragma once

#include <QSqlDatabase>
#include <QString>

// Empties DXCC and PREF and loads a CT-format country file into them, all in one transaction.
// A missing file leaves the tables empty. Throws TStoreError, naming the file and line, when a
// zone is not a number or a statement fails; the tables then keep what they held before.
void LoadCountryFile(const QSqlDatabase &db, const QString &fileName);

// Empties CTY_RUS and CTY_RUSPREF and loads the oblast file into them, in one transaction.
// A missing file leaves the tables empty.
void LoadOblastFile(const QSqlDatabase &db, const QString &fileName);

// The reference files in the data folder.
inline const QString CountryFileName = QStringLiteral("cty_wt.dat");
inline const QString OblastFileName = QStringLiteral("cty_rus.dat");
