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
class TLogStore;
class TOperatorRegister;
class TPrompts;

// The personal-data report dialog: entrant group, up to three operators (and a trainer), the
// postal address, and the save button.
class TErmakForm : public QDialog
{
    Q_OBJECT

public:
    TErmakForm(const TReportContext &context, const TLogStore &log, TOperatorRegister &operators,
               TPrompts &prompts, QWidget *parent = nullptr);
    ~TErmakForm() override;

    void cbGroupChange(int index);
    void btNextClick();
    bool btSaveClick();
    void LoadOperator(int k); // k = 0..3
    void SaveOperator(int k);
    void ClearOperator(int k);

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
    const TLogStore &m_log;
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
