#pragma once

#include "CatRig.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class TConfigStore;

// The line settings kept by the setup dialog; the dialog's defaults for what is absent or
// unreadable.
TCatPortSettings CatPortSettingsOf(const TConfigStore &config);

// Makes the rig for a stored transceiver name: a radio of the built-in list (or none), else a
// radio of the Hamlib library by its listed name.
using TCatRigFactory =
    std::function<std::unique_ptr<TCatRig>(const QString &storedTrxName, const TCatPortSettings &)>;
std::unique_ptr<TCatRig> MakeCatRig(const QString &storedTrxName, const TCatPortSettings &settings);

// The transceiver link as the windows see it. The rig lives on a thread of its own, where every
// request waits for the radio; the windows only post requests and get the readings back as
// signals, so a radio that is switched off or unplugged never holds a key up.
//
// A port that goes away while open is reported once (PortLost), the link goes off, and every
// poll after the retry interval tries to open it again.
class TCatControl : public QObject
{
    Q_OBJECT

public:
    explicit TCatControl(TCatRigFactory factory = MakeCatRig, QObject *parent = nullptr);
    ~TCatControl() override; // waits for the request under way, then closes the port

    // Opens the port for the named transceiver. Answered by Opened.
    void Start(const QString &storedTrxName, const QString &portName,
               const TCatPortSettings &settings = {});
    // Reads the frequency and, when there was one, the mode. Answered by Reading; skipped while
    // the previous request is still waiting for the radio, so polls never pile up.
    void Poll();
    // Moves the radio (100 Hz units; 0 is ignored).
    void SetCatFrequency(int frequency);
    // The last state the link reported.
    bool CatOn() const { return m_catOn; }
    bool Busy() const { return m_busy.load(); }
    void SetRetryInterval(int ms) { m_retryMs = ms; }

signals:
    // The port was opened (catOn) or not; problem is the text to show when it was not.
    void Opened(bool catOn, const QString &problem);
    // A reading: the frequency in 100 Hz units and the mode index, 0 for none, and whether the
    // radio answered.
    void Reading(int frequency, int mode, bool catOn);
    // The port went away; it is being opened again.
    void PortLost(const QString &text);

private:
    // Work for the link's thread, in the order posted.
    void Post(std::function<void()> work);
    void PollOnThread();
    void Report(std::function<void()> signal);

    TCatRigFactory m_factory;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on m_thread
    std::atomic<bool> m_busy{false};
    bool m_catOn = false;
    int m_retryMs = 3000;

    // The link's thread only.
    std::unique_ptr<TCatRig> m_rig;
    QString m_trxName;
    QString m_portName;
    TCatPortSettings m_settings;
    bool m_lost = false;
    qint64 m_lastRetryMs = 0;
    int m_tracedOn = -1; // what the trace last said of the radio's answers; -1: nothing yet
};
