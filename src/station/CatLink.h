#pragma once

#include "CatProtocol.h"
#include "CatRig.h"

#include <functional>
#include <memory>

class TSerialPort;

// The transceivers of the built-in list on a serial port: Icom CI-V and the Kenwood texts. Every
// request waits at most 100 ms for each answer, so a radio that is switched off costs 200 ms
// (CI-V: the echo, then the answer) or 100 ms (Kenwood) per request: the link runs on a thread of
// its own for that reason.
class TCatLink : public TCatRig
{
public:
    using TPortFactory = std::function<std::unique_ptr<TSerialPort>()>;
    static constexpr int ReceiveTimeoutMs = 100;

    // The factory makes the port object for each opening; the system's serial port by default.
    explicit TCatLink(TPortFactory factory = {});
    ~TCatLink() override;

    // The transceiver named by the stored setting (empty when it is not set: no transceiver). A
    // name not in the list leaves the current one as it was.
    void LoadTrx(const QString &storedName);
    const TTrxRecord &Trx() const { return m_trx; }
    // The waits around opening (200 ms after closing an earlier port, 500 ms after opening, 300 ms
    // after the line settings) give adapters and radios time to settle; tests may shorten them.
    void SetSettleWaits(int afterCloseMs, int afterOpenMs, int afterSettingsMs);

    bool OpenCatPort(const QString &portName, QString &problem) override;
    void Close() override;
    int ReadCatFrequency() override;
    int ReadCatMode() override;
    void SetCatFrequency(int frequency) override;
    bool CatOn() const override { return m_catOn; }
    bool PortLost() const override;
    // The Kenwood radios' keyer: "KY " + the text filled with blanks to 24 characters + ";",
    // "KY0;" to stop, "KS" + three digits of WPM + ";" for the speed. The Icom radios of the list
    // have none here.
    bool SendMorse(const QString &text) override;
    bool StopMorse() override;
    bool SetKeyerSpeed(int wpm) override;

private:
    // A CI-V read: the echo, then the answer; 0 when there is none.
    int IcomRead(quint8 command);
    // The Kenwood answer to a request, without its ";"; nothing when it timed out.
    std::optional<QByteArray> KenwoodRead(const QByteArray &request);
    bool PortReady() const;

    TPortFactory m_factory;
    std::unique_ptr<TSerialPort> m_port;
    QString m_portName;
    TTrxRecord m_trx;
    bool m_catOn = false;
    int m_afterCloseMs = 200;
    int m_afterOpenMs = 500;
    int m_afterSettingsMs = 300;
};
