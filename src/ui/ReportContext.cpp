/*
 * Two helpers shared by the report dialogs: the bold title label built from the context, and the
 * question that names the station's report file and hands it back only when the operator presses
 * OK.
 */
#include "ReportContext.h"

#include "Prompts.h"
#include "ReportFiles.h"

#include <QCoreApplication>
#include <QLabel>

QLabel *ContestTitleLabel(const TReportContext &context, QWidget *parent)
{
    auto *title = new QLabel(context.Title(), parent);
    title->setObjectName(QStringLiteral("lbNameContest"));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

QString ConfirmedReportFile(const TReportContext &context, TPrompts &prompts,
                            const QString &extension, bool warning)
{
    const QString fileName =
        ReportFileName(context.programFolder, context.configuredCall, extension);
    // The kind only picks the icon. The full path is appended after the translated sentence.
    const bool agreed = prompts.ConfirmOkCancel(
        warning ? TPrompts::Kind::Warning : TPrompts::Kind::Information,
        QCoreApplication::translate("TReportContext", "Журнал связей будет сохранен в файле\r") +
            fileName);
    // Cancel gives an empty string, which callers take as "write nothing".
    return agreed ? fileName : QString();
}
