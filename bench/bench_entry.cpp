// Speed of the QSO entry window on a big log, driven by key events as the operator drives it:
// one keystroke in the call box, Enter on a call, and one QSO from the Enter in the exchange box
// until it is stored and the log checksum box is current.
// Usage: bench_entry [qsos] [rounds]   (runs offscreen unless QT_QPA_PLATFORM says otherwise)

#include "Bands.h"
#include "BenchSupport.h"
#include "CallLookup.h"
#include "ContestStation.h"
#include "IniStore.h"
#include "NewQsoForm.h"
#include "QsoClock.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Microseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 300;

    TContestStation station;
    // As a team server, so that the checksum box is shown and kept current.
    if (!station
             .Load("cq.xml", "CQ-WW-CW",
                   {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}, {"NetworkMode", "1"}})
             .isEmpty())
        return 1;
    TTestStation &s = station.s;
    TRulesHolder &holder = station.holder;
    TCallLookup &lookup = station.lookup;
    const QStringList calls = CallList(KORDVEX_CALL_LIST);
    if (calls.isEmpty())
        return 1;

    // The log: QSOs on all bands in CW, scored as the window scores them.
    QRandomGenerator random(11);
    const TDateTime start = EncodeDateTime(2024, 11, 23, 0, 0);
    s.database->SuspendCommits();
    for (int i = 0; i < qsos; ++i) {
        TQso q;
        q.DT = start + i / 86400.0;
        q.FREQ = BandFrequency(int(random.bounded(BandCount)));
        q.MODE = 1;
        q.CALS = calls[int(random.bounded(calls.size()))];
        q.TXNR = "599 16";
        q.RXNR = QStringLiteral("599%1").arg(random.bounded(1, 41));
        q.RXNR = holder.Rules().FormatRxNr(q);
        holder.Rules().ScoreQso(q);
        s.log->InsertQso(LastGuid, q);
    }
    s.database->ResumeCommits();
    station.book.Load();

    TQsoClock clock;
    TIniStore ini(s.folders.programFolder + "kordvex.ini");
    TNewQsoForm form(holder, station.book, lookup, *s.config, clock, ini, s.prompts);
    form.show();
    auto *callEd = form.findChild<QLineEdit *>("CallEd");
    auto *rxEd = form.findChild<QLineEdit *>("RxEd");
    auto *stCrc = form.findChild<QLabel *>("stCrc");
    QElapsedTimer timer;

    // One keystroke in the call box: the key map, the call box's own handler, the text.
    std::vector<double> keyTimes;
    while (int(keyTimes.size()) < rounds * 10) {
        callEd->clear();
        const QString call = calls[int(random.bounded(calls.size()))];
        for (const QChar c : call) {
            timer.start();
            QTest::keyClick(callEd, c.toLatin1());
            keyTimes.push_back(Microseconds(timer));
        }
    }

    // Enter on a call: country, repeat search, expected exchange; and on two characters, which
    // are completed from the log first.
    std::vector<double> callTimes, shortCallTimes;
    for (int r = 0; r < rounds; ++r) {
        callEd->setText(calls[int(random.bounded(calls.size()))]);
        callEd->setFocus();
        timer.start();
        QTest::keyClick(callEd, Qt::Key_Return);
        callTimes.push_back(Microseconds(timer));
        callEd->setText(calls[int(random.bounded(calls.size()))].right(2));
        callEd->setFocus();
        timer.start();
        QTest::keyClick(callEd, Qt::Key_Return);
        shortCallTimes.push_back(Microseconds(timer));
    }

    // One QSO: Enter in the exchange box (scored, stored, boxes cleared, next exchange), then
    // the clock tick that shows the new log checksum.
    std::vector<double> qsoTimes, enterTimes, sumTimes;
    for (int r = 0; r < rounds; ++r) {
        callEd->setText(calls[int(random.bounded(calls.size()))]);
        QTest::keyClick(callEd, Qt::Key_Return);
        rxEd->setText(QStringLiteral("599%1").arg(random.bounded(1, 41)));
        const int before = s.log->QsoCount();
        timer.start();
        QTest::keyClick(rxEd, Qt::Key_Return);
        enterTimes.push_back(Microseconds(timer));
        form.ClockTimerTimer();
        qsoTimes.push_back(Microseconds(timer));
        timer.start();
        s.log->LogChecksum();
        sumTimes.push_back(Microseconds(timer));
        if (s.log->QsoCount() != before + 1 ||
            stCrc->text() != ChecksumText(s.log->LogChecksum())) {
            std::fprintf(stderr, "the QSO was not stored, or the checksum is not current\n");
            return 1;
        }
    }

    std::printf("| operation (log of %d QSOs) | median | samples |\n|---|---:|---:|\n", qsos);
    std::printf("| one keystroke in the call box | %.0f us | %zu |\n", Median(keyTimes),
                keyTimes.size());
    std::printf("| Enter on a call (country, repeat search, expected exchange) | %.0f us | %zu |\n",
                Median(callTimes), callTimes.size());
    std::printf("| Enter on two characters (completion first) | %.0f us | %zu |\n",
                Median(shortCallTimes), shortCallTimes.size());
    std::printf("| one QSO: Enter in the exchange box until stored and the checksum shown "
                "| %.2f ms | %zu |\n",
                Median(qsoTimes) / 1000.0, qsoTimes.size());
    std::printf(
        "| of which: Enter in the exchange box (scored, stored with its commit, boxes ready "
        "for the next) | %.2f ms | %zu |\n",
        Median(enterTimes) / 1000.0, enterTimes.size());
    std::printf("| for scale: LogChecksum alone | %.2f ms | %zu |\n", Median(sumTimes) / 1000.0,
                sumTimes.size());
    return 0;
}
