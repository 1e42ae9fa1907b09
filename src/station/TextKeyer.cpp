/*
 * Carries out the send state of the keyers that take text, on a thread of their own. The window's
 * calls change fields guarded by m_mutex and write to an eventfd. Run takes a snapshot of those
 * fields on each pass, opens the device, applies a changed speed and hands text to the derived
 * class's Transmit. It then waits in Service, trims the in-flight text as characters are reported
 * sent, and ends through Finish or Failed, which return to idle and wake WaitUntilIdle.
 * TSendSchedule predicts character end times for devices that report no progress.
 */
#include "TextKeyer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

TTextKeyer::TTextKeyer(int wpm, QObject *parent)
    : TKeyer(parent)
    , m_speed(std::clamp(wpm, int(MinWpm), int(MaxWpm)))
{
    // Non-blocking, so Wake and ClearWake never block: each write adds to the counter, and the
    // descriptor stays readable until Run drains it.
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // StateChanged carries a TKeyerState from the keyer's thread, so the type must be registered
    // for queued connections.
    qRegisterMetaType<TKeyerState>();
}

TTextKeyer::~TTextKeyer()
{
    // Does nothing when a derived destructor has already joined the thread. The descriptor is
    // closed only after the join, so the thread never polls a closed descriptor.
    EndThread();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

QString TTextKeyer::Sendable(const QString &text)
{
    QString sendable;
    sendable.reserve(text.size());
    // The text is upper-cased before the lookup, so "cq" is kept as "CQ"; a character is dropped
    // only when it is neither a blank nor has a pattern.
    for (const QChar c : text.toUpper())
        if (c == QLatin1Char(' ') || MorsePattern(c))
            sendable += c;
    return sendable;
}

qint64 TTextKeyer::NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 2 s and 5 ns give 2000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void TTextKeyer::Begin()
{
    // A second Begin does not start another thread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
}

void TTextKeyer::EndThread()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        // Run checks m_terminate under the mutex at the top of each pass; the Wake below cuts
        // short a Service or poll wait so that check comes at once.
        m_terminate = true;
    }
    Wake();
    m_thread.join();
}

void TTextKeyer::Wake()
{
    const quint64 one = 1;
    if (::write(m_wakeFd, &one, sizeof one) < 0 && errno != EAGAIN) {
        // The counter is full: the thread is woken anyway.
    }
}

void TTextKeyer::ClearWake()
{
    quint64 count = 0;
    // Reads until the non-blocking read fails, leaving the counter at zero.
    while (::read(m_wakeFd, &count, sizeof count) > 0) {
    }
}

void TTextKeyer::SetCurrentText(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    // Does not wake the thread: the text is only taken by the next Start. The length limit is
    // applied before unsendable characters are dropped.
    m_current = Sendable(text.left(MaxText));
}

void TTextKeyer::QueueText(const QString &text)
{
    {
        const std::lock_guard lock(m_mutex);
        // Replaces any queued text that Run has not taken yet, rather than adding to it.
        m_queued = Sendable(text.left(MaxText));
    }
    Wake();
}

QString TTextKeyer::CurrentText() const
{
    const std::lock_guard lock(m_mutex);
    return m_current;
}

void TTextKeyer::SetSpeed(int wpm)
{
    {
        const std::lock_guard lock(m_mutex);
        // Run compares this with the speed it last applied and calls ApplySpeed on its next pass.
        m_speed = std::clamp(wpm, MinWpm, MaxWpm);
    }
    Wake();
}

void TTextKeyer::SetRepeat(bool on)
{
    const std::lock_guard lock(m_mutex);
    // Read only by Finish, when a text has run out.
    m_repeat = on;
}

void TTextKeyer::Start()
{
    {
        // A stop asked for just before is still carried out first: Esc, then F1 at once, must
        // not let the old text run on in the device.
        const std::lock_guard lock(m_mutex);
        m_startRequested = true;
        // Set here rather than by the thread, so Sending and WaitUntilIdle count the start as busy
        // before Run has seen it.
        m_sending = true;
    }
    Wake();
}

void TTextKeyer::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopRequested = true;
        // A start not yet taken by Run is cancelled along with the text.
        m_startRequested = false;
    }
    Wake();
}

bool TTextKeyer::WaitUntilIdle(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // False when the timeout passes while a text is still sending or a start is still waiting.
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !m_sending && !m_startRequested; });
}

void TTextKeyer::ReportState(TKeyerState state, const QString &detail)
{
    // The same state with the same detail is not emitted again, so Service can report on every
    // status byte.
    if (m_state == state && m_lastDetail == detail)
        return;
    m_state = state;
    m_lastDetail = detail;
    emit StateChanged(state, detail);
}

void TTextKeyer::ReportSpeed(int wpm)
{
    {
        const std::lock_guard lock(m_mutex);
        m_speed = std::clamp(wpm, MinWpm, MaxWpm);
    }
    // The stored speed is clamped; the signal carries wpm as given. Run then sees a speed
    // different from the one applied and sends it to the device.
    emit SpeedReported(wpm);
}

void TTextKeyer::Finish(bool stopped)
{
    bool repeat = false;
    {
        const std::lock_guard lock(m_mutex);
        m_current.clear();
        repeat = m_repeat;
        // A start that arrived meanwhile keeps m_sending set, so WaitUntilIdle goes on waiting for
        // that text.
        if (!m_startRequested)
            m_sending = false;
    }
    m_busy = false;
    // The empty text once: a text that ran out has said so with its last character already.
    if (stopped || !m_inFlight.isEmpty())
        emit TextChanged(QString());
    m_inFlight.clear();
    emit KeyChanged(false);
    emit PttChanged(false);
    // While the device is closed, Failed reports NotAnswering itself.
    if (m_open)
        ReportState(TKeyerState::Ready);
    m_idle.notify_all();
    if (!stopped && repeat)
        emit RepeatRequested();
}

void TTextKeyer::Failed(const QString &problem)
{
    // Taken before Finish clears m_busy: PortFailed is emitted only when a text was being sent.
    const bool wasBusy = m_busy;
    CloseDevice();
    m_open = false;
    {
        const std::lock_guard lock(m_mutex);
        // A queue kept across the failure would go out with the next start.
        m_queued.clear();
    }
    Finish(true);
    ReportState(TKeyerState::NotAnswering, problem);
    if (wasBusy)
        emit PortFailed(problem);
}

void TTextKeyer::Run()
{
    QString problem;
    m_open = OpenDevice(problem);
    if (m_open)
        ReportState(TKeyerState::Ready);
    else
        ReportState(TKeyerState::NotAnswering, problem);
    // The speed last sent to the device; reset when the device reopens so the new connection gets
    // the speed again.
    int applied = 0;
    while (true) {
        // Drained before the snapshot: a Wake that comes after the snapshot leaves the descriptor
        // readable, so the next wait returns at once and the request is not lost.
        ClearWake();
        bool start = false;
        bool stop = false;
        int speed = 0;
        QString text;
        QString queued;
        {
            const std::lock_guard lock(m_mutex);
            if (m_terminate)
                break;
            start = m_startRequested;
            stop = m_stopRequested;
            m_startRequested = false;
            m_stopRequested = false;
            speed = m_speed;
            if (start)
                text = m_current;
            // While idle, queued text stays put for the next start.
            if (m_busy || start) {
                queued = m_queued;
                m_queued.clear();
            }
        }
        // A stop and a start taken in the same pass are both carried out, the stop first.
        if (stop && m_busy) {
            Abort();
            Finish(true);
        } else if (stop) {
            Finish(true);
        }
        if (start && !m_open) {
            // A device that was not there may be now: each start tries it again.
            m_open = OpenDevice(problem);
            if (m_open) {
                applied = 0;
                ReportState(TKeyerState::Ready);
            } else {
                ReportState(TKeyerState::NotAnswering, problem);
                Finish(true);
                emit PortFailed(problem);
                continue;
            }
        }
        // The speed goes before Transmit, so new text is sent at the new speed.
        if (m_open && speed != applied) {
            if (!ApplySpeed(speed)) {
                Failed(QCoreApplication::translate("TTextKeyer", "скорость не передана"));
                continue;
            }
            applied = speed;
        }
        if (start) {
            text += queued;
            queued.clear();
            // With repeat on, an empty text still asks for a repeat through Finish.
            if (text.isEmpty()) {
                Finish(false);
            } else {
                m_busy = true;
                m_inFlight = text;
                emit PttChanged(true);
                ReportState(TKeyerState::Sending);
                if (!Transmit(text, speed)) {
                    Failed(QCoreApplication::translate("TTextKeyer", "текст не передан"));
                    continue;
                }
            }
        } else if (m_busy && !queued.isEmpty()) {
            // Added to a running text; m_current follows so CurrentText shows all that is still to
            // go.
            m_inFlight += queued;
            {
                const std::lock_guard lock(m_mutex);
                m_current = m_inFlight;
            }
            if (!Transmit(queued, speed)) {
                Failed(QCoreApplication::translate("TTextKeyer", "текст не передан"));
                continue;
            }
        }
        if (!m_open) {
            // Nothing to wait for but the window.
            pollfd p{m_wakeFd, POLLIN, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        // Short waits while sending, so progress reaches the window quickly.
        const TProgress progress = Service(m_busy ? 20 : 200);
        if (progress.failed) {
            Failed(progress.problem);
            continue;
        }
        if (!m_busy)
            continue;
        if (progress.sent > 0) {
            // For example, in flight "CQ TEST" with 3 sent leaves "TEST"; the min keeps an
            // overcount from going past the end.
            m_inFlight.remove(0, std::min<qsizetype>(progress.sent, m_inFlight.size()));
            {
                const std::lock_guard lock(m_mutex);
                m_current = m_inFlight;
            }
            emit TextChanged(m_inFlight);
        }
        if (progress.idle) {
            // Text queued in the meantime still goes; otherwise the text has ended.
            QString more;
            {
                const std::lock_guard lock(m_mutex);
                more = m_queued;
                m_queued.clear();
            }
            if (!more.isEmpty()) {
                m_inFlight = more;
                {
                    const std::lock_guard lock(m_mutex);
                    m_current = more;
                }
                emit TextChanged(more);
                // m_busy stays true, so the queued text is followed like the one before it.
                if (!Transmit(more, speed))
                    Failed(QCoreApplication::translate("TTextKeyer", "текст не передан"));
                continue;
            }
            Finish(false);
        }
    }
    // Reached only on m_terminate: the device is stopped and closed on the thread that used it.
    if (m_busy)
        Abort();
    if (m_open)
        CloseDevice();
    m_open = false;
}

void TSendSchedule::Add(const QString &text, int wpm, qint64 nowNs, const TMorseTiming &timing)
{
    // Continues from the later of now and the last end: with ends [100] and now 50 the text starts
    // at 100, with now 150 it starts at 150.
    qint64 end = m_ends.empty() ? nowNs : std::max(nowNs, m_ends.back());
    const qint64 dot = DotNanoseconds(wpm);
    for (const QChar c : text) {
        end += timing.CharacterNs(c, dot);
        m_ends.push_back(end);
    }
}

int TSendSchedule::TakeDone(qint64 nowNs)
{
    int done = 0;
    // For example, ends [100, 200, 300] at now 250 give 2 and leave [300].
    while (!m_ends.empty() && m_ends.front() <= nowNs) {
        m_ends.pop_front();
        ++done;
    }
    return done;
}
