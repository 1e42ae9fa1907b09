#pragma once

#include <QString>
#include <optional>

class QLabel;
class QWidget;
class TPrompts;

// What the report dialogs need to know about the station and the current contest.
struct TReportContext
{
    QString version;
    QString programFolder;
    QString configuredCall; // MyCall as stored, UnsetSettingText when it was never set
    QString rulesCall;      // the call the contest rules hold
    QString contestName;
    QString contestFile; // full path of the contest definition file
    QString contestId;
    int networkMode = 0;
    bool ermakReport = false; // the contest asks for the personal-data report
    QString contestMode;      // the report's CATEGORY-MODE the contest is worked in: CW, SSB
                              // or MIXED
    std::optional<qint64> claimedScore; // the board's total, when it could be summed

    QString Title() const { return rulesCall + QStringLiteral(" :: ") + contestName; }
};

// The bold, centred "call :: contest" title of the report dialogs.
QLabel *ContestTitleLabel(const TReportContext &context, QWidget *parent);

// The report file of the station after the operator has agreed to write it; empty on Cancel.
QString ConfirmedReportFile(const TReportContext &context, TPrompts &prompts,
                            const QString &extension, bool warning);
