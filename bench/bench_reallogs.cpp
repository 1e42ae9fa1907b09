// A real contest log scored as a new user gets it: the ADIF file imported with File > ADIF to log
// into a fresh station that has the contest chosen, the log's own call and the given country
// file; then the information board's figures beside the score the entrant claimed.
// Usage: bench_reallogs ADIF CONTEST-FILE CONTEST-ID OWN-CALL COUNTRY-FILE CLAIMED
//            [--zone=Z] [--name=NAME] [--dump=DUMP] [--cabrillo=FILE]
// Z is the constant of the sent exchange (the own zone) as the contest selection asks for it.
// Prints one Markdown table row (see --header); DUMP, when given, receives every QSO as stored
// (tab-separated: position, date-time, kHz, mode, call, sent, received, points, multipliers,
// bonus, repeat, and the country file's entity prefix, CQ and ITU zone and continent); FILE the
// log's Cabrillo report as File > Cabrillo writes it.

#include "Adif.h"
#include "Bands.h"
#include "Cabrillo.h"
#include "CallLookup.h"
#include "ContestReportInfo.h"
#include "DateTime.h"
#include "InfoBoard.h"
#include "LogBook.h"
#include "ReferenceFiles.h"
#include "Rules.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

void PrintHeader()
{
    std::printf("| log | QSO lines | QSOs | points | multipliers | score | claimed | difference "
                "| import ms |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
}

void Dump(const QString &fileName, const TLogBook &book, TCallLookup &lookup)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(fileName));
    QTextStream out(&file);
    for (int guid = 1; guid <= book.Count(); ++guid) {
        const TQso &q = book.Qso(guid);
        const CountryInfo c = lookup.LookupCountry(q.CALS);
        out << guid << '\t' << FormatDateTime(DbDateTimeFormat, q.DT) << '\t' << q.FREQ << '\t'
            << q.MODE << '\t' << q.CALS << '\t' << q.TXNR << '\t' << q.RXNR << '\t' << q.SCORE
            << '\t' << q.MULTI << '\t' << q.BONUS << '\t' << (book.IsRepeat(guid) ? 1 : 0) << '\t'
            << c.Prefix << '\t' << c.CQ << '\t' << c.ITU << '\t' << c.Cont << '\n';
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--header") {
        PrintHeader();
        return 0;
    }
    if (argc < 7) {
        std::fprintf(stderr,
                     "usage: %s ADIF CONTEST-FILE CONTEST-ID OWN-CALL COUNTRY-FILE "
                     "CLAIMED [NAME] [DUMP]\n       %s --header\n",
                     argv[0], argv[0]);
        return 2;
    }
    const QString adif = QString::fromLocal8Bit(argv[1]);
    const QString contestFile = QString::fromLocal8Bit(argv[2]);
    const QString contestId = QString::fromLocal8Bit(argv[3]);
    const QString ownCall = QString::fromLocal8Bit(argv[4]);
    const QString countryFile = QString::fromLocal8Bit(argv[5]);
    const qint64 claimed = QByteArray(argv[6]).toLongLong();
    QString name = adif, dump, zone, cabrillo;
    for (int i = 7; i < argc; ++i) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const QString value = option.section(QLatin1Char('='), 1);
        if (option.startsWith(QLatin1String("--zone=")))
            zone = value;
        else if (option.startsWith(QLatin1String("--name=")))
            name = value;
        else if (option.startsWith(QLatin1String("--dump=")))
            dump = value;
        else if (option.startsWith(QLatin1String("--cabrillo=")))
            cabrillo = value;
        else
            qFatal("unknown option %s", argv[i]);
    }

    // A fresh station: the chosen country file and the shipped oblast file in its tables, the
    // shipped contest files, the settings a new user gives in the setup dialog.
    TTestStation s;
    LoadCountryFile(s.database->Connection(), countryFile);
    LoadOblastFile(s.database->Connection(), QStringLiteral(CONTEST_DIR "/cty_rus.dat"));
    TCallLookup lookup(*s.database);
    TRulesHolder rules(*s.config, lookup, QStringLiteral(CONTEST_DIR "/"));
    TLogBook book(*s.database, *s.log, rules);
    book.Load();
    s.config->ConfigSet(QStringLiteral("MyCall"), ownCall);
    s.config->ConfigSet(QStringLiteral("MyFileContest"), contestFile);
    s.config->ConfigSet(QStringLiteral("MyContest"), contestId);
    if (!zone.isEmpty())
        s.config->ConfigSet(QStringLiteral("MyConstanta"), zone);
    const QString problems = rules.LoadContestRules();
    if (!problems.isEmpty())
        qFatal("%s", qPrintable(problems));

    // File > ADIF to log: the file read whole, then the log replaced and scored in file order.
    QElapsedTimer timer;
    timer.start();
    const TAdifRead read = ReadAdifFile(adif);
    for (const QString &refused : read.refused)
        std::fprintf(stderr, "%s\n", qPrintable(refused));
    book.ReplaceAll(read.records);
    const double importMs = double(timer.nsecsElapsed()) / 1e6;

    TInfoBoard board(book);
    const TScoreTotals &totals = board.ScoreTotals();
    const TScoreSums &all = totals.all;
    const qint64 score = FinalScore(rules.Rules().ScoreFormula(), all.score, all.multi, all.bonus);
    const double difference = claimed ? 100.0 * double(score - claimed) / double(claimed) : 0.0;
    // Contests with a bonus (HQ stations in IARU) show it as the board does: "zones+HQ".
    const QString multipliers = all.bonus ? QStringLiteral("%1+%2").arg(all.multi).arg(all.bonus)
                                          : QString::number(all.multi);
    std::printf("| %s | %lld | %lld | %lld | %s | %lld | %lld | %+.3f %% | %.0f |\n",
                qPrintable(name), qint64(read.records.size() + read.refused.size()), all.qsos,
                all.score, qPrintable(multipliers), score, claimed, difference, importMs);

    // The board's band rows, to stderr: they should add up to the totals.
    TScoreSums rows;
    for (const TScoreSums &row : totals.rows)
        rows.Add(row);
    const QList<QStringList> table = ScoreTable(totals, rules.Rules().ScoreFormula());
    for (const QStringList &row : table)
        std::fprintf(stderr, "  %-8s %8s %9s %8s\n", qPrintable(row.value(0)),
                     qPrintable(row.value(1)), qPrintable(row.value(2)), qPrintable(row.value(3)));
    if (rows.qsos != all.qsos || rows.score != all.score || rows.multi != all.multi)
        std::fprintf(stderr,
                     "  band rows: %lld QSOs, %lld points, %lld multipliers: not the totals\n",
                     rows.qsos, rows.score, rows.multi);
    if (!dump.isEmpty())
        Dump(dump, book, lookup);
    if (!cabrillo.isEmpty()) {
        TCabrilloHeader header;
        header.contest =
            ReadCabrilioInfo(QStringLiteral(CONTEST_DIR "/") + contestFile, contestId).name;
        // As the Cabrillo dialog fills it: the contest's mode and the board's total.
        const int mode = rules.Rules().ContestMode();
        header.categoryMode = mode == 0   ? QStringLiteral("SSB")
                              : mode == 1 ? QStringLiteral("CW")
                                          : QStringLiteral("MIXED");
        header.claimedScore = score;
        WriteCabrillo(*s.log, cabrillo, QStringLiteral("bench"), ownCall, header, 0);
    }
    return 0;
}
