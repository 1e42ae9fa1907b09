// Replays every golden log (tests/data/golden/*.golden) against the contest files of data/ and
// compares what each QSO earns with what the log says. Format of a golden log:
//
//   # comment
//   contest: <file in data/> <contest ID>
//   config: <Name>=<value>                        zero or more settings
//   qso: <yyyy-mm-dd> <hh:nn:ss> <kHz> <mode> <call> <txnr> <rxnr> => <score> <multi> <bonus>
//   total: qsos=<count> points=<sum> multi=<sum> bonus=<sum>
//
// "-" stands for an empty txnr or rxnr; a txnr or rxnr in double quotes is taken as written,
// blanks and all ("599  05"). Each QSO goes the way of the entry window: FormatRxNr,
// then the log book's append, which scores it (a repeat of an earlier QSO gets 0 0 0) and stores
// it. The total is what the information board shows: the QSOs and sums without the repeats; it
// must also be the sum of the QSO lines.

#include "Bands.h"
#include "CallLookup.h"
#include "InfoBoard.h"
#include "LogBook.h"
#include "Multipliers.h"
#include "ReferenceFiles.h"
#include "RulesHolder.h"
#include "TestStation.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

namespace {

const QString GoldenFolder = QStringLiteral(GOLDEN_DIR);
const QString ContestFolder = QStringLiteral(CONTEST_DIR "/");
const QString FixtureFolder = QStringLiteral(RULES_FIXTURE_DIR "/");

struct TGoldenRun
{
    QStringList problems; // "file:line: what is wrong"
    int qsos = 0;
};

// Contest files are those shipped in data/; the runner's own fixtures live with the tests.
QString FolderOf(const QString &contestFile)
{
    return QFile::exists(ContestFolder + contestFile) ? ContestFolder : FixtureFolder;
}

class TGoldenReplay
{
public:
    TGoldenReplay(TTestStation &station, TCallLookup &lookup, const QString &path)
        : m_s(station)
        , m_lookup(lookup)
        , m_path(path)
    {}

    TGoldenRun Run()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            m_run.problems << m_path + ": cannot be read";
            return m_run;
        }
        // A fresh log and fresh settings for every golden log.
        m_s.log->EraseLog();
        m_s.database->Exec("DELETE FROM CONFIG");
        QTextStream in(&file);
        for (m_line = 1; !in.atEnd(); ++m_line)
            ReadLine(in.readLine().trimmed());
        if (m_run.qsos == 0)
            Problem("no QSO lines");
        if (!m_totalSeen)
            Problem("no total line");
        return m_run;
    }

private:
    void Problem(const QString &text)
    {
        m_run.problems << QStringLiteral("%1:%2: %3").arg(m_path).arg(m_line).arg(text);
    }

    void ReadLine(const QString &line)
    {
        if (line.isEmpty() || line.startsWith('#'))
            return;
        const qsizetype colon = line.indexOf(':');
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        if (key == "contest")
            ReadContest(value);
        else if (key == "config")
            ReadConfig(value);
        else if (key == "qso")
            ReadQso(value);
        else if (key == "total")
            ReadTotal(value);
        else
            Problem("unknown line: " + line);
    }

    void ReadContest(const QString &value)
    {
        const QStringList f = value.split(' ', Qt::SkipEmptyParts);
        if (f.size() != 2)
            return Problem("contest: needs a file and an ID");
        m_contestFile = f[0];
        m_s.config->ConfigSet("MyFileContest", f[0]);
        m_s.config->ConfigSet("MyContest", f[1]);
    }

    void ReadConfig(const QString &value)
    {
        const qsizetype equals = value.indexOf('=');
        if (equals <= 0)
            return Problem("config: needs Name=value");
        m_s.config->ConfigSet(value.left(equals), value.mid(equals + 1));
    }

    // The rules are built once all settings are known, before the first QSO.
    bool EnsureRules()
    {
        if (m_holder)
            return true;
        if (m_contestFile.isEmpty()) {
            Problem("no contest line before the first QSO");
            return false;
        }
        m_holder = std::make_unique<TRulesHolder>(*m_s.config, m_lookup, FolderOf(m_contestFile));
        const QString report = m_holder->LoadContestRules();
        if (!report.isEmpty())
            Problem("the contest did not load: " + report);
        m_book = std::make_unique<TLogBook>(*m_s.database, *m_s.log, *m_holder);
        m_book->Load();
        return report.isEmpty();
    }

    void ReadQso(const QString &value)
    {
        static const QRegularExpression form(QStringLiteral(
            R"(^(\S+ \S+) +(\d+) +(\S+) +(\S+) +("[^"]*"|\S+) +("[^"]*"|\S+) +=> +(\d+) +(\d+) +(\d+)$)"));
        const auto m = form.match(value);
        if (!m.hasMatch())
            return Problem("qso: not in the form <date> <time> <kHz> <mode> <call> <txnr> "
                           "<rxnr> => <score> <multi> <bonus>");
        const int mode = ModeOfName(m.captured(3));
        if (mode < 0)
            return Problem("qso: unknown mode " + m.captured(3));
        if (!EnsureRules())
            return;
        auto text = [](const QString &token) {
            if (token.size() >= 2 && token.startsWith('"') && token.endsWith('"'))
                return token.mid(1, token.size() - 2);
            return token == "-" ? QString() : token;
        };
        TRules &rules = m_holder->Rules();
        TQso q;
        q.DT = ParseDateTime(m.captured(1), DbDateTimeFormat);
        q.FREQ = m.captured(2).toInt();
        q.MODE = quint8(mode);
        q.CALS = QsoText(m.captured(4));
        q.TXNR = QsoText(text(m.captured(5)));
        q.RXNR = QsoText(text(m.captured(6)));
        q.OPERATOR = QsoText(rules.NetworkTrx());
        q.RXNR = rules.FormatRxNr(q);
        q = m_book->Append(q);
        ++m_run.qsos;
        m_points += q.SCORE;
        m_multi += q.MULTI;
        m_bonus += q.BONUS;
        const QString expected = QStringLiteral("%1 %2 %3")
                                     .arg(m.captured(7).toInt())
                                     .arg(m.captured(8).toInt())
                                     .arg(m.captured(9).toInt());
        const QString got = QStringLiteral("%1 %2 %3").arg(q.SCORE).arg(q.MULTI).arg(q.BONUS);
        if (got != expected)
            Problem(QStringLiteral("%1 (RXNR \"%2\"): expected %3, got %4")
                        .arg(q.CALS, q.RXNR, expected, got));
    }

    void ReadTotal(const QString &value)
    {
        m_totalSeen = true;
        if (!m_book)
            return Problem("total: no QSO before it");
        TInfoBoard board(*m_book);
        const TScoreSums sums = board.ScoreTotals().all;
        const QString got = QStringLiteral("qsos=%1 points=%2 multi=%3 bonus=%4")
                                .arg(sums.qsos)
                                .arg(sums.score)
                                .arg(sums.multi)
                                .arg(sums.bonus);
        if (value.simplified() != got)
            Problem(QStringLiteral("total: expected %1, got %2").arg(value.simplified(), got));
        if (sums.score != m_points || sums.multi != m_multi || sums.bonus != m_bonus)
            Problem(QStringLiteral("total: the board's sums %1 are not those of the QSO lines "
                                   "(points=%2 multi=%3 bonus=%4)")
                        .arg(got)
                        .arg(m_points)
                        .arg(m_multi)
                        .arg(m_bonus));
    }

    TTestStation &m_s;
    TCallLookup &m_lookup;
    QString m_path;
    TGoldenRun m_run;
    int m_line = 0;
    QString m_contestFile;
    std::unique_ptr<TRulesHolder> m_holder;
    std::unique_ptr<TLogBook> m_book;
    int m_points = 0, m_multi = 0, m_bonus = 0;
    bool m_totalSeen = false;
};

} // namespace

class TestGolden : public QObject
{
    Q_OBJECT

    // One database with the real country and oblast tables for all logs: loading the country
    // file is the slow part.
    std::unique_ptr<TTestStation> m_station;
    std::unique_ptr<TCallLookup> m_lookup;

    TGoldenRun Replay(const QString &path)
    {
        return TGoldenReplay(*m_station, *m_lookup, path).Run();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(KORDVEX_COUNTRY_FILE), "the hamradio-files package is missing");
        m_station = std::make_unique<TTestStation>();
        QVERIFY(m_station->opened);
        LoadCountryFile(m_station->database->Connection(), KORDVEX_COUNTRY_FILE);
        LoadOblastFile(m_station->database->Connection(), ContestFolder + OblastFileName);
        m_lookup = std::make_unique<TCallLookup>(*m_station->database);
        QCOMPARE(m_lookup->LookupCountry("UA3ABC").Prefix, QStringLiteral("UA"));
    }

    // Every WAE-only entry of the real country file has a DXCC entity that the file holds.
    void everyWaeEntryHasItsDxccEntity()
    {
        QSqlQuery query(m_station->database->Connection());
        QVERIFY(query.exec("SELECT dCountry FROM DXCC")); // the primary prefixes
        QStringList prefixes;
        while (query.next())
            prefixes << query.value(0).toString();
        const QStringList wae = prefixes.filter(QRegularExpression("^\\*"));
        QCOMPARE(wae.size(), 6);
        for (const QString &prefix : wae) {
            const QString entity = DxccEntityPrefix(prefix);
            QVERIFY2(entity != prefix && prefixes.contains(entity), qPrintable(prefix));
        }
    }

    void goldenLogs_data()
    {
        QTest::addColumn<QString>("path");
        const QDir folder(GoldenFolder);
        const QStringList files = folder.entryList({"*.golden"}, QDir::Files, QDir::Name);
        for (const QString &name : files)
            QTest::newRow(qPrintable(name)) << folder.filePath(name);
        QVERIFY2(!files.isEmpty(), "no golden logs");
    }
    void goldenLogs()
    {
        QFETCH(QString, path);
        const TGoldenRun run = Replay(path);
        QVERIFY2(run.problems.isEmpty(), qPrintable(run.problems.join('\n')));
        QVERIFY(run.qsos > 0);
    }

    void runnerNamesEveryWrongLine()
    {
        const QString path = FixtureFolder + "golden_mismatch.golden";
        const TGoldenRun run = Replay(path);
        QCOMPARE(run.qsos, 2);
        QCOMPARE(run.problems.size(), 3);
        QVERIFY(run.problems[0].startsWith(path + ":5: DL1ABC"));
        QVERIFY(run.problems[0].endsWith("expected 2 1 0, got 2 1 2"));
        QVERIFY(run.problems[1].startsWith(path + ":6: qso: unknown mode XX"));
        QVERIFY(run.problems[2].startsWith(path + ":7: total:"));
    }
};

QTEST_GUILESS_MAIN(TestGolden)
#include "tst_golden.moc"
