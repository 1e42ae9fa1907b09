#pragma once

#include <QObject>
#include <QString>

// What the CW window shows of a keyer.
enum class TKeyerState {
    Ready,       // waiting for a text
    Sending,     // a text is on its way
    BufferFull,  // the device has asked us to hold the rest back for a moment
    NotAnswering // the device or the daemon does not answer: nothing is keyed
};

// The keyers behind one face: the serial port's lines keyed by this program, a keyer chip on a
// serial port, a keying daemon over UDP, the radio's own keyer over CAT. The CW messages hand
// texts over, start, stop and set the speed through it; every keyer talks to its device on a
// thread of its own and reports through queued signals, so no window ever waits for it.
//
// The send state: the current text is what is still to be sent (the keyer shortens it as it goes),
// the queued text is appended after the character being sent. Both are cut to MaxText.
class TKeyer : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxText = 255;
    // One speed for every keyer: words per minute of the word PARIS, a dot of 1200 / WPM ms.
    static constexpr int MinWpm = 10;
    static constexpr int MaxWpm = 50;

    using QObject::QObject;

    // The name the CW window shows for the keyer ("WinKeyer /dev/ttyUSB0" ...).
    virtual QString Name() const = 0;

    virtual void SetCurrentText(const QString &text) = 0;
    virtual void QueueText(const QString &text) = 0;
    virtual QString CurrentText() const = 0;
    virtual void SetSpeed(int wpm) = 0;
    virtual void SetRepeat(bool on) = 0;
    // Starts sending the current text (and clears the stop flag).
    virtual void Start() = 0;
    // Stops sending within one character; the text is emptied.
    virtual void Stop() = 0;
    virtual bool Sending() const = 0;
    // Waits until the keyer is idle; false when it is still sending after the time-out.
    virtual bool WaitUntilIdle(int timeoutMs) const = 0;

signals:
    void PttChanged(bool on);
    void KeyChanged(bool on);
    // What is still to be sent, after every character and after a stop.
    void TextChanged(const QString &rest);
    // A text ended normally with the repeat flag set: the window starts its repeat timer.
    void RepeatRequested();
    // The device failed while keying (an adapter pulled out): sending stopped.
    void PortFailed(const QString &text);
    // Ready, sending, buffer full, not answering; detail says more where there is more to say.
    void StateChanged(TKeyerState state, const QString &detail);
    // The operator turned the speed knob of the device: the new speed.
    void SpeedReported(int wpm);
    // The operator took over with the paddle (true), or let go of it (false).
    void PaddleBreak(bool on);
};

// The state as the CW window words it.
QString KeyerStateText(TKeyerState state);
