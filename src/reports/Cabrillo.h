#pragma once

// Cabrillo 3.0 reports: "START-OF-LOG: 3.0", the header lines, one "QSO: " line per contact and
// "END-OF-LOG:". The plain report and the personal-data (Ermak) variant share the frame and the
// QSO selection and differ in their header and column widths.

#include "Qso.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TLogStore;

// The header choices of the plain report, in the order of its lines.
struct TCabrilloHeader
{
    QString contest;
    QString categoryOperator = QStringLiteral("SINGLE-OP");
    QString categoryBand = QStringLiteral("ALL");
    QString categoryMode = QStringLiteral("MIXED");
    QString categoryPower = QStringLiteral("HIGH");
    QString categoryStation = QStringLiteral("FIXED");
    QString categoryTransmitter = QStringLiteral("ONE");
    QString categoryAssisted = QStringLiteral("ASSISTED");
    std::optional<qint64> claimedScore; // the board's total; no CLAIMED-SCORE line without it
    QString operators, location, club, email, name, address;
};

// The widths of the columns of the plain report's QSO lines, the same for every line of a log so
// that the columns stand one under the other whatever a field's length: the frequency
// (right-aligned), the own and the worked call, and each word of the sent and the received
// exchange (left-aligned), at least the usual Cabrillo widths (5; 13; 3 for the report, 6 for
// the other words), more where a field of the log is longer.
struct TCabrilloColumns
{
    int frequency = 5;
    int ownCall = 13;
    int workedCall = 13;
    QList<int> sent, received; // one width per word

    // The widths that fit every QSO of the list.
    static TCabrilloColumns Of(const QString &call, const QList<TQso> &qsos);
};

// One operator of the personal-data report.
struct TErmakOperator
{
    QString call, family, name, patronymic, year;
    int sportRank = 0; // index into SportRanks()
    int category = 1;  // index into StationCategories()
};

// An entrant group of the personal-data report.
struct TErmakGroup
{
    QString displayName, band, mode, power, oper, trainer, overlay;
};

struct TErmakReport
{
    QString contest; // written in upper case
    TErmakGroup group;
    QList<TErmakOperator> operators; // up to three; those without a call are left out
    QString location, club, email, name, address1, address2;
};

// The QSO line of the plain report; the station piece only in a network mode. Without columns the
// widths are those that fit this QSO alone.
QString CabrilloQsoLine(const QString &call, const TQso &qso, int networkMode);
QString CabrilloQsoLine(const QString &call, const TQso &qso, int networkMode,
                        const TCabrilloColumns &columns);
QString ErmakQsoLine(const QString &call, const TQso &qso);

// Write the reports. Throw TKordvexError on a file error; what was written stays. The plain
// report lists the QSOs in time order (QSOs of the same time in log order).
void WriteCabrillo(const QList<TQso> &qsos, const QString &fileName, const QString &version,
                   const QString &call, const TCabrilloHeader &header, int networkMode);
void WriteErmak(const QList<TQso> &qsos, const QString &fileName, const QString &version,
                const QString &call, const TErmakReport &report);
// The same for the log as the store holds it.
void WriteCabrillo(const TLogStore &log, const QString &fileName, const QString &version,
                   const QString &call, const TCabrilloHeader &header, int networkMode);
void WriteErmak(const TLogStore &log, const QString &fileName, const QString &version,
                const QString &call, const TErmakReport &report);
