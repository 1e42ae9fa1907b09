/*
 * Tests that LoadContestDefinition reads one contest entry, picked by ID from an XML rules file,
 * into a TContestDefinition. They also test GetTxText and IsMixedMode, and the rules holder that
 * builds TRules from the settings plus the loaded contest. Helpers in the anonymous namespace turn
 * the loaded lists into compact strings, so each test checks a whole list with a single QCOMPARE.
 * LoadFixture only warns on a load error, so tests that check errors call the loader directly.
 * Holder tests go through TRulesStation, which loads by bare file name from the data folder and
 * lets a QSignalSpy count RulesReplaced.
 */
#include "ContestFile.h"
#include "RulesTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The third value is the constant, so "MY" in a zone condition becomes 29 for every fixture loaded
// with this country, as NEW_CONDITIONS shows with rxzone:29. The zone fields that
// ownZoneWithoutConstant passes are left at their defaults here.
const TOwnCountry EuropeanRussia{QStringLiteral("EU"), QStringLiteral("UA"), QStringLiteral("29")};

// A failed load only prints a warning and returns the definition in whatever state the loader left
// it. Tests that must see the error call LoadContestDefinition themselves. The file is looked up
// in RulesFixtureFolder, with loader.xml as the default.
TContestDefinition LoadFixture(const QString &id, const QString &file = "loader.xml")
{
    TContestDefinition d;
    const QString error = LoadContestDefinition(RulesFixtureFolder() + file, id, EuropeanRussia, d);
    if (!error.isEmpty())
        qWarning() << error;
    return d;
}

// Writes each code as a decimal number, separated by single spaces: the four codes 1, 2, 0, 0
// become "1 2 0 0". That keeps the length and order of the array visible in one string.
QString CodesText(const TTxCodes &codes)
{
    QStringList parts;
    for (quint8 code : codes)
        parts << QString::number(code);
    return parts.join(' ');
}

// Each item becomes "N,M,function", followed by the Describe text of its conditions when it has
// any. Items are joined with " | ". For example, N=2, M=-1, function 0 and a 20M band condition
// give "2,-1,0 band:20M".
QString ScoreItemsText(const TScoreList &list)
{
    QStringList items;
    for (const TScoreItemRules &item : list.items) {
        QString text = QStringLiteral("%1,%2,%3").arg(item.N).arg(item.M).arg(int(item.function));
        if (!item.conditions.empty())
            text += ' ' + Describe(item.conditions);
        items << text;
    }
    return items.join(" | ");
}

// Same layout as ScoreItemsText, but each multiplier or bonus item is written entirely by
// Describe, so its type, factor, conditions and options come out in one piece.
QString MultiItemsText(const TKXMultiArrList &list)
{
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        items << Describe(list.Item(i));
    return items.join(" | ");
}

} // namespace

// Each private slot is one test run by QTEST_GUILESS_MAIN. A slot ending in _data supplies the
// rows for the slot of the same name, which reads them with QFETCH.
class TestContestFile : public QObject
{
    Q_OBJECT

private slots:
    // Both entries with ID TWICE are read in order. The first gives the plain score item, and the
    // second appends the 20M item and sets RepeatKind. Had the second entry replaced the first,
    // the list would hold only one item.
    void entriesWithTheSameIdAreAllApplied()
    {
        const TContestDefinition d = LoadFixture("TWICE");
        QCOMPARE(ScoreItemsText(d.ScoreList), QStringLiteral("1,-1,0 | 2,-1,0 band:20M"));
        QCOMPARE(d.RepeatKind, quint8(1));
    }

    // The conditions and the switch added to the format: "MY" in a zone condition is the
    // constant; names and values in any letter case.
    void laterConditionsAndSwitches()
    {
        const TContestDefinition d = LoadFixture("NEW_CONDITIONS");
        // The second item shows that "!MY" is replaced too and keeps its negation. The last item
        // names a list through rxlist, which is why NameList gets an HQ entry below.
        QCOMPARE(ScoreItemsText(d.ScoreList),
                 QStringLiteral("1,-1,0 rxzone:29 | 1,-1,0 rxzone:!29 | 2,-1,0 rxzone:5 | "
                                "5,-1,0 suffix:MM | 1,-1,0 rxlist:HQ"));
        // "wae=no" is an option of the item that Describe prints after its conditions. The third
        // item shows a suffix condition with two values kept in the order written.
        QCOMPARE(MultiItemsText(d.MultiList),
                 QStringLiteral("DXCC 1 suffix:!MM wae=no | DXCC 1 | CQ 1 suffix:MM,AM"));
        QVERIFY(d.NameList.FindList("HQ")); // made by the condition, empty until a list fills it
    }

    // Which QSOs count at all (allow sections, each condition with its section's text) and the
    // form of the received word (rxform), on score, multiplier and bonus items.
    void allowSectionsAndReceivedForm()
    {
        const TContestDefinition d = LoadFixture("WHO_COUNTS");
        // The conditions of all allow sections end up in one AllowConditions, written here in the
        // order continent, band, rxform.
        QCOMPARE(Describe(d.AllowConditions),
                 QStringLiteral("continent:EU band:160M,80M rxform:!WORD"));
        // There is one text per condition, three in all. The second and third sections had no
        // text, so their entries are empty strings.
        QCOMPARE(d.AllowTexts, (std::vector<QString>{"Только Европа", "", ""}));
        QCOMPARE(d.WorkModes, QStringLiteral("CW"));
        QCOMPARE(ScoreItemsText(d.ScoreList), QStringLiteral("1,-1,0 rxform:WORD"));
        QCOMPARE(MultiItemsText(d.MultiList), QStringLiteral("ITU 1 rxform:!WORD"));
        QCOMPARE(MultiItemsText(d.BonusList), QStringLiteral("RXNR2 1 band:20M rxform:WORD"));
    }

    // "MY" in a zone condition: the constant, or without one the own call's zone from the
    // country file, of the kind the exchange sends.
    void ownZoneWithoutConstant_data()
    {
        // Rows 1 and 2 show that an empty or blank constant falls back to the ITU zone passed as
        // the fifth country value. Row 3 shows a constant is trimmed before use. Row 4 takes the
        // CQ zone from the fourth value because that contest's exchange sends CQ zones.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("condition");
        QTest::newRow("ITU zone from the country file") << "OWN_ITU_ZONE"
                                                        << ""
                                                        << "1,-1,0 rxzone:29";
        QTest::newRow("blank constant") << "OWN_ITU_ZONE"
                                        << "  "
                                        << "1,-1,0 rxzone:29";
        QTest::newRow("the constant wins") << "OWN_ITU_ZONE"
                                           << " 30 "
                                           << "1,-1,0 rxzone:30";
        QTest::newRow("CQ zone where the exchange sends it") << "OWN_CQ_ZONE"
                                                             << ""
                                                             << "1,-1,0 rxzone:16";
    }
    void ownZoneWithoutConstant()
    {
        QFETCH(QString, id);
        QFETCH(QString, constant);
        QFETCH(QString, condition);
        // Built per row so the constant varies while the country file zones stay fixed: 16 is the
        // CQ zone and 29 the ITU zone, as the expected conditions show.
        const TOwnCountry own{"EU", "UA", constant, "16", "29"};
        TContestDefinition d;
        // Called directly, not through LoadFixture, so an error from any row fails the test
        // instead of only being printed.
        QVERIFY(LoadContestDefinition(RulesFixtureFolder() + "loader.xml", id, own, d).isEmpty());
        QCOMPARE(ScoreItemsText(d.ScoreList), condition);
    }

    void unknownIdKeepsDefaults()
    {
        // A default-constructed definition. An ID that is not in the file is no error and leaves
        // every default: RepeatKind 2, four zero codes, and empty score and multiplier lists.
        TContestDefinition d;
        QVERIFY(
            LoadContestDefinition(RulesFixtureFolder() + "loader.xml", "NO_SUCH", EuropeanRussia, d)
                .isEmpty());
        QCOMPARE(d.RepeatKind, quint8(2));
        QCOMPARE(CodesText(d.TxCodes), QStringLiteral("0 0 0 0"));
        QVERIFY(d.ScoreList.items.empty());
        QCOMPARE(d.MultiList.Count(), 0);
    }

    void repeatKind_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("kind");
        // Kinds 1 to 4 come from the band, mode and time attributes together. Mode without band
        // stays at 1. "YES" in capitals is not taken as yes. With the attribute names in the wrong
        // case the section is ignored, so the default 2 remains.
        QTest::newRow("band") << "REPEAT_BAND" << 1;
        QTest::newRow("band and mode") << "REPEAT_BAND_MODE" << 2;
        QTest::newRow("band and time") << "REPEAT_BAND_TIME" << 3;
        QTest::newRow("band, mode and time") << "REPEAT_ALL" << 4;
        QTest::newRow("mode without band changes nothing") << "REPEAT_MODE_ONLY" << 1;
        QTest::newRow("YES in capitals is no yes") << "REPEAT_CAPS" << 1;
        QTest::newRow("attribute names are exact") << "REPEAT_NAME_CASE" << 2;
    }
    void repeatKind()
    {
        QFETCH(QString, id);
        QFETCH(int, kind);
        QCOMPARE(int(LoadFixture(id).RepeatKind), kind);
    }

    void txCodes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("codes");
        // The last row shows sections being applied in order: a later tx section sets only the
        // positions it names, here the first and third to 7, and keeps the 2 from before.
        QTest::newRow("RST and QSONR") << "TX_USUAL"
                                       << "1 2 0 0";
        QTest::newRow("keywords in any case") << "TX_LOWER"
                                              << "2 0 0 0";
        QTest::newRow("three elements") << "TX_THREE"
                                        << "1 8 12 0";
        QTest::newRow("unknown keyword is 0") << "TX_UNKNOWN"
                                              << "0 2 0 0";
        QTest::newRow("a later section overwrites what it names") << "TX_CONST"
                                                                  << "7 2 7 0";
    }
    void txCodes()
    {
        QFETCH(QString, id);
        QFETCH(QString, codes);
        QCOMPARE(CodesText(LoadFixture(id).TxCodes), codes);
    }

    // The prompt text is kept as written in the fixture, Cyrillic included, which only works
    // because the file is decoded correctly.
    void txPromptIsKept() { QCOMPARE(LoadFixture("TX_USUAL").TxPrompt, QStringLiteral("номер")); }

    void rxSplit_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("mask");
        // The first row keeps the last split attribute, together with its count and mask. A count
        // that is not a number leaves 0, and an unknown space keyword leaves the count as read.
        // The mask stays empty unless a section sets one.
        QTest::newRow("the last split attribute wins")
            << "RX_RST_THEN_RIGHT" << 253 << 3 << "###AA";
        QTest::newRow("space after spacer") << "RX_RIGHT_THEN_CHAR" << 251 << 3 << "";
        QTest::newRow("count not a number") << "RX_LEFT_NOT_NUMBER" << 254 << 0 << "";
        QTest::newRow("unknown space keyword") << "RX_UNKNOWN_SPACE" << 254 << 4 << "";
    }
    void rxSplit()
    {
        QFETCH(QString, id);
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QString, mask);
        const TContestDefinition d = LoadFixture(id);
        QCOMPARE(int(d.RxSplitKind), kind);
        QCOMPARE(int(d.RxSplitCount), count);
        QCOMPARE(d.RxMask, mask);
    }

    void subRounds()
    {
        // Only p1 is defined as sub-round 0, from 08:00 to 08:30. Podturs[2] is defined while [1]
        // is not, yet PodturCount gives 1, because it counts defined sub-rounds from the start up
        // to the first gap.
        const TContestDefinition gap = LoadFixture("TIME_GAP");
        QCOMPARE(PodturCount(gap.Podturs), 1);
        QCOMPARE(FormatDateTime("hh:nn:ss", gap.Podturs[0].start), QStringLiteral("08:00:00"));
        QCOMPARE(FormatDateTime("hh:nn:ss", gap.Podturs[0].end), QStringLiteral("08:30:00"));
        QVERIFY(!gap.Podturs[1].Defined()); // P2 is not p2
        QVERIFY(gap.Podturs[2].Defined());

        // The same counting rule: sub-round 0 is undefined, so the count is 0 even though
        // sub-round 1 is set.
        const TContestDefinition single = LoadFixture("TIME_SINGLE");
        QVERIFY(!single.Podturs[0].Defined());
        // The end time carries seconds, so sub-round times are read to the second and not only to
        // the minute.
        QCOMPARE(FormatDateTime("hh:nn:ss", single.Podturs[1].end), QStringLiteral("09:00:30"));
        QCOMPARE(PodturCount(single.Podturs), 0);
    }

    void scoreSections()
    {
        // qso N,M and the function code (0 none, 4 raem, 5 wwloc), then the conditions in the
        // order band, mode, continent, dxcc, where. "MY" is replaced only as written in capitals.
        QCOMPARE(ScoreItemsText(LoadFixture("SCORE_CASES").ScoreList),
                 QStringLiteral("2,-1,0"
                                " | 3,1,0 band:!160M mode:CW continent:EU dxcc:UA,UA9 where:MO"
                                " | -1,5,4"
                                " | 0,-1,5"
                                " | 4,-1,0 continent:!EU dxcc:MY"));
    }

    void multiSections()
    {
        // A BAND list expands into one item per band: six NEWCALL items for six bands. "band: 15M"
        // shows that a blank after a comma in the list is kept in the band name. "list=MISSING"
        // names a list that no section fills.
        const TContestDefinition d = LoadFixture("MULTI_CASES");
        QCOMPARE(MultiItemsText(d.MultiList),
                 QStringLiteral("NEWCALL 1 band:160M | NEWCALL 1 band:80M | NEWCALL 1 band:40M"
                                " | NEWCALL 1 band:20M | NEWCALL 1 band:15M | NEWCALL 1 band:10M"
                                " | DXCC 2 continent:!EU dxcc:!UA,UA9,UA2"
                                " | PREFIX 0 band:20M | PREFIX 0 band: 15M"
                                " | CQ 1 list=MISSING"));
        QCOMPARE(MultiItemsText(d.BonusList), QStringLiteral("RUSSIAN 5 list=OBL"));
    }

    // Writes its own file so the shared conditions of the expanded items can be inspected
    // directly, without a fixture.
    void perBandItemsShareTheirConditions()
    {
        TContestDefinition d;
        const QString file = QStringLiteral("<contest_rules><c ID=\"S\"><multi TYPE=\"DXCC\" "
                                            "BAND=\"20M,15M\" CONTINENT=\"EU\"/></c>"
                                            "</contest_rules>");
        // The temporary directory and the file inside it are removed when dir goes out of scope at
        // the end of the test.
        QTemporaryDir dir;
        QFile out(dir.filePath("share.xml"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.toUtf8());
        out.close();
        QVERIFY(LoadContestDefinition(out.fileName(), "S", EuropeanRussia, d).isEmpty());
        // "20M,15M" gives two items. Condition 1, the continent, compares equal between them,
        // while condition 0, the band, differs from item to item.
        QCOMPARE(d.MultiList.Count(), 2);
        QCOMPARE(d.MultiList.Item(0).Conditions()[1], d.MultiList.Item(1).Conditions()[1]);
        QVERIFY(d.MultiList.Item(0).Conditions()[0] != d.MultiList.Item(1).Conditions()[0]);
    }

    void namedLists()
    {
        // OBL comes from two sections whose values end up sorted as one list, MISSING exists only
        // because a multiplier names it, and the empty EMPTY list is not created.
        const TContestDefinition d = LoadFixture("MULTI_CASES");
        QCOMPARE(d.NameList.Count(), 2); // OBL (two sections) and MISSING; EMPTY is ignored
        const auto obl = d.NameList.FindList("OBL");
        QVERIFY(obl);
        QCOMPARE(obl->Values(), QStringList({"MD", "MO", "SP"}));
        QVERIFY(d.NameList.FindList("MISSING")->Values().isEmpty());
        QVERIFY(!d.NameList.FindList("EMPTY"));
    }

    void correction_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("condition");
        // In the CORRECT_CQ row, "MY" in the correction's dxcc condition is not replaced. In the
        // other row the unknown keyword leaves CorrectKind at 1, while the dxcc condition is still
        // read.
        QTest::newRow("cq, MY stays literal") << "CORRECT_CQ" << 2 << "dxcc:!MY";
        QTest::newRow("unknown keyword changes nothing") << "CORRECT_UNKNOWN" << 1 << "dxcc:UA,UA9";
    }
    void correction()
    {
        QFETCH(QString, id);
        QFETCH(int, kind);
        QFETCH(QString, condition);
        const TContestDefinition d = LoadFixture(id);
        QCOMPARE(int(d.CorrectKind), kind);
        // CorrectDxcc is held through a pointer, and Describe is given the raw condition it points
        // to.
        QCOMPARE(Describe(d.CorrectDxcc.get()), condition);
    }

    void scoreboard_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("formula");
        // Formulas 1 to 4 come from the keyword, matched in any letter case. A fixture with no
        // scoreboard section gives 0.
        QTest::newRow("MulMulti, any case") << "BOARD_MUL" << 1;
        QTest::newRow("plusmulti") << "BOARD_PLUS" << 2;
        QTest::newRow("plusmultibonus") << "BOARD_BONUS" << 3;
        QTest::newRow("mulmultiplusbonus") << "BOARD_MULBONUS" << 4;
        QTest::newRow("unknown changes nothing") << "BOARD_UNKNOWN" << 2;
        QTest::newRow("no section") << "TWICE" << 0;
    }
    void scoreboard()
    {
        QFETCH(QString, id);
        QFETCH(int, formula);
        QCOMPARE(int(LoadFixture(id).ScoreFormula), formula);
    }

    void ermakFlag()
    {
        // Only the ERMAK fixture sets the flag; TWICE leaves it false.
        QVERIFY(LoadFixture("ERMAK").ErmakFlag);
        QVERIFY(!LoadFixture("TWICE").ErmakFlag);
    }

    void txTextAndMixedMode_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mixed");
        // Missing files and unknown IDs give an empty text and false here with no error, since
        // both functions return only the value. The last row reads a windows-1251 file and gets
        // the text back correctly as Unicode.
        QTest::newRow("last text wins, mixed") << "loader.xml"
                                               << "MIXED"
                                               << "Ваша область" << true;
        QTest::newRow("mode attribute name is exact") << "loader.xml"
                                                      << "SINGLE"
                                                      << "" << false;
        QTest::newRow("unknown contest") << "loader.xml"
                                         << "NO_SUCH"
                                         << "" << false;
        QTest::newRow("missing file") << "no_such_file.xml"
                                      << "MIXED"
                                      << "" << false;
        QTest::newRow("windows-1251 file") << "cp1251.xml"
                                           << "РФ"
                                           << "Область" << false;
    }
    void txTextAndMixedMode()
    {
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(bool, mixed);
        // Both functions open the file on their own for the given ID, without building a
        // TContestDefinition.
        QCOMPARE(GetTxText(RulesFixtureFolder() + file, id), text);
        QCOMPARE(IsMixedMode(RulesFixtureFolder() + file, id), mixed);
    }

    void windows1251ValuesCompareAsWritten()
    {
        // Values read from a windows-1251 file are decoded before they are stored, so they compare
        // equal to Unicode literals.
        const TContestDefinition d = LoadFixture("РФ", "cp1251.xml");
        QCOMPARE(ScoreItemsText(d.ScoreList), QStringLiteral("1,-1,0 where:МО"));
    }

    void badFilesAreReportedAndChangeNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mentions");
        // Each row names a failure the loader must report. The report has to contain both the file
        // name and the particular detail: a read failure, invalid XML, or the bad p2 attribute
        // quoted in full.
        QTest::newRow("missing") << "no_such_file.xml"
                                 << "X1"
                                 << "Не удалось прочитать";
        QTest::newRow("not well-formed") << "broken.xml"
                                         << "X1"
                                         << "не является правильным XML";
        QTest::newRow("invalid sub-round time") << "loader.xml"
                                                << "TIME_BAD"
                                                << "p2=\"08:30/25:00\"";
    }
    void badFilesAreReportedAndChangeNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, mentions);
        TContestDefinition d;
        // Set to a value other than the default 2, so that keeping 1 afterwards proves that
        // nothing read before the failure was copied into d.
        d.RepeatKind = 1;
        const QString error =
            LoadContestDefinition(RulesFixtureFolder() + file, id, EuropeanRussia, d);
        QVERIFY2(error.contains(file), qPrintable(error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        QCOMPARE(d.RepeatKind, quint8(1));
        // No sub-round is defined either, so the valid p1 that TIME_BAD may carry before its bad
        // p2 is not kept.
        QCOMPARE(PodturCount(d.Podturs), 0);
    }

    void holderBuildsTheRulesFromTheConfiguration()
    {
        TRulesStation st;
        QSignalSpy replaced(&st.holder, &TRulesHolder::RulesReplaced);
        // Settings are given as name and value pairs. Text values are taken over as written,
        // numbers are parsed, and NetworkTrx stays a string.
        const QString report = st.Load("loader.xml", "SCORE_CASES",
                                       {{"MyCall", "UA9AA"},
                                        {"MyContestName", "Проверка"},
                                        {"MyWriteLog", "1"},
                                        {"MyConstanta", "55N37O"},
                                        {"NetworkMode", "2"},
                                        {"NetworkIpSrv", "192.168.0.7"},
                                        {"NetworkTrx", "2"}});
        QCOMPARE(report, QString());
        // One load emits RulesReplaced exactly once.
        QCOMPARE(replaced.count(), 1);
        const TRules &r = st.Rules();
        QCOMPARE(r.MyCall(), QStringLiteral("UA9AA"));
        QCOMPARE(r.ContestName(), QStringLiteral("Проверка"));
        QCOMPARE(r.WriteLogMode(), quint8(1));
        QCOMPARE(r.Constant(), QStringLiteral("55N37O"));
        QCOMPARE(r.NetworkMode(), 2);
        QCOMPARE(r.NetworkIpSrv(), QStringLiteral("192.168.0.7"));
        QCOMPARE(r.NetworkTrx(), QStringLiteral("2"));
        // "MY" stands for the own call's continent: Asia for UA9AA.
        QVERIFY(ScoreItemsText(r.Contest().ScoreList).endsWith("continent:!AS dxcc:MY"));
    }

    void holderWithoutAContestKeepsDefaults()
    {
        // With no contest configured, LoadContestRules reports nothing and builds default rules.
        TRulesStation st;
        QCOMPARE(st.holder.LoadContestRules(), QString());
        const TRules &r = st.Rules();
        // An absent setting reads as an empty string.
        QCOMPARE(r.MyCall(), QString()); // absent, not "{}"
        QCOMPARE(r.NetworkTrx(), QString());
        QCOMPARE(r.RepeatKind(), quint8(2));
        QCOMPARE(r.MakeTxNr(1), QString());
        // Without score items, any QSO scores 0 and no transmit number is made.
        QCOMPARE(r.QsoScore(RulesQso("UA3ABC", 14000, 1, "599 16")), quint16(0));
    }

    void holderReportsAndFallsBackToDefaults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mentions");
        // Rows for the holder's fallback. A path with directory parts is refused like a missing
        // file, and the report quotes the name as given.
        QTest::newRow("missing file") << "no_such_file.xml"
                                      << "X1"
                                      << "no_such_file.xml";
        QTest::newRow("not well-formed") << "broken.xml"
                                         << "X1"
                                         << "broken.xml";
        QTest::newRow("invalid time") << "loader.xml"
                                      << "TIME_BAD"
                                      << "p2";
        QTest::newRow("a path instead of a file name") << "../rules/loader.xml"
                                                       << "TWICE"
                                                       << "../rules/loader.xml";
    }
    void holderReportsAndFallsBackToDefaults()
    {
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, mentions);
        TRulesStation st;
        // A first, valid load gives RepeatKind 1, so the later fallback to the default 2 is
        // visible.
        QVERIFY(st.Load("loader.xml", "TWICE").isEmpty());
        QCOMPARE(st.Rules().RepeatKind(), quint8(1));
        const QString report = st.Load(file, id, {{"MyCall", "UA3ABC"}});
        QVERIFY2(report.contains(mentions), qPrintable(report));
        // The settings still apply after the contest fails to load; only the contest part falls
        // back to its defaults.
        QCOMPARE(st.Rules().MyCall(), QStringLiteral("UA3ABC"));
        QCOMPARE(st.Rules().RepeatKind(), quint8(2));
        QVERIFY(st.Rules().Contest().ScoreList.items.empty());
    }

    void holderReportsASettingThatIsNoNumber()
    {
        TRulesStation st;
        // A setting that is not a number is reported by name and read as 0.
        const QString report = st.Load("loader.xml", "TWICE", {{"NetworkMode", "server"}});
        QVERIFY2(report.contains("NetworkMode"), qPrintable(report));
        QCOMPARE(st.Rules().NetworkMode(), 0);
        QCOMPARE(st.Rules().RepeatKind(), quint8(1)); // the contest itself still loads
    }

    void holderLooksUpTxTextInTheDataFolder()
    {
        TRulesStation st;
        // The holder looks bare file names up in the data folder. A name with a path part gives an
        // empty text instead of reaching a file outside that folder.
        QCOMPARE(st.holder.GetTxText("loader.xml", "MIXED"), QStringLiteral("Ваша область"));
        QVERIFY(st.holder.IsMixedMode("loader.xml", "MIXED"));
        QCOMPARE(st.holder.GetTxText("../rules/loader.xml", "MIXED"), QString());
    }

    void invalidTimes_data()
    {
        QTest::addColumn<QString>("value");
        // Hours above 23, minutes above 59, letters, an empty end and hours without minutes are
        // each rejected.
        QTest::newRow("hour 24") << "08:00/24:00";
        QTest::newRow("minute 60") << "08:60/09:00";
        QTest::newRow("letters") << "8h/9h";
        QTest::newRow("empty end") << "08:00/";
        QTest::newRow("hours alone") << "08/09";
    }
    void invalidTimes()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        QFile out(dir.filePath("t.xml"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Writes a single p1 value into a minimal file and expects a non-empty error from the
        // loader for every row.
        out.write(QStringLiteral("<r><c ID=\"T\"><time p1=\"%1\"/></c></r>").arg(value).toUtf8());
        out.close();
        TContestDefinition d;
        QVERIFY(!LoadContestDefinition(out.fileName(), "T", EuropeanRussia, d).isEmpty());
    }
};

// Runs the tests without a GUI. The moc include is needed because a class with Q_OBJECT is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestContestFile)
#include "tst_contestfile.moc"
