// Enter that sends a message, on a log of 50,000 QSOs: from the key event in the entry window
// until the keyer switches the first line of the message (PTT, on the real monotonic clock), and
// until the first key-down, which follows the PTT lead by design. Three steps of a Run QSO: Enter
// on an empty call box (CQ), on a call (country, repeat search, the exchange message) and on the
// complete exchange (TU, then the QSO stored). Each message is stopped after its first edge.
// Usage: bench_enterkeying [qsos] [rounds]   (runs offscreen unless QT_QPA_PLATFORM says otherwise)

#include "Bands.h"
#include "BenchSupport.h"
#include "CallLookup.h"
#include "ContestStation.h"
#include "CwGenerator.h"
#include "CwMessages.h"
#include "IniStore.h"
#include "KeyerClock.h"
#include "NewQsoForm.h"
#include "QsoClock.h"
#include "RulesHolder.h"
#include "SerialPort.h"
#include "TestStation.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// Keeps the moments (keyer clock, ns) of the first PTT and the first key-down since Arm.
class TEdgePort : public TSerialPort
{
public:
    explicit TEdgePort(const TKeyerClock &clock)
        : m_clock(clock)
    {}
    void Arm()
    {
        firstPtt = 0;
        firstKey = 0;
    }
    std::atomic<qint64> firstPtt{0}, firstKey{0};

    bool Open(const QString &, int) override { return true; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    QString ErrorText() const override { return {}; }
    bool SetDtr(bool on) override
    {
        if (on && firstKey == 0)
            firstKey = m_clock.NowNs();
        return true;
    }
    bool SetRts(bool on) override
    {
        if (on && firstPtt == 0)
            firstPtt = m_clock.NowNs();
        return true;
    }
    bool Discard() override { return true; }
    bool Write(const QByteArray &) override { return true; }
    QByteArray ReceiveUntil(char, int, bool *, int) override { return {}; }

private:
    const TKeyerClock &m_clock;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 200;

    TContestStation station;
    if (!station.Load("cq.xml", "CQ-WPX-CW", {{"MyCall", "RA3DX"}}).isEmpty())
        return 1;
    TTestStation &s = station.s;
    TRulesHolder &holder = station.holder;
    const QStringList calls = CallList(KORDVEX_CALL_LIST);
    if (calls.isEmpty())
        return 1;

    QRandomGenerator random(7);
    const TDateTime start = EncodeDateTime(2024, 11, 23, 0, 0);
    s.database->SuspendCommits();
    for (int i = 0; i < qsos; ++i) {
        TQso q;
        q.DT = start + i / 86400.0;
        q.FREQ = BandFrequency(int(random.bounded(BandCount)));
        q.MODE = 1;
        q.CALS = calls[int(random.bounded(calls.size()))];
        q.TXNR = QStringLiteral("599 %1").arg(i + 1, 3, 10, QLatin1Char('0'));
        q.RXNR = QStringLiteral("599 %1").arg(random.bounded(1, 2000));
        holder.Rules().ScoreQso(q);
        s.log->InsertQso(LastGuid, q);
    }
    s.database->ResumeCommits();
    station.book.Load();

    TMonotonicClock keyerClock;
    TEdgePort port(keyerClock);
    TCwMessages messages;
    messages.SetMyCall("RA3DX");
    messages.SetSpeed(30);
    TCwGenerator keyer(port, keyerClock, 30);
    messages.SetKeyer(&keyer);

    TQsoClock clock;
    TIniStore ini(s.folders.programFolder + "kordvex.ini");
    TNewQsoForm form(holder, station.book, station.lookup, *s.config, clock, ini, s.prompts);
    QObject::connect(&form, &TNewQsoForm::MessagesRequested, &messages, &TCwMessages::SendMessages);
    form.show();
    auto *callEd = form.findChild<QLineEdit *>("CallEd");
    auto *rxEd = form.findChild<QLineEdit *>("RxEd");
    while (form.Entry().Band() != 3)
        QTest::keyClick(callEd, Qt::Key_F2, Qt::AltModifier);

    std::vector<double> ptt[3], key[3];
    // One Enter: the times (us) from the key press to the first PTT and the first key-down, then
    // the message stopped.
    auto enter = [&](QLineEdit *box, int step) {
        port.Arm();
        qint64 pressed = keyerClock.NowNs();
        QTest::keyClick(box, Qt::Key_Return);
        if (step == 1 && form.focusWidget() != rxEd) {
            // A repeat is shown first and sends nothing; the second Enter works it.
            pressed = keyerClock.NowNs();
            QTest::keyClick(box, Qt::Key_Return);
        }
        while (port.firstKey == 0)
            QThread::yieldCurrentThread();
        ptt[step].push_back(double(port.firstPtt - pressed) / 1000.0);
        key[step].push_back(double(port.firstKey - pressed) / 1000.0);
        keyer.Stop();
        keyer.WaitUntilIdle(2000);
    };
    const int before = s.log->QsoCount();
    for (int r = 0; r < rounds; ++r) {
        callEd->setFocus();
        enter(callEd, 0);
        callEd->setText(calls[int(random.bounded(calls.size()))]);
        enter(callEd, 1);
        rxEd->setText(QStringLiteral("599%1").arg(random.bounded(1, 2000)));
        rxEd->setFocus();
        enter(rxEd, 2);
    }
    if (s.log->QsoCount() != before + rounds) {
        std::fprintf(stderr, "the QSOs were not stored\n");
        return 1;
    }

    const char *steps[] = {"Enter on an empty call box: CQ",
                           "Enter on a call: country, repeat search, the exchange message",
                           "Enter on the complete exchange: TU, then the QSO stored"};
    std::printf("| Enter (log of %d QSOs) | to PTT on: median | 99%% | to first key-down: "
                "median | samples |\n|---|---:|---:|---:|---:|\n",
                qsos);
    for (int step = 0; step < 3; ++step)
        std::printf("| %s | %.2f ms | %.2f ms | %.2f ms | %zu |\n", steps[step],
                    Median(ptt[step]) / 1000.0, Percentile(ptt[step], 0.99) / 1000.0,
                    Median(key[step]) / 1000.0, ptt[step].size());
    return 0;
}
