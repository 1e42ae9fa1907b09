#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP (a logout, a shutdown, "kill") end the program the way "Выход" does: the
// event loop stops, and the normal shutdown writes the last copy of the log, keeps the window
// places and frees the program folder. The handler itself only writes the signal's number into a
// pipe; the event loop reads it and asks the application to quit.
class TQuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit TQuitSignals(QObject *parent = nullptr);
    ~TQuitSignals() override;

    // False when the pipe or the handlers could not be set up (the signals then end the process
    // at once, as before).
    bool Installed() const { return m_installed; }

signals:
    void QuitRequested(int signalNumber);

private:
    void ReadSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
    bool m_owner = false; // one object of the process holds the pipe
};
