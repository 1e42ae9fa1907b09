#include "CatLink.h"

#include "QtSerialPort.h"

#include <QCoreApplication>
#include <QThread>

namespace {

constexpr char IcomEnd = char(0xFD);
constexpr char KenwoodEnd = ';';

} // namespace

TCatLink::TCatLink(TPortFactory factory)
    : m_factory(std::move(factory))
    , m_trx(TrxList().first())
{
    if (!m_factory)
        m_factory = [] { return std::make_unique<TQtSerialPort>(); };
}

TCatLink::~TCatLink() = default;

void TCatLink::LoadTrx(const QString &storedName)
{
    if (storedName.isEmpty()) {
        m_trx = TrxList().first();
        return;
    }
    if (const std::optional<TTrxRecord> trx = FindTrx(storedName))
        m_trx = *trx;
}

void TCatLink::SetSettleWaits(int afterCloseMs, int afterOpenMs, int afterSettingsMs)
{
    m_afterCloseMs = afterCloseMs;
    m_afterOpenMs = afterOpenMs;
    m_afterSettingsMs = afterSettingsMs;
}

bool TCatLink::OpenCatPort(const QString &portName, QString &problem)
{
    problem.clear();
    m_catOn = false;
    if (portName == QLatin1String("..."))
        return false;
    if (m_port) {
        Close();
        QThread::msleep(ulong(m_afterCloseMs));
    }
    m_portName = portName;
    m_port = m_factory();
    // The built-in protocols fix their speeds; with no protocol the port keeps its defaults.
    int baud = 9600;
    if (m_trx.protocol == TCatProtocol::Kenwood)
        baud = 115200;
    const bool opened = m_port->Open(portName, baud);
    QThread::msleep(ulong(m_afterOpenMs));
    if (!opened) {
        problem = QCoreApplication::translate("TCatLink", "Не открывается порт CAT ") + portName;
        m_port.reset();
        return false;
    }
    // A line that cannot be switched (a pseudo-terminal, an adapter without RTS) does not stop the
    // radio from talking: the link goes on without it.
    switch (m_trx.protocol) {
    case TCatProtocol::Icom:
        m_port->SetDtr(false);
        m_port->SetRts(false);
        break;
    case TCatProtocol::Kenwood:
        m_port->SetDtr(false);
        m_port->SetRts(true);
        break;
    case TCatProtocol::None:
        break;
    }
    QThread::msleep(ulong(m_afterSettingsMs));
    m_catOn = true;
    return true;
}

void TCatLink::Close()
{
    if (m_port)
        m_port->Close();
    m_port.reset();
    m_catOn = false;
}

bool TCatLink::PortReady() const
{
    return m_port && m_port->IsOpen();
}

bool TCatLink::PortLost() const
{
    return m_port && m_port->Lost();
}

int TCatLink::IcomRead(quint8 command)
{
    m_port->Discard();
    m_port->Write(IcomRequest(m_trx.address, command));
    // On the shared CI-V line the controller hears its own request first.
    m_port->ReceiveUntil(IcomEnd, ReceiveTimeoutMs);
    bool complete = false;
    const QByteArray answer = m_port->ReceiveUntil(IcomEnd, ReceiveTimeoutMs, &complete);
    if (!complete) {
        m_catOn = false;
        return 0;
    }
    const std::optional<int> value = command == IcomReadFrequency
                                         ? ParseIcomFrequency(answer, m_trx.address)
                                         : ParseIcomMode(answer, m_trx.address);
    if (!value)
        return 0; // somebody else's frame: the flag stays as it was
    m_catOn = true;
    return *value;
}

std::optional<QByteArray> TCatLink::KenwoodRead(const QByteArray &request)
{
    m_port->Write(request);
    bool complete = false;
    const QByteArray answer = m_port->ReceiveUntil(KenwoodEnd, ReceiveTimeoutMs, &complete);
    if (!complete) {
        m_catOn = false;
        return std::nullopt;
    }
    m_catOn = true;
    return answer;
}

int TCatLink::ReadCatFrequency()
{
    if (!PortReady())
        return 0;
    switch (m_trx.protocol) {
    case TCatProtocol::Icom:
        return IcomRead(IcomReadFrequency);
    case TCatProtocol::Kenwood: {
        const std::optional<QByteArray> answer = KenwoodRead("FA;");
        return answer ? ParseKenwoodFrequency(*answer) : 0;
    }
    case TCatProtocol::None:
        break;
    }
    return 0;
}

int TCatLink::ReadCatMode()
{
    if (!PortReady())
        return 0;
    switch (m_trx.protocol) {
    case TCatProtocol::Icom:
        return IcomRead(IcomReadMode);
    case TCatProtocol::Kenwood: {
        const std::optional<QByteArray> answer = KenwoodRead("MD;");
        return answer ? ParseKenwoodMode(*answer) : 0;
    }
    case TCatProtocol::None:
        break;
    }
    return 0;
}

void TCatLink::SetCatFrequency(int frequency)
{
    if (!PortReady() || m_trx.protocol != TCatProtocol::Icom || frequency == 0)
        return;
    m_port->Discard();
    m_port->Write(IcomSetFrequencyFrame(m_trx.address, frequency));
}

bool TCatLink::SendMorse(const QString &text)
{
    if (!PortReady() || m_trx.protocol != TCatProtocol::Kenwood)
        return false;
    const QByteArray piece = text.left(MorsePiece).toLatin1().leftJustified(MorsePiece, ' ');
    return m_port->Write("KY " + piece + ";");
}

bool TCatLink::StopMorse()
{
    if (!PortReady() || m_trx.protocol != TCatProtocol::Kenwood)
        return false;
    return m_port->Write("KY0;");
}

bool TCatLink::SetKeyerSpeed(int wpm)
{
    if (!PortReady() || m_trx.protocol != TCatProtocol::Kenwood)
        return false;
    return m_port->Write("KS" + QByteArray::number(wpm).rightJustified(3, '0') + ";");
}
