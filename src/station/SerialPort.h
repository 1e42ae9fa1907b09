#pragma once

#include <QByteArray>
#include <QString>

// A serial port as the keyer and the transceiver link use it: opened by name, the two modem
// control lines, bytes out and bytes in up to a marker. Failures are results, never exceptions:
// ErrorText() says what went wrong last.
class TSerialPort
{
public:
    virtual ~TSerialPort() = default;

    // Opens the named port (a device path or a name the system lists) with the line settings
    // given; false when it cannot be opened.
    virtual bool Open(const QString &name, int baud) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual QString ErrorText() const = 0;
    // The device went away while open (an adapter pulled out): only opening it again helps.
    virtual bool Lost() const { return false; }

    virtual bool SetDtr(bool on) = 0;
    virtual bool SetRts(bool on) = 0;
    // Throws away what is waiting to be read or written.
    virtual bool Discard() = 0;
    virtual bool Write(const QByteArray &bytes) = 0;
    // The bytes before the marker (which is read but not returned); complete tells whether the
    // marker came before the time-out (in milliseconds) ran out or maxBytes were read.
    virtual QByteArray ReceiveUntil(char marker, int timeoutMs, bool *complete = nullptr,
                                    int maxBytes = 256) = 0;
};
