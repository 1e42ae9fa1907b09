#pragma once

#include <QString>

// What the report dialogs need to know about the station and the current contest.
struct TReportContext
{
    QString version;
    QString programFolder;
    QString configuredCall; // MyCall as stored in the configuration ("{}" when absent)
    QString rulesCall;      // the call the contest rules hold
    QString contestName;
    QString contestFile; // full path of the contest definition file
    QString contestId;
    int networkMode = 0;
    bool ermakReport = false; // the contest asks for the personal-data report

    QString Title() const { return rulesCall + QStringLiteral(" :: ") + contestName; }
};
