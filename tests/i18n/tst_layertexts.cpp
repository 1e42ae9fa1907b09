// The texts the layers below the windows hand up follow the program's language, while what files
// and peers rely on keeps its words whatever the language.

#include "Adif.h"
#include "Cabrillo.h"
#include "ContestReportInfo.h"
#include "Database.h"
#include "Errors.h"
#include "InfoBoard.h"
#include "Keyer.h"
#include "KeyerSettings.h"
#include "NetProtocol.h"
#include "OperatingFigures.h"
#include "OperatorRegister.h"
#include "QsoEntry.h"
#include "QsoRate.h"
#include "ReferenceFiles.h"
#include "ReportFixture.h"
#include "RulesTestSupport.h"
#include "ScorePage.h"
#include "ScoreXml.h"
#include "ScoreboardSettings.h"
#include "StationLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The libraries below the windows that carry a catalog of their own.
const QStringList Libraries{"core",    "store",   "rules",   "operating",
                            "reports", "network", "station", "update"};

// The English catalogs installed as the program installs them at start; removed again when the
// object goes.
class TEnglishCatalogs
{
public:
    TEnglishCatalogs()
    {
        for (const QString &library : Libraries) {
            auto translator = std::make_unique<QTranslator>();
            const QString file = QStringLiteral(":/i18n/kordvex_%1_en.qm").arg(library);
            if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get()))
                missing << file;
            m_translators.push_back(std::move(translator));
        }
    }
    ~TEnglishCatalogs()
    {
        for (const auto &translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
    }
    TEnglishCatalogs(const TEnglishCatalogs &) = delete;
    TEnglishCatalogs &operator=(const TEnglishCatalogs &) = delete;

    QStringList missing;

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

bool HasCyrillic(const QString &text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What a layer hands up, made afresh in the language installed at the moment of the call.
using TTextOf = std::function<QString(const QString &folder)>;

// The error text of whatever the call throws; "(nothing thrown)" when it does not.
QString ErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TKordvexError &error) {
        return error.Text();
    }
    return QStringLiteral("(nothing thrown)");
}

QString WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return fileName;
}

TRules::TQsoWorth Worth(TRules::TWorth kind, int points, const QStringList &multis = {})
{
    TRules::TQsoWorth worth;
    worth.kind = kind;
    worth.points = points;
    worth.newMultis = multis;
    return worth;
}

// The report of a loaded rules fixture for one QSO.
QString RulesText(const QString &file, const QString &id,
                  const std::function<QString(TRules &)> &ask)
{
    TRulesStation st;
    const QString loaded = st.Load(file, id, {{"MyCall", "UA3ABC"}});
    if (!loaded.isEmpty())
        return QStringLiteral("(rules not loaded: %1)").arg(loaded);
    return ask(st.Rules());
}

} // namespace

Q_DECLARE_METATYPE(TTextOf)

class TestLayerTexts : public QObject
{
    Q_OBJECT

private slots:
    void catalogsAreEmbedded()
    {
        const TEnglishCatalogs english;
        QVERIFY2(english.missing.isEmpty(), qPrintable(english.missing.join(", ")));
    }

    // Each text as the layer hands it up: today's Russian words with no catalog, English words
    // (and no Cyrillic letter) with the English catalogs, the numbers and names in it untouched.
    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<TTextOf>("textOf");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");

        QTest::newRow("core: station already running")
            << TTextOf([](const QString &folder) {
                   TStationLock first(folder), second(folder);
                   first.TryLock();
                   second.TryLock();
                   return second.Problem().replace(Native(QDir::cleanPath(folder)), "<folder>");
               })
            << "Станция уже запущена в папке <folder>."
            << "The station is already running in the folder <folder>.";

        QTest::newRow("store: disk full") << TTextOf([](const QString &) {
            return SqlErrorText(
                QSqlError("driver text", "database text", QSqlError::StatementError, "13"));
        }) << "на диске нет места (database text driver text)"
                                          << "the disk is full (database text driver text)";
        QTest::newRow("store: QSO without a call") << TTextOf([](const QString &) {
            TTestStation s;
            return ErrorOf([&] { s.log->ReplaceQso(1, MakeQso(QString())); });
        }) << "В связи нет позывного."
                                                   << "The QSO has no call sign.";
        QTest::newRow("store: empty country file")
            << TTextOf([](const QString &folder) {
                   const QString file = WriteFile(folder + "cty_wt.dat", {});
                   return ErrorOf([&] { ReadCountryFile(file); }).replace(Native(file), "<file>");
               })
            << "Файл стран <file> не загружен: файл пуст. Таблицы стран оставлены прежними."
            << "Country file <file> not loaded: the file is empty. The country tables are left as "
               "they were.";
        QTest::newRow("store: sport ranks shown")
            << TTextOf([](const QString &) { return ShownSportRanks().join('|'); })
            << "Без разряда|3 разряд|2 разряд|1 разряд|КМС|МС|МСМК "
            << "No rank|3rd class|2nd class|1st class|CMS|MS|MSIC ";

        QTest::newRow("rules: mode the contest does not count")
            << TTextOf([](const QString &) {
                   return RulesText("scoring.xml", "CW_SSB", [](TRules &rules) {
                       return rules.Refusal(RulesQso("DL1ABC", 29600, 2, "599 001"));
                   });
               })
            << "Вид работы FM в этом контесте не засчитывается: связь ничего не даст."
            << "Mode FM does not count in this contest: the QSO is worth nothing.";
        QTest::newRow("rules: exchange that fits no multiplier")
            << TTextOf([](const QString &) {
                   return RulesText("multipliers.xml", "HQ_BONUS", [](TRules &rules) {
                       return rules.ExchangeProblem(RulesQso("DL1ABC", 14000, 1, "599 4X"));
                   });
               })
            << "Принятый номер \"599 4X\": \"4X\" не годится, ожидается зона ITU 1-90 или "
               "сокращение (буквы)."
            << "The received exchange \"599 4X\": \"4X\" does not fit, ITU zone 1-90 or an "
               "abbreviation (letters) expected.";
        QTest::newRow("rules and entry: what a call would bring")
            << TTextOf([](const QString &) {
                   return RulesText("multipliers.xml", "ZONES", [](TRules &rules) {
                       return WorthText(rules.QsoWorth(RulesQso("DL1ABC", 14000, 1, "599 14")));
                   });
               })
            << "Новый множитель: зона CQ 14, бонус: зона ITU 14 · 0 очков"
            << "New multiplier: CQ zone 14, bonus: ITU zone 14 · 0 points";

        QTest::newRow("entry: a dupe")
            << TTextOf([](const QString &) { return WorthText(Worth(TRules::TWorth::Repeat, 0)); })
            << "Повтор: ничего не даст"
            << "Dupe: worth nothing";
        // The Russian word has three forms, English two: each Russian form meets both English ones.
        for (const auto &[points, russian, english] :
             {std::tuple{1, "1 очко", "1 point"}, std::tuple{3, "3 очка", "3 points"},
              std::tuple{12, "12 очков", "12 points"}, std::tuple{21, "21 очко", "21 points"},
              std::tuple{22, "22 очка", "22 points"}, std::tuple{111, "111 очков", "111 points"}})
            QTest::addRow("entry: %d points", points)
                << TTextOf([points = points](const QString &) {
                       return WorthText(Worth(TRules::TWorth::NewQso, points));
                   })
                << QStringLiteral("Новая связь: ") + QString::fromUtf8(russian)
                << QStringLiteral("New QSO: ") + QString::fromUtf8(english);
        QTest::newRow("entry: rate") << TTextOf([](const QString &) {
            return QsoRateText({42, 35, 28});
        }) << "Темп: 42/ч за 10 мин, 35/ч за 60 мин, 28 в этом часе"
                                     << "Rate: 42/h over 10 min, 35/h over 60 min, 28 this hour";

        QTest::newRow("reports: the board's last rows") << TTextOf([](const QString &) {
            const QList<QStringList> table = ScoreTable({}, 1);
            return table[table.size() - 2][0] + '|' + table.last()[0];
        }) << "Всего|Итого"
                                                        << "Total|Score";
        QTest::newRow("reports: ADIF file without records")
            << TTextOf([](const QString &) {
                   return ErrorOf([] { ReadAdifText("nothing here", "x.adi"); });
               })
            << "В файле x.adi нет ни одной записи ADIF: журнал не изменен."
            << "The file x.adi holds no ADIF record: the log is unchanged.";
        QTest::newRow("reports: operating time")
            << TTextOf([](const QString &) { return TOperatingFigures().OperatingText(); })
            << "Время работы: 0 ч 00 мин, перерывов: 0"
            << "Operating time: 0 h 00 min, breaks: 0";
        QTest::newRow("reports: check log group")
            << TTextOf([](const QString &) { return CheckLogGroup().displayName; })
            << "Отчет для контроля"
            << "Check log";

        QTest::newRow("network: scoreboard address")
            << TTextOf([](const QString &) {
                   QString error;
                   ScoreboardUrls("ftp://example.org/score", &error);
                   return error;
               })
            << "Адрес табло №1: нужен адрес http:// или https://"
            << "Scoreboard address no. 1: an http:// or https:// address is needed";

        QTest::newRow("station: keyer state") << TTextOf([](const QString &) {
            return KeyerStateText(TKeyerState::Ready) + '|' +
                   KeyerStateText(TKeyerState::NotAnswering);
        }) << "готов|не отвечает"
                                              << "ready|not answering";
        QTest::newRow("station: keyer kinds")
            << TTextOf([](const QString &) { return KeyerKindNames().join('|'); })
            << "Порт COM (DTR - ключ, RTS - PTT)|WinKeyer|cwdaemon (UDP)|Ключ радио по CAT"
            << "COM port (DTR - key, RTS - PTT)|WinKeyer|cwdaemon (UDP)|Radio's keyer over CAT";
    }
    void textsFollowTheLanguage()
    {
        QFETCH(TTextOf, textOf);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path() + QLatin1Char('/');

        QCOMPARE(textOf(folder), russian);
        {
            const TEnglishCatalogs catalogs;
            QVERIFY(catalogs.missing.isEmpty());
            const QString text = textOf(folder);
            QVERIFY2(!HasCyrillic(text), qPrintable(text));
            QCOMPARE(text, english);
        }
        // Removing the catalogs brings the Russian words back.
        QCOMPARE(textOf(folder), russian);
    }

    // The score page that the team's browsers show speaks the program's language throughout.
    void scorePageFollowsTheLanguage()
    {
        TQso q = MakeQso("DL1ABC");
        q.FREQ = 14025;
        q.MODE = 1;
        auto page = [&] {
            TScorePageContent content;
            content.title = "UA3ABC :: CQ-WW-CW";
            content.table = ScoreTable({}, 1);
            content.rate = QsoRateText({6, 1, 1});
            content.lastQsos = {q};
            content.updated = "12:00";
            return QString::fromUtf8(ScorePageHtml(content));
        };
        const QString russian = page();
        QVERIFY(russian.contains("<html lang=\"ru\">"));
        QVERIFY(russian.contains("<th>Позывной</th>"));
        const TEnglishCatalogs catalogs;
        const QString english = page();
        QVERIFY2(!HasCyrillic(english), qPrintable(english));
        QVERIFY(english.contains("<html lang=\"en\">"));
        QVERIFY(english.contains("<th>Call</th><th>Sent</th><th>Received</th>"));
        QVERIFY(english.contains("<td>DL1ABC</td>"));
    }

    // Reports, wire texts and the contest files' own words are the same bytes in either language.
    void fixedTextsKeepTheirWords_data()
    {
        QTest::addColumn<TTextOf>("textOf");
        QTest::addColumn<QString>("golden"); // the file the output must equal; empty when none

        QTest::newRow("Cabrillo") << TTextOf([](const QString &folder) {
            TTestStation s;
            FillReportLog(*s.log);
            const TCabrilloHeader h = GoldenCabrilloHeader();
            WriteCabrillo(*s.log, folder + "out.cbr", "1.2.3.4", "R1ABC/P", h, 0);
            return QString::fromUtf8(ReadBytes(folder + "out.cbr"));
        }) << Golden("cabrillo_net0.cbr");
        QTest::newRow("personal-data report") << TTextOf([](const QString &folder) {
            TTestStation s;
            FillReportLog(*s.log);
            const TErmakReport r = GoldenErmakReport();
            WriteErmak(*s.log, folder + "out.cbr", "1.2.3.4", "R1ABC/P", r);
            return QString::fromUtf8(ReadBytes(folder + "out.cbr"));
        }) << Golden("ermak.cbr");
        QTest::newRow("check-log personal-data report") << TTextOf([](const QString &folder) {
            TTestStation s;
            FillReportLog(*s.log);
            WriteErmak(*s.log, folder + "check.cbr", "1", "R1ABC",
                       {"RDXC", CheckLogGroup(), {}, "", "", "", "", "", ""});
            return QString::fromUtf8(ReadBytes(folder + "check.cbr"));
        }) << QString();
        QTest::newRow("ADIF") << TTextOf([](const QString &folder) {
            TTestStation s;
            FillReportLog(*s.log);
            ExportAdif(*s.log, folder + "out.adi", "1.2.3.4", {"RDXC", "R1ABC"});
            return QString::fromUtf8(ReadBytes(folder + "out.adi"));
        }) << QString();
        QTest::newRow("network QSO text") << TTextOf([](const QString &) {
            TQso q = MakeQso("UA3ABC", 5, "599 001", "599 МО");
            q.FREQ = 14025;
            q.MODE = 1;
            return QsoToNetText(q, 7);
        }) << QString();
        QTest::newRow("scoreboard XML") << TTextOf([](const QString &) {
            TScoreboardEntry entry;
            entry.contest = "CQ-WW-CW";
            entry.call = "UA3ABC";
            TScoreTotals totals;
            totals.all = {10, 30, 5, 0};
            return QString::fromUtf8(
                ScoreXml(entry, totals, 1, QDateTime({2024, 11, 23}, {12, 0}, Qt::UTC)));
        }) << QString();
        QTest::newRow("a refusal the contest file words") << TTextOf([](const QString &) {
            return RulesText("scoring.xml", "EUROPE", [](TRules &rules) {
                return rules.Refusal(RulesQso("K1ABC", 14000, 1, "599 001"));
            });
        }) << QString();
        QTest::newRow("sport ranks and categories written") << TTextOf([](const QString &) {
            return (SportRanks() + StationCategories()).join('|');
        }) << QString();
    }
    void fixedTextsKeepTheirWords()
    {
        QFETCH(TTextOf, textOf);
        QFETCH(QString, golden);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path() + QLatin1Char('/');

        const QString russian = textOf(folder);
        QVERIFY(!russian.isEmpty());
        if (!golden.isEmpty())
            QCOMPARE(russian.toUtf8(), ReadBytes(golden));
        const TEnglishCatalogs catalogs;
        QVERIFY(catalogs.missing.isEmpty());
        // The catalogs are in force: the same run shows English words elsewhere.
        QCOMPARE(ScoreTable({}, 1).last()[0], QStringLiteral("Score"));
        QCOMPARE(textOf(folder), russian);
    }
};

QTEST_GUILESS_MAIN(TestLayerTexts)
#include "tst_layertexts.moc"
