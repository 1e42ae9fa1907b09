// Speed of the log view and the information board on a large log: filling the view at start-up;
// one QSO from the Enter key in the entry window until it is stored, its line painted in the log
// view and the board current; and an edit of the first QSO, after which only the QSOs whose points,
// multiplier or repeat mark change are scored again and rewritten.
// The log's writes go to the writer thread as in the program: the window thread hands a change
// over and goes on, the writer commits it with synchronous=FULL.
// Usage: bench_logview [qsos] [rounds] [nosync]   (windows offscreen unless QT_QPA_PLATFORM says
// otherwise). With "nosync" the window thread commits itself with synchronous=OFF (no writer
// thread): the figures without the disk, which the program itself never skips.

#include "Bands.h"
#include "BenchSupport.h"
#include "BoardForm.h"
#include "CallLookup.h"
#include "ContestStation.h"
#include "InfoBoard.h"
#include "IniStore.h"
#include "LogBook.h"
#include "LogLines.h"
#include "LogQsoForm.h"
#include "LogWriter.h"
#include "NewQsoForm.h"
#include "QsoClock.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Four sub-rounds a day, repeats by band and sub-round, a multiplier per call and band.
const char *BenchContest = R"(<?xml version="1.0" encoding="UTF-8"?>
<contest_rules name="Bench">
  <contest ID="BENCH" title="Bench">
    <repeat band="yes" time="yes"/>
    <time p1="00:00/06:00" p2="06:00/12:00" p3="12:00/18:00" p4="18:00/23:59"/>
    <score qso="1"/>
    <multi TYPE="NEWCALL" SCORE="1" BAND="ALL"/>
    <scoreboard formula="mulmulti"/>
  </contest>
</contest_rules>
)";

// The CPU time of the window thread: on a machine shared with other work it shows what the
// program itself spends, where the wall clock also holds the waits for a core and for the disk.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Wall-clock times of each round; their CPU times go to cpu when given.
std::vector<double> TimesMs(int rounds, const std::function<void(int)> &operation,
                            std::vector<double> *cpu = nullptr)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        const double cpuStart = ThreadCpuMs();
        timer.start();
        operation(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (cpu)
            cpu->push_back(ThreadCpuMs() - cpuStart);
    }
    return times;
}

// The medians of the wall-clock and the CPU time.
struct TMedians
{
    double wall, cpu;
};

TMedians MedianMs(int rounds, const std::function<void(int)> &operation)
{
    std::vector<double> cpu;
    const double wall = Median(TimesMs(rounds, operation, &cpu));
    return {wall, Median(cpu)};
}

TQso RandomQso(QRandomGenerator &random, TDateTime dt)
{
    TQso q;
    q.DT = ParseDateTime(FormatDateTime(DbDateTimeFormat, dt), DbDateTimeFormat);
    q.FREQ = BandFrequency(int(random.bounded(BandCount))) + int(random.bounded(40));
    q.MODE = quint8(random.bounded(2));
    q.CALS =
        QStringLiteral("R%1%2").arg(random.bounded(10)).arg(random.bounded(17576), 0, 26).toUpper();
    q.TXNR = "599 001";
    q.RXNR = "599 016";
    q.SCORE = quint16(random.bounded(1, 4));
    q.MULTI = quint16(random.bounded(5) == 0);
    q.BONUS = quint16(random.bounded(20) == 0);
    return q;
}

void Settle()
{
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int qsos = argc > 1 ? atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 200;
    const bool noSync = argc > 3 && QByteArray(argv[3]) == "nosync";
    TContestStation station(TContestFiles::OwnFolder);
    if (!station.WriteContestFile("bench.xml", BenchContest) ||
        !station.Load("bench.xml", "BENCH").isEmpty())
        return 1;
    TTestStation &s = station.s;
    TRulesHolder &holder = station.holder;
    if (noSync)
        s.database->Exec("PRAGMA synchronous=OFF");
    TIniStore ini(s.folders.programFolder + "kordvex.ini");

    QRandomGenerator random(7);
    const TDateTime start = EncodeDateTime(2024, 5, 11, 0, 0);
    QList<TQso> log;
    for (int i = 0; i < qsos; ++i)
        log << RandomQso(random, start + i * 3.0 / 86400.0);
    // Stored through the log book, so that the points are those the rules give.
    station.book.ReplaceAll(log);
    TDateTime next = start + qsos * 3.0 / 86400.0;

    TLogBook &book = station.book;
    // The writer as the program attaches it once the database is open.
    std::unique_ptr<TLogWriter> writer;
    if (!noSync) {
        writer = std::make_unique<TLogWriter>(s.database->FileName());
        s.log->SetWriter(writer.get());
    }

    // Start-up: the log read into the log book (worked values restored), then the lines made from
    // it, then the whole window with its text.
    const TMedians load = MedianMs(5, [&](int) { book.Load(); });
    const TMedians lines = MedianMs(5, [&](int) {
        TLogLines view(book);
        view.LoadLogView();
    });
    const TMedians window = MedianMs(5, [&](int) {
        TLogQsoForm form(book, holder, ini, s.prompts);
        form.show();
        Settle();
    });

    // The board's two whole counts of the log in memory; the sub-round grid of 80 m.
    holder.Rules().SetCurBand(1);
    const TMedians scoreQuery = MedianMs(5, [&](int) { SumScoreTotals(book); });
    const TMedians podturQuery =
        MedianMs(5, [&](int) { PodturGridOf(book.Qsos(), holder.Rules()); });

    // One appended QSO through the log book with nobody listening: scored, then stored (handed to
    // the writer, or committed without it).
    auto append = [&](int) {
        book.Append(RandomQso(random, next));
        next += 3.0 / 86400.0;
    };
    std::vector<double> bookOnlyCpu;
    const std::vector<double> bookOnly = TimesMs(rounds, append, &bookOnlyCpu);

    TLogQsoForm form(book, holder, ini, s.prompts);
    form.show();
    // The board is created hidden at start-up; it sums the log when it is first shown.
    const TMedians boardShow = MedianMs(5, [&](int) {
        TBoardForm board(book, holder, ini, s.prompts);
        board.show();
        Settle();
    });
    TBoardForm board(book, holder, ini, s.prompts);
    board.show();
    Settle();

    // The road of one QSO as the operator logs it: the exchange typed, then from the Enter key
    // until the QSO is stored, its line painted and the board painted with the new figures.
    TQsoClock clock([&] {
        next += 3.0 / 86400.0;
        const TDateParts p = DecodeDateTime(next);
        return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC);
    });
    TNewQsoForm entry(holder, book, station.lookup, *s.config, clock, ini, s.prompts);
    entry.show();
    Settle();
    auto *callEd = entry.findChild<QLineEdit *>("CallEd");
    auto *rxEd = entry.findChild<QLineEdit *>("RxEd");
    auto prepare = [&] {
        const TQso q = RandomQso(random, next);
        callEd->setText(q.CALS);
        rxEd->setText(q.RXNR);
        rxEd->setFocus();
    };
    auto logged = [&](int) {
        QTest::keyClick(rxEd, Qt::Key_Return);
        Settle();
    };
    std::vector<double> withScore, withPodtur, withScoreCpu, withPodturCpu;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        withScore.push_back(TimesMs(1, logged, &withScoreCpu).front());
    }
    board.Pages()->setCurrentIndex(1);
    Settle();
    for (int i = 0; i < rounds / 4; ++i) {
        prepare();
        withPodtur.push_back(TimesMs(1, logged, &withPodturCpu).front());
    }
    board.Pages()->setCurrentIndex(0);
    Settle();
    // The same while a copy of the log is held, as a backup or an export under way on the report
    // worker holds one: the log book's list is shared, and the QSO's append copies it whole.
    std::vector<double> whileHeld, whileHeldCpu;
    for (int i = 0; i < rounds / 20; ++i) {
        const QList<TQso> held = book.Qsos();
        prepare();
        whileHeld.push_back(TimesMs(1, logged, &whileHeldCpu).front());
    }
    const int expected = qsos + rounds + rounds + rounds / 4 + rounds / 20;
    if (book.Count() != expected || s.log->QsoCount() != expected) {
        std::fprintf(stderr, "the QSOs were not all stored\n");
        return 1;
    }

    // An edit of the first QSO (another call): the QSOs it changes are scored again, their rows
    // rewritten, the view and the board follow.
    constexpr int EditRounds = 9;
    std::vector<double> editsCpu;
    const std::vector<double> edits = TimesMs(
        EditRounds,
        [&](int i) {
            TQso first = book.Qso(1);
            first.CALS = i % 2 ? QStringLiteral("R1AA") : QStringLiteral("R1AB");
            book.Replace(1, first);
            Settle();
        },
        &editsCpu);

    const char *mode =
        noSync ? ", committed on the window thread, synchronous=OFF" : ", writer thread attached";
    std::printf("| measure (log of %d QSOs%s), median of 5 | wall ms | CPU ms |\n"
                "|---|---:|---:|\n",
                qsos, mode);
    auto row = [](const char *what, TMedians m) {
        std::printf("| %s | %.1f | %.1f |\n", what, m.wall, m.cpu);
    };
    row("start-up: the log read into the log book, indexed, worked values restored", load);
    row("start-up: the lines made from the log book (LoadLogView)", lines);
    row("start-up: the log view created, loaded, shown and painted", window);
    row("the board shown: the log summed", boardShow);
    row("for scale: the score summed from the log book alone", scoreQuery);
    row("for scale: the sub-round grid counted from the log book alone, 80 m", podturQuery);
    std::printf("\n| measure (log of %d QSOs%s), median / 99th percentile | wall ms | CPU ms |\n"
                "|---|---:|---:|\n",
                qsos, mode);
    std::printf("| append through the log book, nobody listening (%d) | %.2f / "
                "%.2f | %.2f / %.2f |\n",
                rounds, Median(bookOnly), Percentile(bookOnly, 0.99), Median(bookOnlyCpu),
                Percentile(bookOnlyCpu, 0.99));
    std::printf("| one QSO: Enter until stored, line and score page painted (%d) | %.2f / %.2f | "
                "%.2f / %.2f |\n",
                rounds, Median(withScore), Percentile(withScore, 0.99), Median(withScoreCpu),
                Percentile(withScoreCpu, 0.99));
    std::printf("| one QSO: Enter until stored, line and sub-round page painted (%d) | %.2f / "
                "%.2f | %.2f / %.2f |\n",
                rounds / 4, Median(withPodtur), Percentile(withPodtur, 0.99), Median(withPodturCpu),
                Percentile(withPodturCpu, 0.99));
    std::printf("| one QSO while a backup holds a copy of the log, score page (%d) | %.2f / %.2f | "
                "%.2f / %.2f |\n",
                rounds / 20, Median(whileHeld), Percentile(whileHeld, 0.99), Median(whileHeldCpu),
                Percentile(whileHeldCpu, 0.99));
    std::printf("| edit of QSO 1 (another call), view and board following (%d; slowest for the "
                "99th) | %.1f / %.1f | %.1f / %.1f |\n",
                EditRounds, Median(edits), *std::max_element(edits.begin(), edits.end()),
                Median(editsCpu), *std::max_element(editsCpu.begin(), editsCpu.end()));
    return 0;
}
