#pragma once

#include "CatRig.h"
#include "WorkerThread.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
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
// The link reads the radio on its own clock, on its thread, and says only what changed: a reading
// equal to the last one told is not told again.
//
// A port that goes away while open is reported once (PortLost), the link goes off, and every
// poll after the retry interval tries to open it again.
class TCatControl : public QObject
{
    Q_OBJECT

public:
    // How often the link reads the radio by itself.
    static constexpr int PollMs = 1000;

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
    // The radio's own keyer (from any thread): a piece of text, stop, the speed. A radio that
    // cannot is answered by MorseRefused.
    void SendMorse(const QString &text);
    void StopMorse();
    void SetKeyerSpeed(int wpm);
    // The last state the link reported.
    bool CatOn() const { return m_catOn; }
    bool Busy() const { return m_busy.load(); }
    void SetRetryInterval(int ms) { m_retryMs = ms; }
    // The own clock's interval; 0 stops it (then only Poll reads).
    void SetPollInterval(int ms);

signals:
    // The port was opened (catOn) or not; problem is the text to show when it was not.
    void Opened(bool catOn, const QString &problem);
    // A reading: the frequency in 100 Hz units and the mode index, 0 for none, and whether the
    // radio answered.
    void Reading(int frequency, int mode, bool catOn);
    // The port went away; it is being opened again.
    void PortLost(const QString &text);
    // The radio did not take a text for its keyer: why.
    void MorseRefused(const QString &problem);

private:
    void PollOnThread();
    // A poll of the own clock: skipped while another waits for the radio.
    void ClockPoll();
    // The reading goes out when it differs from the last one told.
    void Tell(int frequency, int mode, bool on);
    void Report(std::function<void()> signal);

    TCatRigFactory m_factory;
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
    QTimer *m_clock = nullptr; // the worker's child
    int m_pollMs = PollMs;
    struct TReading
    {
        int frequency;
        int mode;
        bool on;
        bool operator==(const TReading &) const = default;
    };
    std::optional<TReading> m_told;

    int m_tracedOn = -1; // what the trace last said of the radio's answers; -1: nothing yet

    // Last: it stops first, while what its work uses is still there.
    TWorkerThread<QObject> m_thread;
};
