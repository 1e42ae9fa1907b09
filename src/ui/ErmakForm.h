#pragma once

#include "ContestReportInfo.h"
#include "IniStore.h"
#include "ReportContext.h"

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFormSelCall;
class TLogSource;
class TOperatorRegister;
class TPrompts;
class TReportWorker;

// The personal-data report dialog: entrant group, up to three operators (and a trainer), the
// postal address, and the save button. The report is written on the report worker from the log as
// it stands when the operator confirms, while the windows go on.
class TErmakForm : public QDialog
{
    Q_OBJECT

public:
    TErmakForm(const TReportContext &context, const TLogSource &log, TReportWorker &reports,
               TOperatorRegister &operators, TPrompts &prompts, QWidget *parent = nullptr);
    ~TErmakForm() override;

    void cbGroupChange(int index);
    void btNextClick();
    // Asks, then has the report written; false when the operator did not agree.
    bool btSaveClick();
    void LoadOperator(int k); // k = 0..3
    void SaveOperator(int k);
    void ClearOperator(int k);

signals:
    // The report asked for was written (error empty) or not (why; the operator is told).
    void Written(const QString &error);

private:
    struct OperatorBox
    {
        QGroupBox *box = nullptr;
        QLineEdit *family = nullptr, *name = nullptr, *patronymic = nullptr, *year = nullptr,
                  *call = nullptr;
        QComboBox *rank = nullptr, *category = nullptr;
    };
    QWidget *BuildOperatorsPage();
    QWidget *BuildAddressPage();
    OperatorBox BuildBox(int k);
    TFormSelCall &Picker();

    TReportContext m_context;
    const TLogSource &m_log;
    TReportWorker &m_reports;
    TOperatorRegister &m_operators;
    TPrompts &m_prompts;
    TIniStore m_ini; // this dialog keeps its place in a file of its own
    TErmakInfo m_info;
    std::array<OperatorBox, 4> m_boxes;
    QComboBox *m_group = nullptr;
    QStackedWidget *m_pages = nullptr;
    QPushButton *m_next = nullptr;
    TFormSelCall *m_picker = nullptr;
};
