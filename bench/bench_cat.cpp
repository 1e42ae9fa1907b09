// A keystroke in the entry window's call box while the transceiver is switched off: every CAT
// request waits out its time-outs (200 ms for a CI-V radio). Three runs of the same keys:
//   no CAT at all;
//   the link on its own thread, polled every 50 ms (twenty times as often as the window's clock
//   asks, so that the link is never idle);
//   for scale, the same requests made on the window's thread, as a polled link without a thread
//   of its own would make them.
// A keystroke is timed from the moment its key event is posted until the call box shows it, so
// whatever holds the window's thread up is in the figure.
// Usage: bench_cat [keys]   (runs offscreen unless QT_QPA_PLATFORM says otherwise; needs socat)

#include "BenchSupport.h"
#include "CatControl.h"
#include "CatLink.h"
#include "ContestStation.h"
#include "IniStore.h"
#include "NewQsoForm.h"
#include "QsoClock.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

// Posts one key to the box and waits until the box has taken it; microseconds.
double OneKey(QLineEdit *box, int key, const QString &text)
{
    const QString before = box->text();
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    while (box->text() == before)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return double(timer.nsecsElapsed()) / 1000.0;
}

// Keys typed at a brisk operator's pace (one every 20 ms), a letter and then a backspace.
std::vector<double> TypeKeys(QLineEdit *box, int keys)
{
    std::vector<double> times;
    box->clear();
    for (int i = 0; i < keys; ++i) {
        if (i % 2 == 0)
            times.push_back(OneKey(box, Qt::Key_A, QStringLiteral("A")));
        else
            times.push_back(OneKey(box, Qt::Key_Backspace, QString()));
        QTest::qWait(20);
    }
    return times;
}

void Row(const char *what, const std::vector<double> &times)
{
    std::printf("| %s | %.0f us | %.0f us | %.0f us | %zu |\n", what, Median(times),
                Percentile(times, 0.99), *std::max_element(times.begin(), times.end()),
                times.size());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? atoi(argv[1]) : 1000;

    // A port whose far end nobody answers: a radio that is switched off.
    QTemporaryDir dir;
    const QString port = dir.filePath("pc");
    QProcess socat;
    socat.start("socat",
                {"pty,raw,echo=0,link=" + port, "pty,raw,echo=0,link=" + dir.filePath("radio")});
    if (!socat.waitForStarted(5000))
        return 1;
    for (int i = 0; i < 250 && !QFile::exists(port); ++i)
        QTest::qWait(20);

    TContestStation station;
    if (!station.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}).isEmpty())
        return 1;
    TTestStation &s = station.s;
    TQsoClock clock;
    TIniStore ini(s.folders.programFolder + "kordvex.ini");
    TNewQsoForm form(station.holder, station.book, station.lookup, *s.config, clock, ini,
                     s.prompts);
    form.show();
    auto *callEd = form.findChild<QLineEdit *>("CallEd");
    callEd->setFocus();

    const std::vector<double> plain = TypeKeys(callEd, keys);

    std::vector<double> threaded;
    {
        TCatControl cat;
        form.AttachCat(cat);
        cat.Start(QStringLiteral("Icom 746"), port);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &cat, &TCatControl::Poll);
        poll.start(50);
        while (cat.Busy())
            QTest::qWait(10);
        threaded = TypeKeys(callEd, keys);
        if (cat.CatOn()) {
            std::fprintf(stderr, "the radio was meant to be silent\n");
            return 1;
        }
    }

    std::vector<double> blocking;
    {
        TCatLink link;
        link.LoadTrx(QStringLiteral("Icom 746"));
        QString problem;
        if (!link.OpenCatPort(port, problem))
            return 1;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&link] {
            if (link.ReadCatFrequency() != 0)
                link.ReadCatMode();
        });
        poll.start(1000); // the window's clock
        blocking = TypeKeys(callEd, keys / 4);
    }
    socat.terminate();
    socat.waitForFinished(3000);

    std::printf("| keystroke in the call box, radio switched off | median | p99 | max | keys |\n"
                "|---|---:|---:|---:|---:|\n");
    Row("no CAT", plain);
    Row("CAT link on its own thread, polled every 50 ms", threaded);
    Row("for scale: the requests on the window's thread, once a second", blocking);
    std::printf("p99 difference, own thread against no CAT: %.0f us (budget 1000 us)\n",
                Percentile(threaded, 0.99) - Percentile(plain, 0.99));
    return 0;
}
