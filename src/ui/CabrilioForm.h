#pragma once

#include "ReportContext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TIniStore;
class TLinkLabel;
class TLogSource;
class TPrompts;
class TReportWorker;

// The Cabrillo export dialog: the header choices and the save button. The report is written on
// the report worker from the log as it stands when the operator confirms, while the windows go
// on; the dialog closes when the file is written and stays open when it could not be.
class TCabrilioForm : public QDialog
{
    Q_OBJECT

public:
    TCabrilioForm(const TReportContext &context, const TLogSource &log, TReportWorker &reports,
                  TPrompts &prompts, TIniStore &ini, QWidget *parent = nullptr);
    ~TCabrilioForm() override;

    // Asks, then has the report written; false when the operator did not agree.
    bool Button1Click();

signals:
    // The report asked for was written (error empty) or not (why; the operator is told).
    void Written(const QString &error);

private:
    QComboBox *Choice(const char *name, const QStringList &items, const QString &selected);

    TReportContext m_context;
    const TLogSource &m_log;
    TReportWorker &m_reports;
    TPrompts &m_prompts;
    TIniStore &m_ini;
};
