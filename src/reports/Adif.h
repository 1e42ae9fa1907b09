#pragma once

// ADIF 3.0 files, one complete QSO record per line:
//   <QSO_DATE:8>20161112<TIME_ON:4>0905<BAND:3>20M<FREQ:6>14.025<MODE:2>CW<CALL:6>UA3XYZ
//   <RST_SENT:7>599 001<RST_RCVD:7>599 077<QOPER:1>2<QSCORE:1>1<EOR>
// after a header that declares the user fields QSCORE, QMULTI, QBONUS (the contest results of a
// QSO) and QOPER (the network station that logged it). The reader takes every line that holds
// "<EOR>" as one record; a field's value runs to the next "<" whatever length it declares.

#include "Qso.h"

#include <QList>
#include <QString>

class TLogStore;

// Writes the whole log. Throws TKordvexError on a file error (what was written stays).
void ExportAdif(const TLogStore &log, const QString &fileName, const QString &version);

// One record line read into a QSO (fields it lacks stay zero or empty). Throws TConversionError
// for a number, date or time that does not read.
TQso ParseAdifRecord(const QString &line);

// Reads every record of a file. Throws TKordvexError naming the line and the fault for a file
// that cannot be read or a record that does not convert; nothing has been stored then.
QList<TQso> ReadAdifFile(const QString &fileName);

// Replaces the log by the records of a file, in file order, in one transaction: a bad file leaves
// the log as it was.
void ImportAdif(TLogStore &log, const QString &fileName);

// Adds the records of a file to the log, each before the first QSO at or after its time.
void AddAdif(TLogStore &log, const QString &fileName);

// The frequency as ADIF writes it: MHz with a point, shortest form ("14.025", "3.5", "28").
QString AdifFrequency(int khz);
