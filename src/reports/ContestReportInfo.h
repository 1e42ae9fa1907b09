#pragma once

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

// Entry 0 of every personal-data report: a check log.
TErmakGroup CheckLogGroup();
