#pragma once

// How a QSO is kept in a log table, whichever database holds the table: the form it is stored
// in, what keeps it out of the log, the values its statements bind, how it is read back from a
// row, and the fixed-width line the log view shows of it.

#include "Qso.h"

#include <QString>
#include <QVariantMap>

class QSqlQuery;
class QSqlRecord;

// Positions (GUID) run 1..N without gaps; LastGuid reads the last QSO or appends.
constexpr int LastGuid = 65535;

// "LOG" for the file database; "LOG_" + the upper-case call on the SQL server. Throws
// TStoreError for a call that cannot name a table.
QString LogTableName(bool sqlServer, const QString &call);

// What keeps a QSO out of the log, said for the operator; empty when it can be stored.
QString QsoRefusal(const TQso &qso);
inline bool QsoStorable(const TQso &qso)
{
    return QsoRefusal(qso).isEmpty();
}
// The QSO as the log stores it: texts cut to their columns and its CRC worked out.
TQso QsoStoredForm(TQso qso);
// A text field of a QSO as logs of earlier versions hold it: there "{}" stood for a station that
// had no name set. Read as the empty text it meant.
QString QsoFieldText(const QString &stored);

// The values a stored QSO binds in a statement, by column name (":DT", ":FREQ" ...; no GUID).
QVariantMap QsoValues(const TQso &stored);

// Where the fields of a QSO are in the rows of a query: found once per query, not per row.
struct TQsoColumns
{
    explicit TQsoColumns(const QSqlRecord &row);
    int guid, dt, freq, mode, cals, txnr, rxnr, crc32, score, multi, bonus, op, note;
};
// The QSO of the query's current row.
TQso QsoOfRow(const QSqlQuery &query, const TQsoColumns &columns);

// The fixed-width line of one QSO: date and time, frequency, mode, call, both exchanges, points and
// multiplier plus bonus points, separated by "|". A text longer than its column is cut (a call
// keeps its first characters, an exchange its last), unless whole is set: then the column
// widens for it, as the log view shows it.
QString QsoLineText(const TQso &qso, bool whole = false);
// The marks in front of a log line: "%" when the QSO brought a multiplier, then "^" when it
// brought a bonus.
QString QsoLineMarks(const TQso &qso);
