#pragma once

#include "SerialPort.h"

#include <QSerialPort>

// The serial port of the system (QSerialPort): any device path the operator names (/dev/ttyUSB0,
// a /dev/serial/by-id/ link, a pseudo-terminal) or a name the system lists. 8 data bits, no
// parity, one stop bit, no flow control. Used by one thread at a time.
class TQtSerialPort : public TSerialPort
{
public:
    bool Open(const QString &name, int baud) override;
    void Close() override;
    bool IsOpen() const override;
    QString ErrorText() const override;
    bool Lost() const override;
    bool SetDtr(bool on) override;
    bool SetRts(bool on) override;
    bool Discard() override;
    bool Write(const QByteArray &bytes) override;
    QByteArray ReceiveUntil(char marker, int timeoutMs, bool *complete = nullptr,
                            int maxBytes = 256) override;

private:
    QSerialPort m_port;
    QString m_device; // the path of the open device
};
