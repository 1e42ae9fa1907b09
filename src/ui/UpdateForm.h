#pragma once

#include "UpdateCheck.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The update window: what the update check is doing, and the progress of the file under way.
// It starts the program's one check, offers the install when the check has ended and then closes
// itself; it stays low on the screen unless a download is making progress.
class TUpdateForm : public QWidget
{
    Q_OBJECT

public:
    TUpdateForm(TConfigStore &config, const TFolders &folders, TPrompts &prompts,
                TUpdateOptions options = {}, QWidget *parent = nullptr);
    ~TUpdateForm() override; // stops a check under way

    // Starts the check; the window closes at once when the check is off.
    void Start();

    // Every 500 ms: shows the progress of the file under way and brings the window up to the top
    // edge of the screen while there is some.
    void TimerUpdateTimer();

    TUpdateCheck &Check() { return m_check; }

signals:
    // The update was installed and the operator agreed to restart: the program should end.
    void RestartRequested();

private:
    // The check has ended: the install dialog, then the window closes.
    void CheckEnded();

    TUpdateCheck m_check;
    QLabel *m_download;
    QProgressBar *m_file;
    QLabel *m_procent;
    QTimer *m_timer;
};
