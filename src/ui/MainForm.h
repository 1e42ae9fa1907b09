#pragma once

#include "Qso.h"
#include "ReportContext.h"
#include "ReportFiles.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QDialog;
class QMenu;
class QToolButton;
class TIniStore;
class TLogBook;
class TOperatorRegister;
class TPrompts;

// What the main window's commands work on. Null pointers when the database could not be opened:
// the log commands are then disabled.
struct TMainFormServices
{
    TLogBook *log = nullptr;
    // The local clock for the names of backup files; empty: the system clock.
    std::function<QDateTime()> localNow;
    TOperatorRegister *operators = nullptr;
    std::function<TReportContext()> reportContext;
    // Creates a new contest selection dialog owned by the given window ("Новый контест"); the
    // menu item stays disabled without it.
    std::function<QDialog *(QWidget *owner)> newContestDialog;
    // Creates a new setup dialog owned by the given window (the Setup button); the button stays
    // disabled without it.
    std::function<QDialog *(QWidget *owner)> setupDialog;
};

// The small tool-bar window from which contests are started, logs saved and loaded, and the
// program left. It owns no contest logic: each command hands over to the object that does it.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 250;

    TMainForm(const QString &version, TIniStore &ini, TPrompts &prompts, TMainFormServices services,
              QWidget *parent = nullptr);
    ~TMainForm() override;

    // Whether an entry window exists to take the focus.
    void SetEntryWindowPresent(bool present) { m_entryWindowPresent = present; }

    void FormActivate();
    QMenu *FileMenu() const { return m_fileMenu; }

    void MenuNewContestClick();
    void sbSetupClick();
    void LogToCbrClick();
    void LogToAdifClick();
    void AdifToLogClick();
    void AddAdifFileClick();
    void ClearLogClick();

signals:
    // The QSO entry window should take the keyboard focus.
    void FocusEntryWindowRequested();
    // The operator asked to leave the program ("Выход", or the main window closed).
    void ExitRequested();
    // The File menu is about to open: windows minimised on a desktop without a panel come back.
    void FileMenuOpening();
    // The Board button: the information board should be shown.
    void BoardRequested();
    void ClusterRequested();
    // The window of the multipliers still needed should be shown.
    void NeededRequested();
    // The operator wants to choose the contest's call history file.
    void CallHistoryRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildToolBar();
    void BuildFileMenu();
    void sbFileClick();
    // The File menu under its button, as the keyboard opens it.
    void ShowFileMenuUnderButton();
    void SaveFormState();
    QString ChooseAdifFile();
    // The records of an ADIF file, read whole, then the one question: what will be done, how many
    // records were read and how many not (with the first of those). Nothing when not confirmed.
    std::optional<QList<TQso>> ReadAdifAsking(const QString &fileName, const QString &question,
                                              bool erases);
    void ShowDialog(QDialog *dialog);
    // Saves the log before it is cleared or replaced; false, after telling the operator, when the
    // backup could not be written (the log must then stay).
    bool BackupLog(const QString &fileName);
    // Where the log is saved before it is cleared or replaced now; empty for an empty log.
    QString BackupFileName() const;
    // The log as an ADIF file that says which station and contest it is.
    void WriteAdif(const TReportContext &context, const QString &fileName) const;

    TIniStore &m_ini;
    TPrompts &m_prompts;
    TMainFormServices m_services;
    TLogBook *m_log;
    QMenu *m_fileMenu = nullptr;
    QToolButton *m_fileButton = nullptr;
    int m_activationCount = 0;
    bool m_entryWindowPresent = false;
    // The File menu's reports (ADIF, Cabrillo), written from a copy of the log while the windows
    // go on.
    TReportWorker m_reports;
};
