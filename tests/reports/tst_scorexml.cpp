/*
 * Tests the scoreboard XML that ScoreXml builds from an entry, score totals, a formula and a time.
 * Each case parses the XML back into maps and checks them. Parse flattens the breakdown's children
 * into "band/mode/element[/type]" keys and takes the class element's attributes as the category.
 * It takes every other top-level element by name and records in error a parse failure, a wrong
 * root or a key seen twice. The totals come either from the report fixture's store, read back
 * whole, or from the board of a golden log, whose score table the breakdown must match exactly.
 */
#include "ContestStation.h"
#include "InfoBoard.h"
#include "ReportFixture.h"
#include "ScoreXml.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// The sums of every QSO the store holds, as it holds them.
TScoreTotals StoredTotals(const TLogStore &log)
{
    // Collects the QSOs with the figures the store holds for them, so these totals follow the
    // store rather than the log book.
    QList<TQso> qsos;
    log.ForEachQso([&](int, const TQso &qso) {
        qsos << qso;
        return true;
    });
    return SumScoreTotals(qsos);
}

// The breakdown as "band/mode/element[/type]" -> value, and the other elements by name.
struct TParsedScore
{
    // QMap keeps its keys sorted, so every comparison of these maps ignores the order of the XML.
    QMap<QString, QString> breakdown;
    QMap<QString, QString> elements;
    QMap<QString, QString> category;
    // Stays empty only when the text parsed, the root was dynamicresults and no breakdown key came
    // twice.
    QString error;
};

TParsedScore Parse(const QByteArray &xml)
{
    TParsedScore parsed;
    QDomDocument document;
    QString error;
    // On a parse failure the maps stay empty and only error is set.
    if (!document.setContent(xml, &error)) {
        parsed.error = error;
        return parsed;
    }
    const QDomElement root = document.documentElement();
    // A wrong root is recorded, but parsing goes on, so the maps still fill.
    if (root.tagName() != QLatin1String("dynamicresults"))
        parsed.error = QStringLiteral("root is ") + root.tagName();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("class")) {
            const QDomNamedNodeMap attributes = e.attributes();
            for (int i = 0; i < attributes.count(); ++i)
                parsed.category.insert(attributes.item(i).nodeName(),
                                       attributes.item(i).nodeValue());
        } else if (e.tagName() == QLatin1String("breakdown")) {
            for (QDomElement f = e.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
                // For example, a mult element with band "total", mode "ALL" and type "bonus" gives
                // the key "total/ALL/mult/bonus".
                QString key = f.attribute("band") + '/' + f.attribute("mode") + '/' + f.tagName();
                if (f.hasAttribute("type"))
                    key += '/' + f.attribute("type");
                // A duplicate sets error, and insert keeps the later value.
                if (parsed.breakdown.contains(key))
                    parsed.error = QStringLiteral("twice: ") + key;
                parsed.breakdown.insert(key, f.text());
            }
        } else {
            // A repeated top-level element keeps only its last text.
            parsed.elements.insert(e.tagName(), e.text());
        }
    }
    return parsed;
}

TScoreboardEntry SampleEntry()
{
    TScoreboardEntry entry;
    entry.contest = QStringLiteral("TEST-CONTEST");
    entry.call = QStringLiteral("R1ABC/P");
    entry.category.ops = QStringLiteral("MULTI-OP");
    entry.category.power = QStringLiteral("LOW");
    entry.category.assisted = QStringLiteral("NON-ASSISTED");
    entry.soft = QStringLiteral("KORDVEX");
    entry.version = QStringLiteral("1.2.3.4");
    // Sent as optime "01:19", as the operatingTime cases show.
    entry.operatingMinutes = 79;
    return entry;
}

// The same instant as the time with a +3 hour offset below: 02:59:30 there is 23:59:30 UTC the day
// before.
const QDateTime SampleTime(QDate(2016, 11, 12), QTime(23, 59, 30), Qt::UTC);

} // namespace

class TestScoreXml : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;

private slots:
    // The report fixture's log (an SSB QSO with bonus, CW QSOs on two bands, one QSO without a
    // band) in the scoreboards' form, byte for byte as the sample.
    void sampleOfTheForm()
    {
        TTestStation station;
        FillReportLog(*station.log);
        const TScoreTotals totals = StoredTotals(*station.log);
        // Compared byte for byte, so any change of order, spacing or escaping fails.
        const QByteArray xml = ScoreXml(SampleEntry(), totals, FormulaPlusMultiBonus, SampleTime);
        QCOMPARE(QString::fromUtf8(xml), QString::fromUtf8(ReadBytes(Golden("scoreboard.xml"))));
    }

    void requiredElementsAndTheirForms()
    {
        TTestStation station;
        FillReportLog(*station.log);
        TScoreboardEntry entry = SampleEntry();
        entry.soft.clear();
        entry.version.clear();
        // Cleared so that the test can check these optional elements are left out.
        entry.operatingMinutes.reset();
        // A time of another zone is sent as UTC.
        const QDateTime moscow(QDate(2016, 11, 13), QTime(2, 59, 30), Qt::OffsetFromUTC, 3 * 3600);
        const TParsedScore parsed =
            Parse(ScoreXml(entry, StoredTotals(*station.log), FormulaMulMulti, moscow));
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.elements.value("contest"), QStringLiteral("TEST-CONTEST"));
        QCOMPARE(parsed.elements.value("call"), QStringLiteral("R1ABC/P"));
        QCOMPARE(parsed.elements.value("timestamp"), QStringLiteral("2016-11-12 23:59:30"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(parsed.elements.value("timestamp"))
                    .hasMatch());
        QCOMPARE(parsed.elements.value("score"), QStringLiteral("4")); // 4 points x 1 multiplier
        const QStringList keys = parsed.category.keys();
        // Alphabetical because the keys come from a QMap, and all six attributes must be present.
        QCOMPARE(keys, (QStringList{"assisted", "bands", "mode", "ops", "power", "transmitter"}));
        // Optional parts without a value are left out; no bonus without a bonus formula.
        QVERIFY(!parsed.elements.contains("soft"));
        QVERIFY(!parsed.elements.contains("version"));
        QVERIFY(!parsed.elements.contains("optime"));
        // FormulaMulMulti has no bonus, so the total carries no bonus line.
        QVERIFY(!parsed.breakdown.contains("total/ALL/mult/bonus"));
    }

    void textsAreEscaped()
    {
        TScoreboardEntry entry;
        entry.contest = QStringLiteral("A&B <cup> \"1\"");
        entry.call = QStringLiteral("R1<A>");
        // If & or < were not escaped, setContent would fail and error would be set.
        const TParsedScore parsed = Parse(ScoreXml(entry, {}, FormulaNone, SampleTime));
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.elements.value("contest"), entry.contest);
        QCOMPARE(parsed.elements.value("call"), entry.call);
    }

    void emptyLogSendsTheTotalOnly()
    {
        // With a default entry and no totals, only the three total/ALL lines appear, all zero.
        const TParsedScore parsed = Parse(ScoreXml({}, {}, FormulaMulMulti, SampleTime));
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.breakdown,
                 (QMap<QString, QString>{
                     {"total/ALL/qso", "0"}, {"total/ALL/point", "0"}, {"total/ALL/mult", "0"}}));
        QCOMPARE(parsed.elements.value("score"), QStringLiteral("0"));
    }

    void operatingTime_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("optime");
        QTest::newRow("none yet") << 0 << "00:00";
        QTest::newRow("under an hour") << 59 << "00:59";
        QTest::newRow("hours") << 79 << "01:19";
        // Hours do not wrap at 24: 2880 minutes gives "48:00".
        QTest::newRow("a whole contest") << 48 * 60 << "48:00";
    }
    void operatingTime()
    {
        QFETCH(int, minutes);
        QFETCH(QString, optime);
        TScoreboardEntry entry;
        entry.operatingMinutes = minutes;
        QCOMPARE(Parse(ScoreXml(entry, {}, FormulaNone, SampleTime)).elements.value("optime"),
                 optime);
    }

    // Golden logs of contests with each kind of formula: every figure of the board appears in the
    // XML with the same value, and the XML has no figure the board does not show.
    void agreesWithTheBoard_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::newRow("points x multipliers, CW") << "cq-ww-cw";
        QTest::newRow("points x multipliers, SSB") << "cq-ww-ssb";
        QTest::newRow("points x (multipliers + bonus)") << "iaru-hq";
        QTest::newRow("points + multipliers, both modes") << "champ-sq";
    }
    void agreesWithTheBoard()
    {
        QFETCH(QString, golden);
        // Made by the first data row and reused by the later ones.
        if (!m_station)
            m_station = std::make_unique<TContestStation>();
        m_station->LogGolden(golden + ".golden");
        TInfoBoard board(m_station->book);
        const quint8 formula = m_station->Rules().ScoreFormula();
        const QList<QStringList> table = ScoreTable(board.ScoreTotals(), formula);
        const TParsedScore parsed = Parse(ScoreXml({}, board.ScoreTotals(), formula, SampleTime));
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        // Guards against a golden log that logged nothing, which would make the comparisons below
        // hold trivially.
        QVERIFY(board.ScoreTotals().all.qsos > 0);

        QMap<QString, QString> expected;
        auto expect = [&](const QString &band, const QString &mode, const QStringList &row) {
            // A row whose QSO cell is empty or "0" adds no key, so the XML must leave out every
            // band and mode without QSOs.
            if (row[1].isEmpty() || row[1] == QLatin1String("0"))
                return; // no QSOs: no line
            expected.insert(band + '/' + mode + "/qso", row[1]);
            expected.insert(band + '/' + mode + "/point", row[2]);
            // With a bonus formula the MULTI cell reads like "8+4": 8 becomes mult and 4 becomes
            // mult/bonus. Without '+', only mult is expected.
            const QStringList multi = row[3].split('+');
            expected.insert(band + '/' + mode + "/mult", multi[0]);
            if (multi.size() > 1)
                expected.insert(band + '/' + mode + "/mult/bonus", multi[1]);
        };
        // The board's band rows and its total; the band ALL and mode totals are their sums.
        QMap<QString, QList<qint64>> sums; // key "band/mode/element" -> summed figures
        for (int r = 1; r <= ScoreBandRows; ++r) {
            const QStringList &row = table[r];
            const QString band = row[0].section('/', 0, 0);
            // Rows ending in SSB are sent as PH, and every other row as CW.
            const QString mode = row[0].endsWith("SSB") ? "PH" : "CW";
            expect(band, mode, row);
            for (const QString &group : {band + "/ALL", "total/" + mode}) {
                QList<qint64> &s = sums[group];
                // resize zero-fills the new slots and leaves a group's existing sums alone.
                s.resize(4);
                const QStringList multi = row[3].split('+');
                s[0] += row[1].toLongLong();
                s[1] += row[2].toLongLong();
                s[2] += multi[0].toLongLong();
                // value(1) is an empty string when there is no '+', and toLongLong reads that as
                // 0.
                s[3] += multi.value(1).toLongLong();
            }
        }
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            const QList<qint64> &s = it.value();
            QString multi = QString::number(s[2]);
            // The bonus part is added only when the board's total row shows one, so group lines
            // split the same way band lines do.
            if (table[13][3].contains('+'))
                multi += '+' + QString::number(s[3]);
            const QStringList row{it.key(), QString::number(s[0]), QString::number(s[1]), multi};
            // The key gives the band and mode: "total/CW" becomes band "total" and mode "CW". A
            // group whose summed QSO count is 0 adds no lines.
            expect(it.key().section('/', 0, 0), it.key().section('/', 1, 1), row);
        }
        QStringList total = table[13];
        // Row 13 is the board's "Всего" row, which gives the total/ALL lines.
        expect("total", "ALL", total);
        // Exact equality, so an XML line the board does not show fails as surely as a missing one.
        QCOMPARE(parsed.breakdown, expected);
        // Row 14 is the "Итого" row, whose score column holds the final score.
        QCOMPARE(parsed.elements.value("score"), table[14][2]);
    }
};

QTEST_GUILESS_MAIN(TestScoreXml)
#include "tst_scorexml.moc"
