#include "CatControl.h"

#include "CatLink.h"
#include "CatProtocol.h"
#include "ConfigStore.h"
#include "HamlibRig.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

std::unique_ptr<TCatRig> MakeCatRig(const QString &storedTrxName, const TCatPortSettings &settings)
{
    if (!FindTrx(storedTrxName)) {
        if (const std::optional<int> model = HamlibModelOf(storedTrxName))
            return std::make_unique<THamlibRig>(*model, settings);
    }
    // A name in neither list leaves the link without a protocol: the port is opened, and every
    // request reads nothing.
    auto link = std::make_unique<TCatLink>();
    link->LoadTrx(storedTrxName);
    return link;
}

TCatPortSettings CatPortSettingsOf(const TConfigStore &config)
{
    TCatPortSettings settings;
    auto number = [&](const char *name, int fallback, int last) {
        bool ok = false;
        const int value = config.ConfigText(QLatin1String(name)).toInt(&ok);
        return ok && value >= 0 && value <= last ? value : fallback;
    };
    settings.speed = number("CatPortSpeed", 9600, 115200);
    if (settings.speed == 0)
        settings.speed = 9600;
    settings.bitsIndex = number("CatPortBits", 4, 4);
    settings.parityIndex = number("CatPortChet", 2, 4);
    settings.stopIndex = number("CatPortStop", 0, 2);
    return settings;
}

TCatControl::TCatControl(TCatRigFactory factory, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_thread(QStringLiteral("CatLink"), new QObject)
{
    m_thread.Post([this] {
        m_clock = new QTimer(m_thread.Worker());
        connect(m_clock, &QTimer::timeout, m_thread.Worker(), [this] { ClockPoll(); });
    });
}

TCatControl::~TCatControl()
{
    // The rig (and the port objects in it) go on the thread that made them.
    m_thread.Stop([this] {
        m_clock->stop();
        m_rig.reset();
    });
}

void TCatControl::Report(std::function<void()> signal)
{
    QMetaObject::invokeMethod(this, std::move(signal), Qt::QueuedConnection);
}

void TCatControl::SetPollInterval(int ms)
{
    m_thread.Post([this, ms] {
        m_pollMs = ms;
        if (ms <= 0)
            m_clock->stop();
        else if (m_rig)
            m_clock->start(ms);
    });
}

void TCatControl::Start(const QString &storedTrxName, const QString &portName,
                        const TCatPortSettings &settings)
{
    m_busy = true;
    m_thread.Post([this, storedTrxName, portName, settings] {
        m_trxName = storedTrxName;
        m_portName = portName;
        m_settings = settings;
        m_lost = false;
        if (m_rig)
            m_rig->Close();
        m_rig = m_factory(storedTrxName, settings);
        QString problem;
        const bool on = m_rig->OpenCatPort(portName, problem);
        m_told.reset(); // the first reading of a link is always told
        if (on)
            qCInfo(lcCat).noquote() << "port" << portName << "opened for" << storedTrxName;
        else
            qCWarning(lcCat).noquote() << "port" << portName << "not opened:" << problem;
        if (!on)
            m_rig.reset(); // no link for this run
        if (on && m_pollMs > 0)
            m_clock->start(m_pollMs);
        else
            m_clock->stop();
        m_busy = false;
        Report([this, on, problem] {
            m_catOn = on;
            emit Opened(on, problem);
        });
    });
}

void TCatControl::Poll()
{
    // A request still waiting for the radio is answer enough for this tick.
    bool idle = false;
    if (!m_busy.compare_exchange_strong(idle, true))
        return;
    m_thread.Post([this] {
        PollOnThread();
        m_busy = false;
    });
}

void TCatControl::ClockPoll()
{
    bool idle = false;
    if (!m_busy.compare_exchange_strong(idle, true))
        return; // a request of the windows is on its way: it reads for this tick
    PollOnThread();
    m_busy = false;
}

void TCatControl::Tell(int frequency, int mode, bool on)
{
    const TReading reading{frequency, mode, on};
    if (m_told == reading)
        return;
    m_told = reading;
    Report([this, frequency, mode, on] {
        m_catOn = on;
        emit Reading(frequency, mode, on);
    });
}

void TCatControl::PollOnThread()
{
    if (!m_rig)
        return;
    if (m_lost) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_lastRetryMs < m_retryMs)
            return;
        m_lastRetryMs = now;
        auto rig = m_factory(m_trxName, m_settings);
        QString problem;
        if (!rig->OpenCatPort(m_portName, problem)) {
            qCDebug(lcCat).noquote() << "port" << m_portName << "still not there:" << problem;
            return;
        }
        qCInfo(lcCat).noquote() << "port" << m_portName << "opened again";
        m_rig = std::move(rig);
        m_lost = false;
    }
    const int frequency = m_rig->ReadCatFrequency();
    const int mode = frequency != 0 ? m_rig->ReadCatMode() : 0;
    if (m_rig->PortLost()) {
        m_rig->Close();
        m_lost = true;
        qCWarning(lcCat).noquote()
            << "port" << m_portName << "lost; retrying every" << m_retryMs << "ms";
        m_lastRetryMs = QDateTime::currentMSecsSinceEpoch();
        const QString text = QCoreApplication::translate(
                                 "TCatControl", "Пропал порт CAT %1: пробую открыть его снова")
                                 .arg(m_portName);
        m_told = TReading{0, 0, false};
        Report([this, text] {
            m_catOn = false;
            emit PortLost(text);
            emit Reading(0, 0, false);
        });
        return;
    }
    const bool on = m_rig->CatOn();
    // Only the changes: a silent radio is said once, not at every poll.
    if (int(on) != m_tracedOn) {
        if (on)
            qCInfo(lcCat).noquote() << "the transceiver answers on" << m_portName;
        else
            qCWarning(lcCat).noquote() << "no answer from the transceiver on" << m_portName;
        m_tracedOn = int(on);
    }
    Tell(frequency, mode, on);
}

void TCatControl::SetCatFrequency(int frequency)
{
    if (frequency == 0)
        return;
    m_thread.Post([this, frequency] {
        if (m_rig && !m_lost)
            m_rig->SetCatFrequency(frequency);
    });
}

void TCatControl::SendMorse(const QString &text)
{
    m_thread.Post([this, text] {
        if (m_rig && !m_lost && m_rig->SendMorse(text))
            return;
        const QString problem =
            m_rig ? QCoreApplication::translate("TCatControl", "Радио не передает CW по CAT")
                  : QCoreApplication::translate("TCatControl", "Нет связи с радио по CAT");
        Report([this, problem] { emit MorseRefused(problem); });
    });
}

void TCatControl::StopMorse()
{
    m_thread.Post([this] {
        if (m_rig && !m_lost)
            m_rig->StopMorse();
    });
}

void TCatControl::SetKeyerSpeed(int wpm)
{
    m_thread.Post([this, wpm] {
        if (m_rig && !m_lost)
            m_rig->SetKeyerSpeed(wpm);
    });
}
