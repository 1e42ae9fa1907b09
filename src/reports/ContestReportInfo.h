#pragma once

#include "Adif.h"
#include "Cabrillo.h"

#include <QList>
#include <QString>

// What a contest definition says about its reports: the "cabrilio" element (report name,
// committee e-mail and web address) and the "ermak" element with its entrant groups.
struct TCabrilioInfo
{
    QString name, email, url;
};

struct TErmakInfo
{
    QString contest, email, url;
    QList<TErmakGroup> groups; // entry 0 ("Отчет для контроля") first, then the contest's own
};

// Both read the contest whose ID attribute equals contestId; a missing file, contest or element
// gives empty values (and for the personal-data report, entry 0 alone).
TCabrilioInfo ReadCabrilioInfo(const QString &fileName, const QString &contestId);
TErmakInfo ReadErmakInfo(const QString &fileName, const QString &contestId);

// What ADIF records say of the station: the contest's Cabrillo name from its file and the call
// (either left empty when unknown or UnsetSettingText).
TAdifStation AdifStationOf(const QString &contestFile, const QString &contestId,
                           const QString &call);

// Entry 0 of every personal-data report: a check log.
TErmakGroup CheckLogGroup();
