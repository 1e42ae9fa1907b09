// Timing of the Morse keyer: "CQ TEST R1ABC" keyed at 30 WPM on the real monotonic clock against
// a port that records the moment of every line change, while the window thread is blocked for
// 500 ms in the middle of the text and a thread of ordinary priority keeps one core busy. Every
// edge is compared with its ideal moment, which the same keyer gives on a clock whose time passes
// only when it waits. Three ways: as an ordinary user (no real-time priority) with the wait that
// sleeps until 1 ms before each edge and watches the clock for the rest; the same with sleeping
// only; and with real-time priority where the system grants it.
// Usage: bench_keyer [runs]

#include "BenchSupport.h"
#include "CwGenerator.h"
#include "KeyerClock.h"
#include "KeyerFakes.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

const QString Text = QStringLiteral("CQ TEST R1ABC");
constexpr int Wpm = 30;

// Records line changes with the nanoseconds of the keyer's clock.
class TTimingPort : public TSerialPort
{
public:
    explicit TTimingPort(const TKeyerClock &clock)
        : m_clock(clock)
    {}
    std::vector<qint64> moments;

    bool Open(const QString &, int) override { return true; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    QString ErrorText() const override { return {}; }
    bool SetDtr(bool) override { return Record(); }
    bool SetRts(bool) override { return Record(); }
    bool Discard() override { return true; }
    bool Write(const QByteArray &) override { return true; }
    QByteArray ReceiveUntil(char, int, bool *, int) override { return {}; }

private:
    bool Record()
    {
        const std::lock_guard lock(m_mutex);
        moments.push_back(m_clock.NowNs());
        return true;
    }
    const TKeyerClock &m_clock;
    std::mutex m_mutex;
};

// The system's clock for a keyer that does not ask for real-time priority: an ordinary user's.
class TOrdinaryClock : public TMonotonicClock
{
public:
    using TMonotonicClock::TMonotonicClock;
    bool RealTime() const override { return false; }
};

std::vector<qint64> Key(TKeyerClock &clock, bool blockTheWindow)
{
    TTimingPort port(clock);
    TCwGenerator keyer(port, clock, Wpm);
    // The window's side: every indication is a queued call into this thread.
    int indications = 0;
    QObject window;
    QObject::connect(&keyer, &TCwGenerator::KeyChanged, &window, [&] { ++indications; });
    QObject::connect(&keyer, &TCwGenerator::TextChanged, &window, [&] { ++indications; });
    keyer.SetCurrentText(Text);
    keyer.Start();
    if (blockTheWindow)
        QTimer::singleShot(1000, &window, [] { QThread::msleep(500); });
    while (!keyer.WaitUntilIdle(10))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const qint64 start = port.moments.empty() ? 0 : port.moments.front();
    for (qint64 &m : port.moments)
        m -= start;
    return port.moments;
}

// Keys the text runs times on the clock; the error of every edge in milliseconds.
std::vector<double> Errors(TKeyerClock &clock, const std::vector<qint64> &expected, int runs)
{
    std::vector<double> errors;
    for (int r = 0; r < runs; ++r) {
        const std::vector<qint64> moments = Key(clock, true);
        if (moments.size() != expected.size()) {
            std::fprintf(stderr, "%zu edges instead of %zu\n", moments.size(), expected.size());
            std::exit(1);
        }
        for (size_t i = 0; i < moments.size(); ++i)
            errors.push_back(std::abs(double(moments[i] - expected[i])) / 1e6);
    }
    return errors;
}

void Row(const char *way, std::vector<double> errors)
{
    const double largest = errors.empty() ? 0 : *std::max_element(errors.begin(), errors.end());
    std::printf("| %s | %.3f | %.3f | %.3f |\n", way, Median(errors), Percentile(errors, 0.99),
                largest);
}

bool RealTimeGranted()
{
    std::atomic<bool> granted{false};
    std::thread probe([&] {
        sched_param parameters{};
        parameters.sched_priority = sched_get_priority_min(SCHED_FIFO);
        granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0;
    });
    probe.join();
    return granted;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? atoi(argv[1]) : 5;
    TFakeKeyerClock ideal;
    const std::vector<qint64> expected = Key(ideal, false);
    // One core kept busy by a thread of ordinary priority, for the whole measurement.
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        volatile unsigned long spin = 0;
        while (!stop)
            spin = spin + 1;
    });
    TOrdinaryClock ordinary;
    const std::vector<double> userSpin = Errors(ordinary, expected, runs);

    TOrdinaryClock sleepOnly(0);
    const std::vector<double> userSleep = Errors(sleepOnly, expected, runs);
    const bool realTime = RealTimeGranted();
    std::vector<double> rt;
    if (realTime) {
        TMonotonicClock clock;
        rt = Errors(clock, expected, runs);
    }
    stop = true;
    busy.join();
    std::printf("\"%s\" at %d WPM (ideal length %.0f ms), window thread blocked 500 ms, one "
                "core busy, %d runs of %zu edges\n\n",
                qPrintable(Text), Wpm, double(expected.back()) / 1e6, runs, expected.size());
    std::printf("| way of waiting | median error ms | 99th percentile ms | largest error ms "
                "|\n|---|---:|---:|---:|\n");
    Row("ordinary user: sleep, then watch the clock for the last 1 ms", userSpin);
    Row("ordinary user: sleep to the edge only", userSleep);
    if (realTime)
        Row("real-time priority: sleep, then watch the clock", rt);
    else
        std::printf("| real-time priority | not granted here | | |\n");
    return 0;
}
