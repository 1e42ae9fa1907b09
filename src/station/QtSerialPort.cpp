#include "QtSerialPort.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPortInfo>

bool TQtSerialPort::Open(const QString &name, int baud)
{
    Close();
    m_port.setPortName(name);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    m_device = QSerialPortInfo(m_port).systemLocation();
    if (!m_port.setBaudRate(baud) || !m_port.setDataBits(QSerialPort::Data8) ||
        !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::OneStop) ||
        !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        m_port.close();
        return false;
    }
    return true;
}

void TQtSerialPort::Close()
{
    if (m_port.isOpen())
        m_port.close();
}

bool TQtSerialPort::Lost() const
{
    if (!m_port.isOpen())
        return false;
    // An unplugged adapter takes its device file with it; reads and writes on it then fail with a
    // resource error.
    return m_port.error() == QSerialPort::ResourceError ||
           (!m_device.isEmpty() && !QFileInfo::exists(m_device));
}

bool TQtSerialPort::IsOpen() const
{
    return m_port.isOpen();
}

QString TQtSerialPort::ErrorText() const
{
    return m_port.error() == QSerialPort::NoError ? QString() : m_port.errorString();
}

bool TQtSerialPort::SetDtr(bool on)
{
    return m_port.isOpen() && m_port.setDataTerminalReady(on);
}

bool TQtSerialPort::SetRts(bool on)
{
    return m_port.isOpen() && m_port.setRequestToSend(on);
}

bool TQtSerialPort::Discard()
{
    // Only what came in: every write has left the program already, and throwing away what the
    // system still has to send would drop a request the radio has not had yet.
    return m_port.isOpen() && m_port.clear(QSerialPort::Input);
}

bool TQtSerialPort::Write(const QByteArray &bytes)
{
    if (!m_port.isOpen() || m_port.write(bytes) != bytes.size())
        return false;
    return m_port.waitForBytesWritten(1000);
}

QByteArray TQtSerialPort::ReceiveUntil(char marker, int timeoutMs, bool *complete, int maxBytes)
{
    QByteArray received;
    if (complete)
        *complete = false;
    if (!m_port.isOpen())
        return received;
    const QDeadlineTimer deadline(timeoutMs);
    while (received.size() < maxBytes) {
        if (m_port.bytesAvailable() == 0 &&
            (deadline.hasExpired() || !m_port.waitForReadyRead(int(deadline.remainingTime()))))
            break; // the time is up, or the port failed
        // Byte by byte, so that nothing after the marker is taken from the next answer.
        char c = 0;
        if (m_port.read(&c, 1) != 1)
            break;
        if (c == marker) {
            if (complete)
                *complete = true;
            break;
        }
        received += c;
    }
    return received;
}
