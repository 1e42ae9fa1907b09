#pragma once

// ADIF 3.0 files, one complete QSO record per line:
//   <QSO_DATE:8>20161112<TIME_ON:4>0905<BAND:3>20M<FREQ:6>14.025<MODE:2>CW<CALL:6>UA3XYZ
//   <RST_SENT:7>599 001<RST_RCVD:7>599 077<QOPER:1>2<QSCORE:1>1<EOR>
// after a header that declares the user fields QSCORE, QMULTI, QBONUS (the contest results of a
// QSO) and QOPER (the network station that logged it); then STX_STRING, SRX_STRING, CONTEST_ID,
// STATION_CALLSIGN and OPERATOR for other programs.
//
// The reader takes ADIF as other programs write it too: field names, EOR and EOH in any letter
// case, a record over any number of lines, a header up to EOH when the file does not start with
// "<", values of exactly their declared length (they may hold "<", line ends and blanks), type
// indicators, and application-defined or unknown fields, which are passed over. An exchange
// string (STX_STRING, SRX_STRING) joins the report before it unless it already starts with it.

#include "Qso.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TLogStore;

// What every record says of the station and the contest, for other programs; empty values are
// left out.
struct TAdifStation
{
    QString contestId;   // the contest's name in Cabrillo reports (CONTEST_ID)
    QString stationCall; // the call the station used (STATION_CALLSIGN)
};

// Writes the whole log. Besides the fields of this program every record carries the standard
// STX_STRING and SRX_STRING (the exchanges), CONTEST_ID and STATION_CALLSIGN when known, and
// OPERATOR when the QSO's operator is a call sign. Throws TKordvexError on a file error (what was
// written stays).
void ExportAdif(const QList<TQso> &qsos, const QString &fileName, const QString &version,
                const TAdifStation &station = {});
// The same for the log as the store holds it.
void ExportAdif(const TLogStore &log, const QString &fileName, const QString &version,
                const TAdifStation &station = {});

// The record line of one QSO, as the export writes it (without the line end).
QString AdifRecordLine(const TQso &qso, const TAdifStation &station = {});

// One record read into a QSO (fields it lacks stay zero or empty); what follows its EOR is not
// read. Throws TConversionError for a number, date or time that does not read, or a declared
// length beyond the record.
TQso ParseAdifRecord(const QString &line);

// What a file gave: the records the log can take, in file order, and for every record that could
// not be read (a value that does not read, no call or date) the line it starts on and why.
struct TAdifRead
{
    QList<TQso> records;
    QStringList refused; // "file, строка N: why"
};

// Reads every record of a file. Throws TKordvexError naming the line and the fault for a file
// that cannot be read or a declared length that runs past the end of its record or of the file,
// and for a file without one record the log can take (an empty or binary file, or another
// format), which would otherwise pass for an empty log.
TAdifRead ReadAdifFile(const QString &fileName);
// The same for the text of a file already read; fileName only names it in the messages.
TAdifRead ReadAdifText(const QString &text, const QString &fileName);

// The file that keeps a log before it is cleared or replaced: program folder + call ("/" as "_")
// + "_" + contest ID + "_" + yyyymmdd-hhnnss + ".adi", with characters a file name cannot hold as
// "_".
QString LogBackupFileName(const QString &programFolder, const QString &call, const QString &contest,
                          const QDateTime &when);

// The frequency as ADIF writes it: MHz with a point, shortest form ("14.025", "3.5", "28").
QString AdifFrequency(int khz);
