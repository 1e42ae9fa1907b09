// Timing of the Morse keyer: "CQ TEST R1ABC" keyed at 30 WPM on the real monotonic clock against
// a port that records the moment of every line change, while the window thread is blocked for
// 500 ms in the middle of the text. Every edge is compared with its ideal moment, which the same
// keyer gives on a clock whose time passes only when it waits.
// Usage: bench_keyer [runs]

#include "BenchSupport.h"
#include "CwGenerator.h"
#include "KeyerClock.h"
#include "KeyerFakes.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <mutex>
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? atoi(argv[1]) : 5;
    TFakeKeyerClock ideal;
    const std::vector<qint64> expected = Key(ideal, false);
    std::vector<double> errors;
    double largest = 0;
    for (int r = 0; r < runs; ++r) {
        TMonotonicClock clock;
        const std::vector<qint64> moments = Key(clock, true);
        if (moments.size() != expected.size()) {
            std::fprintf(stderr, "%zu edges instead of %zu\n", moments.size(), expected.size());
            return 1;
        }
        for (size_t i = 0; i < moments.size(); ++i) {
            const double error = std::abs(double(moments[i] - expected[i])) / 1e6;
            errors.push_back(error);
            largest = std::max(largest, error);
        }
    }
    std::printf("| measure (\"%s\" at %d WPM, window thread blocked 500 ms, %d runs, %zu edges) "
                "| ms |\n|---|---:|\n",
                qPrintable(Text), Wpm, runs, errors.size());
    std::printf("| the text keyed, ideal length | %.0f |\n", double(expected.back()) / 1e6);
    std::printf("| median error of an edge | %.3f |\n", Median(errors));
    std::printf("| 99th percentile | %.3f |\n", Percentile(errors, 0.99));
    std::printf("| largest error | %.3f |\n", largest);
    return 0;
}
