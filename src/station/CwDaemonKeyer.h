#pragma once

#include "TextKeyer.h"

// A keying daemon on the network, by UDP datagrams (port 6789 unless told otherwise): a datagram of
// text is keyed as it comes; requests start with ESC (0x1B):
//   ESC 2 <wpm>     speed
//   ESC 7 <-50..50> weighting (0 even)
//   ESC d <ms>      PTT on this long before the text (the daemon keys PTT itself)
//   ESC 4           stop sending and drop what is waiting
// The daemon does not say what it has sent: the keyer follows the text by the standard timing.
class TCwDaemonKeyer : public TTextKeyer
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 6789;
    static inline const QString DefaultAddress = QStringLiteral("127.0.0.1:6789");

    // address is host:port (or a host alone); weight 25 to 75 (50 even).
    TCwDaemonKeyer(const QString &address, int wpm, int weight = 50, int pttLeadMs = 30,
                   QObject *parent = nullptr);
    ~TCwDaemonKeyer() override;

    QString Name() const override { return QStringLiteral("cwdaemon ") + m_address; }

protected:
    bool OpenDevice(QString &problem) override;
    void CloseDevice() override;
    bool ApplySpeed(int wpm) override;
    bool Transmit(const QString &text, int wpm) override;
    void Abort() override;
    TProgress Service(int timeoutMs) override;

private:
    bool SendDatagram(const QByteArray &bytes);

    QString m_address;
    int m_weight;
    int m_pttLeadMs;
    int m_socket = -1;
    TSendSchedule m_schedule;
    bool m_refused = false;
};
