#pragma once

#include "TextKeyer.h"

#include <QByteArray>

// The settings of a keyer chip of the WinKeyer family.
struct TWinKeyerSettings
{
    QString port;         // device path or name
    int weight = 50;      // 10 to 90, 50 even
    int pttLeadMs = 30;   // 0 to 2550, in steps of 10 ms
    int pttTailMs = 30;   // 0 to 2550, in steps of 10 ms
    int sidetoneHz = 600; // 0: no side tone for the text we send (the paddle keeps its own)
    int potMinWpm = 10;   // the speed knob's range: from here ...
    int potRangeWpm = 40; // ... this much upwards
};

// The WinKeyer protocol (version 2, which version 3 chips speak as well), 1200 baud, 8 data bits,
// no parity, 2 stop bits. Host to keyer: commands below 0x20, text as upper-case ASCII:
//   00 02       host open; the keyer answers its version (20.. version 2, 30.. version 3)
//   00 03       host close
//   0E m        mode (m bit 2: echo every character once it is sent)
//   01 n        side tone: n 1..10 is 4000 / n Hz; bit 7 sets it for the paddle only
//   02 w        speed in WPM (0: the speed knob)
//   03 w        weighting (50 even)
//   04 l t      PTT lead and tail in 10 ms steps
//   05 m r 0    speed knob from m WPM, r WPM wide
//   09 p        pin configuration (bit 0 PTT, bit 1 side tone, bits 3-2 key output 1)
//   0A          clear the buffer: stops sending at once
//   15          ask for the status
// Keyer to host: 110xxxxx status (bit 0 XOFF: buffer two thirds full, bit 1 the paddle broke in,
// bit 2 busy sending, bit 4 waiting), 10xxxxxx the speed knob (WPM above its minimum), anything
// below 0x80 the echo of a character just sent. Status bytes come by themselves when it changes.
class TWinKeyer : public TTextKeyer
{
    Q_OBJECT

public:
    // How long the keyer may take to answer host open.
    static constexpr int AnswerMs = 1000;
    // At most this many characters are in the keyer's buffer at a time (it holds 128).
    static constexpr int BufferWindow = 48;

    TWinKeyer(const TWinKeyerSettings &settings, int wpm, QObject *parent = nullptr);
    ~TWinKeyer() override;

    QString Name() const override;
    // The version byte the keyer answered host open with; 0 before.
    int Version() const { return m_version; }

    // The commands after host open that bring the keyer to the settings (the speed follows).
    static QByteArray SetupCommands(const TWinKeyerSettings &settings);

protected:
    bool OpenDevice(QString &problem) override;
    void CloseDevice() override;
    bool ApplySpeed(int wpm) override;
    bool Transmit(const QString &text, int wpm) override;
    void Abort() override;
    TProgress Service(int timeoutMs) override;

private:
    bool WriteAll(const QByteArray &bytes);
    // Reads what has come within timeoutMs (or until woken); false when the device is gone.
    bool ReadSome(int timeoutMs, QByteArray &bytes);
    void Flush(TProgress &progress);

    TWinKeyerSettings m_settings;
    int m_fd = -1;
    std::atomic<int> m_version{0};
    QByteArray m_out;   // text not yet given to the keyer (its buffer is full enough)
    int m_unechoed = 0; // given to the keyer, not yet echoed
    bool m_xoff = false;
    bool m_keyerBusy = false; // we gave it text it has not finished
    bool m_sawBusy = false;   // it said busy since we gave it text
    bool m_breakIn = false;
    qint64 m_lastHeardNs = 0;
};
