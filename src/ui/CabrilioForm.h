#pragma once

#include "ReportContext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TIniStore;
class TLinkLabel;
class TLogStore;
class TPrompts;

// The Cabrillo export dialog: the header choices and the save button.
class TCabrilioForm : public QDialog
{
    Q_OBJECT

public:
    TCabrilioForm(const TReportContext &context, const TLogStore &log, TPrompts &prompts,
                  TIniStore &ini, QWidget *parent = nullptr);
    ~TCabrilioForm() override;

    // Writes the report after asking; false when nothing was written.
    bool Button1Click();

private:
    QComboBox *Choice(const char *name, const QStringList &items, const QString &selected);

    TReportContext m_context;
    const TLogStore &m_log;
    TPrompts &m_prompts;
    TIniStore &m_ini;
};
