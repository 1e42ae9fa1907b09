#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class TIniStore;
class TQsoEditor;
class TUpDown;

// The modal QSO editor of the log view: shows the QSO the editor prepared and stores it on
// "Сохранить".
class TQsoEditForm : public QDialog
{
    Q_OBJECT

public:
    TQsoEditForm(TQsoEditor &editor, TIniStore &ini, QWidget *parent = nullptr);

    // Shows the editor's QSO modally; true when it was stored.
    bool Execute();

    void FormShow();
    void UpDownBandClick();
    void UpDownModeClick();
    void btOKClick();

protected:
    void done(int result) override;

private:
    QLineEdit *Edit(const char *name);

    TQsoEditor &m_editor;
    TIniStore &m_ini;
    QDateEdit *m_date;
    QTimeEdit *m_time;
    QLineEdit *m_call;
    QLineEdit *m_freq;
    QLabel *m_mode;
    TUpDown *m_modeArrows;
    TUpDown *m_bandArrows;
    QLineEdit *m_tx;
    QLineEdit *m_rx;
    QPlainTextEdit *m_note;
    bool m_placed = false; // a position was kept from an earlier run
};
