/*
 * Keys Morse on a serial port from a thread of its own. The window side sets text, speed, timing
 * and repeat under m_mutex and calls Start, which wakes Run; Run calls Send for each start and
 * then reports idleness through m_sending and m_wake. Send copies the send state once, then
 * switches RTS and DTR through SetPtt and SetKey at deadlines that are all added onto one moment
 * of the clock. After each character it takes up the queued text, the remaining text and the
 * current speed under the lock, and signals the text still to send. A line that cannot be switched
 * ends sending through Fail, which drops both lines and empties the texts.
 */
#include "CwGenerator.h"

#include "KeyerClock.h"
#include "Morse.h"
#include "SerialPort.h"
#include "Trace.h"

#include <QCoreApplication>
#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

namespace {

constexpr qint64 NsPerMs = 1000000;

// Real-time scheduling where the system allows it; without it the keyer still keys to absolute
// deadlines, only with more jitter under load.
void AskForRealTimePriority()
{
    // Asks for 10 above the policy's minimum. The call's result is not checked, so without the
    // right to it the thread keeps its ordinary scheduling.
    sched_param parameters{};
    parameters.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
}

} // namespace

TCwGenerator::TCwGenerator(TSerialPort &port, TKeyerClock &clock, int wpm, QObject *parent)
    : TKeyer(parent)
    , m_port(port)
    , m_clock(clock)
    , m_speed(wpm)
{
    // The thread starts at once and sleeps in Run until the first Start.
    m_thread = std::thread([this] { Run(); });
}

TCwGenerator::~TCwGenerator()
{
    {
        // Both flags are set under the lock, so Run cannot miss the wake between testing its
        // predicate and sleeping. m_stop also ends a Send in progress at its next check, and join
        // waits for that.
        const std::lock_guard lock(m_mutex);
        m_terminate = true;
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void TCwGenerator::SetCurrentText(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    // A text longer than MaxText keeps only its first MaxText characters.
    m_current = text.left(MaxText);
}

void TCwGenerator::QueueText(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    // Replaces anything queued before it; Send appends it after the character being keyed.
    m_queued = text.left(MaxText);
}

QString TCwGenerator::CurrentText() const
{
    const std::lock_guard lock(m_mutex);
    return m_current;
}

void TCwGenerator::SetTiming(const TMorseTiming &timing, int pttLeadMs)
{
    const std::lock_guard lock(m_mutex);
    m_timing = timing;
    // A lead outside 0..250 ms is clamped, so 300 becomes 250.
    m_pttLeadMs = std::clamp(pttLeadMs, 0, 250);
}

void TCwGenerator::SetSpeed(int wpm)
{
    const std::lock_guard lock(m_mutex);
    m_speed = wpm;
}

void TCwGenerator::SetRepeat(bool on)
{
    const std::lock_guard lock(m_mutex);
    m_repeat = on;
}

void TCwGenerator::Start()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = false;
        m_startRequested = true;
        // m_sending is set here rather than by the thread, so a WaitUntilIdle called right after
        // Start does not see the keyer as idle before Run wakes.
        m_sending = true;
    }
    m_wake.notify_all();
}

void TCwGenerator::Stop()
{
    // Sets only the atomic flag, which Send reads at its next check without the lock. It stays set
    // until the next Start clears it.
    m_stop = true;
}

bool TCwGenerator::WaitUntilIdle(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // True when the keyer went idle in time. Run notifies m_wake after each Send, and the
    // predicate guards against wakes without a change.
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !m_sending && !m_startRequested; });
}

void TCwGenerator::Run()
{
    // Sleeps end when asked, not up to 50 us later as the system's default slack lets them.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // Real-time priority is asked for only with a clock that keys in real time.
    if (m_clock.RealTime())
        AskForRealTimePriority();
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_terminate || m_startRequested; });
            if (m_terminate)
                return;
        }
        Send();
        {
            const std::lock_guard lock(m_mutex);
            // Idle unless a Start came after Send cleared m_startRequested; in that case the loop
            // sends again without sleeping.
            m_sending = m_startRequested;
        }
        m_wake.notify_all();
    }
}

void TCwGenerator::Wait(qint64 &moment, qint64 ns)
{
    // Each deadline grows from the previous deadline, not from now, so oversleeping once shortens
    // the next wait instead of adding up: three 60 ms waits from moment 0 end at 60, 120 and 180
    // ms.
    moment += ns;
    m_clock.SleepUntil(moment);
}

bool TCwGenerator::SetKey(bool on)
{
    // The key signal goes out before DTR switches, while the PTT signal goes out after RTS
    // switches.
    emit KeyChanged(on);
    return m_port.SetDtr(on);
}

bool TCwGenerator::SetPtt(bool on)
{
    const bool done = m_port.SetRts(on);
    emit PttChanged(on);
    return done;
}

void TCwGenerator::Fail()
{
    // Released as far as the port still allows.
    m_port.SetDtr(false);
    m_port.SetRts(false);
    emit KeyChanged(false);
    emit PttChanged(false);
    {
        // The texts are emptied so that nothing is left to send or to show.
        const std::lock_guard lock(m_mutex);
        m_current.clear();
        m_queued.clear();
    }
    emit TextChanged(QString());
    qCWarning(lcKeyer).noquote() << "port stopped answering, sending stopped:"
                                 << m_port.ErrorText();
    // After Send returns, Run sets m_sending as usual, also after a failure, so WaitUntilIdle
    // still ends.
    emit PortFailed(
        QCoreApplication::translate("TCwGenerator", "Порт CW не отвечает, передача остановлена: ") +
        m_port.ErrorText());
}

void TCwGenerator::Send()
{
    int speed = 0;
    QString text;
    TMorseTiming timing;
    int leadMs = 0;
    {
        const std::lock_guard lock(m_mutex);
        // The start is taken up here. The state is copied so that the window may change it while
        // characters are keyed.
        m_startRequested = false;
        speed = m_speed;
        text = m_current;
        timing = m_timing;
        leadMs = m_pttLeadMs;
    }
    qint64 moment = m_clock.NowNs();
    // An empty text raises no PTT and keys nothing, but still ends with RTS dropped and the Ready
    // state.
    if (!text.isEmpty()) {
        emit StateChanged(TKeyerState::Sending, QString());
        if (!SetPtt(true))
            return Fail();
        Wait(moment, leadMs * NsPerMs);
    }
    while (!text.isEmpty() && !Stopped()) {
        const QChar c = text.at(0);
        const qint64 dot = DotNanoseconds(speed);
        const char *pattern = MorsePattern(c);
        if (c == QLatin1Char(' ')) {
            // A blank keys nothing; its wait comes from the timing for that character.
            if (!Stopped())
                Wait(moment, timing.CharacterNs(c, dot));
        } else if (pattern) {
            // A stop is seen only between elements of the pattern.
            for (const char *element = pattern; *element && !Stopped(); ++element) {
                if (!SetKey(true))
                    return Fail();
                // The element is keyed whole, also when a stop comes meanwhile.
                Wait(moment, timing.OnNs(dot, *element == '-'));
                if (!SetKey(false))
                    return Fail();
                // After a stop the element's gap is skipped, so the lines drop at once.
                if (!Stopped())
                    Wait(moment, timing.GapNs(dot));
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            // Queued text goes after everything still waiting, before the first character is taken
            // off, and the result is cut back to MaxText.
            if (!m_queued.isEmpty()) {
                text += m_queued;
                m_queued.clear();
            }
            text.remove(0, 1);
            text.truncate(MaxText);
            m_current = text;
            // The speed read here applies to the gap below and to the next character.
            speed = m_speed; // a new speed counts from here on
        }
        emit TextChanged(text);
        if (!Stopped() && c != QLatin1Char(' ')) {
            // The rest of the gap to the next character: what the elements' gaps left of it (all
            // of it for a character without a pattern).
            const qint64 newDot = DotNanoseconds(speed);
            // extraCharSpace is clamped to 0..6. With a 60 ms dot and no extra spacing, this waits
            // 120 ms, which with the last element's 60 ms gap makes 180 ms; a character without a
            // pattern waits the whole 180 ms here.
            const qint64 charGap = qint64(2 + std::clamp(timing.extraCharSpace, 0, 6)) * newDot;
            Wait(moment, pattern ? charGap : charGap + newDot);
        }
    }
    if (!SetPtt(false))
        return Fail();
    bool repeat = false;
    {
        const std::lock_guard lock(m_mutex);
        // A stopped text is dropped; m_stop itself stays set until the next Start.
        if (Stopped())
            m_current.clear();
        repeat = m_repeat;
        m_startRequested = false; // a start asked for while sending is not kept
    }
    emit StateChanged(TKeyerState::Ready, QString());
    // Repeat is asked for only when the text ran out without a stop; the receiver decides whether
    // to start again.
    if (Stopped())
        emit TextChanged(QString());
    else if (repeat)
        emit RepeatRequested();
}
