/*
 * Tests the scoring side of the rules: matching of condition values, the condition classes checked
 * against a QSO, the points of whole contests loaded from the scoring file, refusal texts, the
 * scoring functions that work on the received exchange and the operator's constant, and the limits
 * on totals. Condition and function checks build objects directly, while contest checks go through
 * TRulesStation, which loads a contest by id with station settings such as MyCall and MyConstanta.
 * Points pass from ItemScore, which adds an item's base to a function value, to QsoScore, which
 * returns a 16-bit total.
 */
#include "RulesTestSupport.h"
#include "Scoring.h"

#include <QTest>
#include <limits>
#include <tuple>

// Test cases for condition matching, contest scoring, refusals, scoring functions, constant checks
// and locator distances.
class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    // A value with commas is a list matched on whole entries; a value without commas must equal
    // the text; a leading "!" negates either form, and the value is taken in capitals.
    void match_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("list holds an entry") << "UA,UA9,UA2"
                                             << "UA9" << true;
        // Whole entries only: Bahrain (A9) is no piece of Asiatic Russia (UA9).
        QTest::newRow("list holds a piece of an entry") << "UA,UA9,UA2"
                                                        << "A9" << false;
        // "A,U" occurs as a substring of the list text but is not an entry, so it does not match.
        QTest::newRow("list, text spanning a comma") << "UA,UA9"
                                                     << "A,U" << false;
        QTest::newRow("list, the last entry") << "UA,UA9,UA2"
                                              << "UA2" << true;
        // A9 is no entry of the list, so the negated list holds.
        QTest::newRow("negated list, a piece of an entry") << "!UA,UA9"
                                                           << "A9" << true;
        QTest::newRow("list, absent") << "UA,UA9,UA2"
                                      << "DL" << false;
        QTest::newRow("single value is compared exactly") << "UA"
                                                          << "UA9" << false;
        QTest::newRow("single value, equal") << "80M"
                                             << "80M" << true;
        QTest::newRow("negated single value") << "!80M"
                                              << "20M" << true;
        QTest::newRow("value taken in capitals") << "eu"
                                                 << "EU" << true;
        // An empty text is in no list, so a plain value fails and a negated one holds.
        QTest::newRow("empty text is in no list") << "UA,UA9"
                                                  << "" << false;
        QTest::newRow("empty text, negated list holds") << "!UA,UA9"
                                                        << "" << true;
        QTest::newRow("empty text, negated value holds") << "!EU"
                                                         << "" << true;
    }
    void match()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(TIFBand(value).Match(text), matches);
    }

    // Each row builds one condition of the given kind and checks it against a QSO; mode 1 is CW,
    // as the mode rows show.
    void check_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("khz");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("rxnr");
        QTest::addColumn<bool>("holds");
        QTest::newRow("band list") << "band"
                                   << "160M,80M"
                                   << "UA3ABC" << 3700 << 1 << "" << true;
        QTest::newRow("band") << "band"
                              << "80M"
                              << "UA3ABC" << 3700 << 1 << "" << true;
        QTest::newRow("band negated") << "band"
                                      << "!80M"
                                      << "UA3ABC" << 14000 << 1 << "" << true;
        // 3950 kHz falls in 80M, as it does in the repeat search.
        QTest::newRow("3950 is 80M") << "band"
                                     << "80M"
                                     << "UA3ABC" << 3950 << 1 << "" << true;
        // 10100 kHz lies in no band, so it is never taken for the first band; a negated band then
        // holds.
        QTest::newRow("band outside all is never 160M") << "band"
                                                        << "160M"
                                                        << "UA3ABC" << 10100 << 1 << "" << false;
        QTest::newRow("band outside all, negated") << "band"
                                                   << "!160M"
                                                   << "UA3ABC" << 10100 << 1 << "" << true;
        QTest::newRow("mode") << "mode"
                              << "CW"
                              << "UA3ABC" << 14000 << 1 << "" << true;
        QTest::newRow("mode, other") << "mode"
                                     << "CW"
                                     << "UA3ABC" << 14000 << 3 << "" << false;
        QTest::newRow("continent") << "continent"
                                   << "AS"
                                   << "UA9AA" << 14000 << 1 << "" << true;
        // UA0AA is not counted as UA by the country lookup, so a UA entry fails.
        QTest::newRow("dxcc of a zone override") << "dxcc"
                                                 << "UA"
                                                 << "UA0AA" << 14000 << 1 << "" << false;
        // A call the lookup does not know matches no entry of a DXCC list.
        QTest::newRow("dxcc, unknown call fails") << "dxcc"
                                                  << "UA,DL"
                                                  << "Q1XYZ" << 14000 << 1 << "" << false;
        // The where condition compares the part of the received exchange after the blank.
        QTest::newRow("where") << "where"
                               << "MO"
                               << "UA3ABC" << 14000 << 1 << "599 MO" << true;
        QTest::newRow("where, other") << "where"
                                      << "MO"
                                      << "UA3ABC" << 14000 << 1 << "599 MD" << false;
        // Commas are not list separators for where: "MO,MD" is compared whole and does not equal
        // MO.
        QTest::newRow("where ignores commas") << "where"
                                              << "MO,MD"
                                              << "UA3ABC" << 14000 << 1 << "599 MO" << false;
        QTest::newRow("where negated") << "where"
                                       << "!MO"
                                       << "UA3ABC" << 14000 << 1 << "599 MD" << true;
    }
    void check()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, call);
        QFETCH(int, khz);
        QFETCH(int, mode);
        QFETCH(QString, rxnr);
        QFETCH(bool, holds);
        TRulesStation st;
        std::unique_ptr<TIFRules> condition;
        // Any kind other than the four named ones is tested as a where condition.
        if (kind == "band")
            condition = std::make_unique<TIFBand>(value);
        else if (kind == "mode")
            condition = std::make_unique<TIFMode>(value);
        else if (kind == "continent")
            condition = std::make_unique<TIFContinent>(value);
        else if (kind == "dxcc")
            condition = std::make_unique<TIFDXCC>(value);
        else
            condition = std::make_unique<TIFWhere>(value);
        const TQso qso = RulesQso(call, khz, mode, rxnr);
        // The condition sees the QSO through TQsoFacts, which also gets the call lookup.
        QCOMPARE(condition->Check(TQsoFacts(qso, st.lookup)), holds);
    }

    // Each id names a contest in the scoring file; the expected value is the points of the item
    // chosen for the QSO, and 0 when no item gives points.
    void qsoScore_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("khz");
        QTest::addColumn<QString>("rxnr");
        QTest::addColumn<int>("score");
        QTest::newRow("list: UA") << "DXCC_LIST"
                                  << "UA3ABC" << 14000 << "" << 3;
        QTest::newRow("list: UA9") << "DXCC_LIST"
                                   << "UA9AA" << 14000 << "" << 3;
        QTest::newRow("list: UA2") << "DXCC_LIST"
                                   << "UA2FA" << 14000 << "" << 3;
        QTest::newRow("list: DL, next item") << "DXCC_LIST"
                                             << "DL1ABC" << 14000 << "" << 1;
        QTest::newRow("list: A9 is no entry") << "DXCC_LIST"
                                              << "A92AA" << 14000 << "" << 1;
        QTest::newRow("2,0: Europe") << "EU_OR_NEXT"
                                     << "DL1ABC" << 14000 << "" << 2;
        QTest::newRow("2,0: elsewhere, next item") << "EU_OR_NEXT"
                                                   << "K1ABC" << 14000 << "" << 1;
        QTest::newRow("0,5 on 160M: M applies") << "NOT_160"
                                                << "UA3ABC" << 1850 << "" << 5;
        QTest::newRow("0,5 elsewhere: next item") << "NOT_160"
                                                  << "UA3ABC" << 14000 << "" << 1;
        QTest::newRow("no conditions: N, never M") << "ALWAYS"
                                                   << "K1ABC" << 1850 << "" << 4;
        QTest::newRow("no item gives points") << "NOTHING"
                                              << "UA3ABC" << 14000 << "" << 0;
        // Base 1 plus the received number 25 gives 26; without the blank the function yields 0,
        // leaving only the base 1.
        QTest::newRow("base plus function") << "BASE_AND_FUNCTION"
                                            << "UA3ABC" << 14000 << "599 25" << 26;
        QTest::newRow("base, function without blank") << "BASE_AND_FUNCTION"
                                                      << "UA3ABC" << 14000 << "59925" << 1;
        // The call is unknown, so a negated DXCC condition holds and that item's 7 points apply.
        QTest::newRow("unknown call, negated DXCC holds") << "NOT_RUSSIA"
                                                          << "Q1XYZ" << 14000 << "" << 7;
        // Every condition of the item must hold; when one fails, the next item, worth 1, is used.
        QTest::newRow("all conditions hold") << "ALL_CONDITIONS"
                                             << "DL1ABC" << 14000 << "599 MO" << 3;
        QTest::newRow("one condition fails") << "ALL_CONDITIONS"
                                             << "K1ABC" << 14000 << "599 MO" << 1;
    }
    void qsoScore()
    {
        QFETCH(QString, id);
        QFETCH(QString, call);
        QFETCH(int, khz);
        QFETCH(QString, rxnr);
        QFETCH(int, score);
        TRulesStation st;
        // An empty string from Load means the contest loaded without a problem.
        QVERIFY(st.Load("scoring.xml", id, {{"MyCall", "UA3ABC"}}).isEmpty());
        // Every row uses 14000 kHz and mode 1, so only call and exchange vary.
        QCOMPARE(int(st.Rules().QsoScore(RulesQso(call, khz, 1, rxnr))), score);
    }

    // The received zone against the operator's constant, a received entry of a list, the call's
    // suffix.
    void laterConditions_data()
    {
        // MyConstanta carries the operator's constant; the own call is always UA3ABC.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("rxnr");
        QTest::addColumn<int>("score");
        QTest::newRow("own zone") << "OWN_ZONE"
                                  << "29"
                                  << "DL1ABC"
                                  << "599 29" << 1;
        QTest::newRow("other zone") << "OWN_ZONE"
                                    << "29"
                                    << "DL1ABC"
                                    << "599 28" << 3;
        // "05" and "5" are the same zone, so zones are compared as numbers, not as text.
        QTest::newRow("zones compared as numbers") << "OWN_ZONE"
                                                   << "05"
                                                   << "K1ABC"
                                                   << "599 5" << 1;
        // Blanks around the constant are ignored.
        QTest::newRow("constant with blanks") << "OWN_ZONE"
                                              << " 29 "
                                              << "DL1ABC"
                                              << "599 29" << 1;
        // DARC is no number, so it never equals the own zone.
        QTest::newRow("a society is no zone") << "OWN_ZONE"
                                              << "29"
                                              << "DL0HQ"
                                              << "599 DARC" << 3;
        // Without a constant, the own call's ITU zone from the country file (UA3ABC: 29).
        QTest::newRow("no constant: the own call's zone") << "OWN_ZONE"
                                                          << ""
                                                          << "DL1ABC"
                                                          << "599 29" << 1;
        QTest::newRow("no constant: another zone") << "OWN_ZONE"
                                                   << ""
                                                   << "DL1ABC"
                                                   << "599 28" << 3;
        QTest::newRow("HQ in the list") << "HQ"
                                        << "29"
                                        << "DL0HQ"
                                        << "599 DARC" << 1;
        QTest::newRow("IARU in the list") << "HQ"
                                          << "29"
                                          << "NU1AW"
                                          << "599 IARU" << 1;
        QTest::newRow("a zone is no HQ") << "HQ"
                                         << "29"
                                         << "DL1ABC"
                                         << "599 28" << 5;
        QTest::newRow("a piece of an entry is no HQ") << "HQ"
                                                      << "29"
                                                      << "DL1ABC"
                                                      << "599 DAR" << 5;
        // A list named by an item is found even when the file defines it after that item.
        QTest::newRow("list defined after the item") << "HQ_LATER"
                                                     << "29"
                                                     << "DL0HQ"
                                                     << "599 DARC" << 1;
        // MM after the last "/" gives 5; P or no suffix falls to the next item, worth 2.
        QTest::newRow("maritime mobile") << "MARITIME"
                                         << ""
                                         << "DL1ABC/MM"
                                         << "599 001" << 5;
        QTest::newRow("portable") << "MARITIME"
                                  << ""
                                  << "DL1ABC/P"
                                  << "599 001" << 2;
        QTest::newRow("no suffix") << "MARITIME"
                                   << ""
                                   << "DL1ABC"
                                   << "599 001" << 2;
        // A negated MM suffix fails for DL1ABC/MM, giving 0, and holds for a call without one.
        QTest::newRow("not maritime: MM") << "NOT_MM"
                                          << ""
                                          << "DL1ABC/MM"
                                          << "599 001" << 0;
        QTest::newRow("not maritime: none") << "NOT_MM"
                                            << ""
                                            << "DL1ABC"
                                            << "599 001" << 2;
        // The suffix is the part after the last "/": a location prefix in front does not hide it.
        QTest::newRow("maritime mobile behind a location prefix") << "MARITIME"
                                                                  << ""
                                                                  << "EA8/DL1ABC/MM"
                                                                  << "599 001" << 5;
        QTest::newRow("not maritime behind a location prefix") << "NOT_MM"
                                                               << ""
                                                               << "EA8/DL1ABC/MM"
                                                               << "599 001" << 0;
        // "!MY": any zone but the own one.
        QTest::newRow("not the own zone: another") << "NOT_OWN_ZONE"
                                                   << "29"
                                                   << "DL1ABC"
                                                   << "599 28" << 5;
        QTest::newRow("not the own zone: the own") << "NOT_OWN_ZONE"
                                                   << "29"
                                                   << "DL1ABC"
                                                   << "599 29" << 1;
        // The received part is compared without the blanks around it, however it was stored.
        QTest::newRow("HQ with two blanks before it") << "HQ"
                                                      << "29"
                                                      << "DL0HQ"
                                                      << "599  DARC" << 1;
        QTest::newRow("HQ with a blank after it") << "HQ"
                                                  << "29"
                                                  << "DL0HQ"
                                                  << "599 DARC " << 1;
        // An HQ or official station by the form of what it sends, whatever a list holds.
        QTest::newRow("form: a society") << "HQ_FORM"
                                         << ""
                                         << "OE0HQ"
                                         << "599 OV" << 1;
        QTest::newRow("form: another society") << "HQ_FORM"
                                               << ""
                                               << "CX1AA"
                                               << "599 RCU" << 1;
        QTest::newRow("form: an official") << "HQ_FORM"
                                           << ""
                                           << "DL1ABC"
                                           << "599 R1" << 1;
        QTest::newRow("form: a zone") << "HQ_FORM"
                                      << ""
                                      << "DL1ABC"
                                      << "599 28" << 7;
        QTest::newRow("form: neither") << "HQ_FORM"
                                       << ""
                                       << "DL1ABC"
                                       << "599 4X" << 5;
        QTest::newRow("form: nothing received") << "HQ_FORM"
                                                << ""
                                                << "DL1ABC"
                                                << "599 " << 5;
    }
    void laterConditions()
    {
        QFETCH(QString, id);
        QFETCH(QString, constant);
        QFETCH(QString, call);
        QFETCH(QString, rxnr);
        QFETCH(int, score);
        TRulesStation st;
        QVERIFY(st.Load("scoring.xml", id, {{"MyCall", "UA3ABC"}, {"MyConstanta", constant}})
                    .isEmpty());
        QCOMPARE(int(st.Rules().QsoScore(RulesQso(call, 14000, 1, rxnr))), score);
    }

    // QSOs that count nothing whatever was worked before: a mode the contest does not allow, a
    // station or band its allow sections exclude.
    void refusal_data()
    {
        // Each row loads a contest and asks Refusal for a QSO; a non-empty expected text must
        // appear in the refusal, an empty one requires a null text.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("khz");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("refusal"); // a piece of the text; empty: counts
        QTest::newRow("CW in a CW contest") << "CW_ONLY"
                                            << "DL1ABC" << 14000 << 1 << "";
        // The rows show the modes as 0 SSB, 1 CW, 2 FM and 3 RTTY, and the refusal names the
        // refused mode.
        QTest::newRow("SSB in a CW contest") << "CW_ONLY"
                                             << "DL1ABC" << 14200 << 0 << "SSB";
        QTest::newRow("RTTY in a CW contest") << "CW_ONLY"
                                              << "DL1ABC" << 14080 << 3 << "RTTY";
        QTest::newRow("SSB in a mixed contest") << "CW_SSB"
                                                << "DL1ABC" << 14200 << 0 << "";
        QTest::newRow("FM in a mixed contest") << "CW_SSB"
                                               << "DL1ABC" << 29600 << 2 << "FM";
        // A contest without a work section accepts any mode.
        QTest::newRow("no work section: any mode") << "ALWAYS"
                                                   << "DL1ABC" << 14080 << 3 << "";
        QTest::newRow("Europe") << "EUROPE"
                                << "DL1ABC" << 14000 << 1 << "";
        QTest::newRow("North America") << "EUROPE"
                                       << "K1ABC" << 14000 << 1 << "Только Европа";
        QTest::newRow("Asia") << "EUROPE"
                              << "A92AA" << 14000 << 0 << "Только Европа";
        // An unknown country is outside Europe and is refused like North America or Asia.
        QTest::newRow("unknown country") << "EUROPE"
                                         << "Q1AAA" << 14000 << 1 << "Только Европа";
        QTest::newRow("the allowed band") << "TOP_BAND"
                                          << "DL1ABC" << 1830 << 1 << "";
        // The band outside the allowed one is refused with a text even though the contest gives
        // none of its own.
        QTest::newRow("another band, no text") << "TOP_BAND"
                                               << "DL1ABC" << 3510 << 1 << "не засчитывается";
    }
    void refusal()
    {
        QFETCH(QString, id);
        QFETCH(QString, call);
        QFETCH(int, khz);
        QFETCH(int, mode);
        QFETCH(QString, refusal);
        TRulesStation st;
        QVERIFY(st.Load("scoring.xml", id, {{"MyCall", "UA3ABC"}}).isEmpty());
        const QString text = st.Rules().Refusal(RulesQso(call, khz, mode, "599 001"));
        // An empty expected text means the QSO counts, and then Refusal must return a null string.
        if (refusal.isEmpty())
            QCOMPARE(text, QString());
        else
            QVERIFY2(text.contains(refusal), qPrintable(text));
    }

    void scoreFunctions_data()
    {
        // Each row computes one scoring function for a QSO from UA3ABC at 14000 kHz and compares
        // it with the expected points; bad input on either side gives 0.
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("rxnr");
        QTest::addColumn<int>("points");
        QTest::newRow("geocoord, two-digit Y") << "geocoord"
                                               << "34"
                                               << "UA3ABC"
                                               << "51234" << 10;
        QTest::newRow("geocoord, one-digit Y") << "geocoord"
                                               << "34"
                                               << "UA3ABC"
                                               << "52345" << 4;
        // The received exchange is one digit too short, so no points.
        QTest::newRow("geocoord, short") << "geocoord"
                                         << "34"
                                         << "UA3ABC"
                                         << "5123" << 0;
        QTest::newRow("geocoord, constant no number") << "geocoord"
                                                      << "A4"
                                                      << "UA3ABC"
                                                      << "52345" << 0;
        // An own Y value of 519 is still on the map; 520 is beyond it and gives 0.
        QTest::newRow("geocoord, own Y at the top") << "geocoord"
                                                    << "519"
                                                    << "UA3ABC"
                                                    << "51234" << 7;
        QTest::newRow("geocoord, own Y beyond the map") << "geocoord"
                                                        << "520"
                                                        << "UA3ABC"
                                                        << "51234" << 0;
        // A negative own Y gives 0, as do the smallest and largest int, so extreme values give 0
        // rather than wrapping.
        QTest::newRow("geocoord, negative own Y") << "geocoord"
                                                  << "1-5"
                                                  << "UA3ABC"
                                                  << "51234" << 0;
        QTest::newRow("geocoord, smallest integer as own Y") << "geocoord"
                                                             << "1-2147483648"
                                                             << "UA3ABC"
                                                             << "51234" << 0;
        QTest::newRow("geocoord, largest integer as own Y") << "geocoord"
                                                            << "12147483647"
                                                            << "UA3ABC"
                                                            << "52345" << 0;
        // The first field received is the zone, in front of the report; the own zone comes from
        // the constant.
        QTest::newRow("champrf 3 to 5") << "champrf"
                                        << "3"
                                        << "UA3ABC"
                                        << "5 599" << 14;
        QTest::newRow("champrf, letter") << "champrf"
                                         << "3"
                                         << "UA3ABC"
                                         << "A 599" << 0;
        // Own zone 8 and received zone 9 are both out of range and give 0.
        QTest::newRow("champrf, own zone 8") << "champrf"
                                             << "8"
                                             << "UA3ABC"
                                             << "5 599" << 0;
        QTest::newRow("champrf, zone 9 received") << "champrf"
                                                  << "3"
                                                  << "UA3ABC"
                                                  << "9 599" << 0;
        QTest::newRow("champvsdv 1 to 7") << "champvsdv"
                                          << "1"
                                          << "UA3ABC"
                                          << "7 599" << 20;
        // The own position is written as latitude with N or S and longitude with O or W; the
        // received one follows the blank.
        QTest::newRow("raem, north, above 66") << "raem"
                                               << "55N37O"
                                               << "UA3ABC"
                                               << "599 66N40O" << 114;
        QTest::newRow("raem, south") << "raem"
                                     << "55N37O"
                                     << "UA3ABC"
                                     << "599 55S37O" << 110;
        QTest::newRow("raem, across 180") << "raem"
                                          << "55N37O"
                                          << "UA3ABC"
                                          << "599 10N170W" << 179;
        // The call RAEM gets 300 points whatever position it sends.
        QTest::newRow("raem, the call RAEM") << "raem"
                                             << "55N37O"
                                             << "RAEM"
                                             << "599 66N40O" << 300;
        // Without the blank nothing is read as a position, so 0.
        QTest::newRow("raem, no blank") << "raem"
                                        << "55N37O"
                                        << "UA3ABC"
                                        << "59966N40O" << 0;
        QTest::newRow("raem, not coordinates") << "raem"
                                               << "55N37O"
                                               << "UA3ABC"
                                               << "599 KO85" << 0;
        // A locator as own constant is not a position and gives 0.
        QTest::newRow("raem, own constant a locator") << "raem"
                                                      << "KO85"
                                                      << "UA3ABC"
                                                      << "599 66N40O" << 0;
        // Latitude 90 and longitude 180 are still accepted on either side.
        QTest::newRow("raem, received at the edges") << "raem"
                                                     << "55N37O"
                                                     << "UA3ABC"
                                                     << "599 90S180W" << 389;
        QTest::newRow("raem, own at the edges") << "raem"
                                                << "90S180W"
                                                << "UA3ABC"
                                                << "599 0N0O" << 270;
        // Latitude above 90 or longitude above 180 on either side gives 0, as do negative numbers
        // and int extremes.
        QTest::newRow("raem, received latitude 91") << "raem"
                                                    << "55N37O"
                                                    << "UA3ABC"
                                                    << "599 91N37O" << 0;
        QTest::newRow("raem, received longitude 181") << "raem"
                                                      << "55N37O"
                                                      << "UA3ABC"
                                                      << "599 55N181O" << 0;
        QTest::newRow("raem, own latitude 91") << "raem"
                                               << "91N37O"
                                               << "UA3ABC"
                                               << "599 55N37O" << 0;
        QTest::newRow("raem, negative own longitude") << "raem"
                                                      << "55N-37O"
                                                      << "UA3ABC"
                                                      << "599 55N37O" << 0;
        QTest::newRow("raem, largest integer as own latitude") << "raem"
                                                               << "2147483647N1O"
                                                               << "UA3ABC"
                                                               << "599 1S1O" << 0;
        QTest::newRow("raem, smallest integer as own latitude") << "raem"
                                                                << "-2147483648N1O"
                                                                << "UA3ABC"
                                                                << "599 10N1O" << 0;
        QTest::newRow("raem, largest integer received") << "raem"
                                                        << "55N37O"
                                                        << "UA3ABC"
                                                        << "599 55N2147483647W" << 0;
        // The same square is 0 km and gives 0.
        QTest::newRow("wwloc, same square") << "wwloc"
                                            << "KO85"
                                            << "UA3ABC"
                                            << "599 KO85" << 0;
        // KO85 to JO20 is 2215 km, as the locator distance rows show.
        QTest::newRow("wwloc, 2215 km") << "wwloc"
                                        << "KO85"
                                        << "UA3ABC"
                                        << "599 JO20" << 4;
        // The constant is read in either case.
        QTest::newRow("wwloc, lower-case constant") << "wwloc"
                                                    << "ko85"
                                                    << "UA3ABC"
                                                    << "599 JO20" << 4;
        QTest::newRow("wwloc, too short") << "wwloc"
                                          << "KO85"
                                          << "UA3ABC"
                                          << "599 JO" << 0;
        // cuprf: 2215 km falls in the band above 2000 km and up to 3000 km.
        QTest::newRow("cuprf, 2215 km") << "cuprf"
                                        << "ko85"
                                        << "UA3ABC"
                                        << "599 JO20" << 38;
        // 0 km still scores 35, the first band of the table.
        QTest::newRow("cuprf, 0 km") << "cuprf"
                                     << "KO85"
                                     << "UA3ABC"
                                     << "599 KO85" << 35;
        // ZZ00 is no locator, so 0 points.
        QTest::newRow("cuprf, no locator") << "cuprf"
                                           << "KO85"
                                           << "UA3ABC"
                                           << "599 ZZ00" << 0;
        // rxnr takes the number after the blank; without a blank or with letters it is 0.
        QTest::newRow("rxnr") << "rxnr"
                              << ""
                              << "UA3ABC"
                              << "599 25" << 25;
        QTest::newRow("rxnr, no blank") << "rxnr"
                                        << ""
                                        << "UA3ABC"
                                        << "59925" << 0;
        QTest::newRow("rxnr, not a number") << "rxnr"
                                            << ""
                                            << "UA3ABC"
                                            << "599 AB" << 0;
    }
    void scoreFunctions()
    {
        QFETCH(QString, function);
        QFETCH(QString, constant);
        QFETCH(QString, call);
        QFETCH(QString, rxnr);
        QFETCH(int, points);
        // The keyword is put into capitals before the lookup; a lookup that fails stops the row at
        // the QVERIFY.
        const auto f = ScoreFunctionOfKeyword(function.toUpper());
        QVERIFY(f);
        QCOMPARE(ScoreFunctionValue(*f, RulesQso(call, 14000, 1, rxnr), constant), points);
    }

    // ConstantProblem returns an empty text for a constant the function can use and otherwise a
    // message that quotes the constant in double quotes.
    void constantProblem_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<bool>("usable");
        // geocoord wants a digit and a Y within the map; champrf an own zone from 1 to 7 written
        // without a sign; raem a position in range with O or W, in either case; wwloc a valid
        // locator of four or six characters, in either case.
        const QList<std::tuple<const char *, const char *, bool>> rows{
            {"geocoord", "512", true},
            {"geocoord", "50", true},
            {"geocoord", "519", true},
            {"geocoord", "520", false},
            {"geocoord", "5", false},
            {"geocoord", "1-5", false},
            {"geocoord", "1-2147483648", false},
            {"geocoord", "5 12", false},
            {"geocoord", "A4", false},
            {"champrf", "3", true},
            {"champrf", "7", true},
            {"champrf", "0", false},
            {"champrf", "8", false},
            {"champrf", "+3", false},
            {"champvsdv", "1", true},
            {"champvsdv", "MO", false},
            {"raem", "55N37O", true},
            {"raem", "55n37o", true},
            {"raem", "90S180W", true},
            {"raem", "0N0O", true},
            {"raem", "91N37O", false},
            {"raem", "55N181O", false},
            {"raem", "-5N37O", false},
            {"raem", "2147483647N1O", false},
            {"raem", "XN37O", false}, // the function would read it as 0N37O
            {"raem", "55N37E", false},
            {"raem", "KO85", false},
            {"raem", "", false},
            {"wwloc", "KO85", true},
            {"wwloc", "ko85ab", true},
            {"wwloc", "KO8", false},
            {"wwloc", "KOXX", false},
            {"wwloc", "SS00", false},
            {"wwloc", "KO85YA", false},
            {"cuprf", "KO85", true},
            {"cuprf", "55N37O", false},
            {"rxnr", "anything", true},
            {"", "anything", true},
        };
        // Row names join function and constant, so the function-less row is named by its constant
        // alone.
        for (const auto &[function, constant, usable] : rows)
            QTest::addRow("%s %s", function, constant) << function << constant << usable;
    }
    void constantProblem()
    {
        QFETCH(QString, function);
        QFETCH(QString, constant);
        QFETCH(bool, usable);
        // The keywords here are lower case and passed as they stand, yet a function is still
        // expected, and the empty keyword gives None.
        const auto f = ScoreFunctionOfKeyword(function);
        QVERIFY(f);
        const QString problem = ConstantProblem(*f, constant);
        QCOMPARE(problem.isEmpty(), usable);
        if (!usable)
            QVERIFY2(problem.contains('"' + constant + '"'), qPrintable(problem));
    }

    void listNamesTheFirstConstantProblem()
    {
        TScoreList list;
        // None and RxNr accept any constant, so only the Raem item can report a problem.
        for (const TScoreFunction f :
             {TScoreFunction::None, TScoreFunction::RxNr, TScoreFunction::Raem}) {
            TScoreItemRules item;
            item.function = f;
            list.items.push_back(item);
        }
        QCOMPARE(list.ConstantProblem("55N37O"), QString());
        // The list returns the message of the first item that rejects the constant, word for word
        // as ConstantProblem gives it for that function.
        QCOMPARE(list.ConstantProblem("KO85"), ConstantProblem(TScoreFunction::Raem, "KO85"));
        // With the Raem item removed, no item rejects KO85.
        list.items.pop_back();
        QCOMPARE(list.ConstantProblem("KO85"), QString());
    }

    // Points by distance from KO85: up to 2000 km give 35, up to 3000 km 38, then 42, 47, 52 and
    // 57 for each further thousand, 62 from 7001 up to 12999 km, and 0 beyond 13000 km. For
    // example, 4001 km falls in the band above 4000 km and gives 47.
    void cupRfDistanceBands_data()
    {
        QTest::addColumn<QString>("rxnr");
        QTest::addColumn<int>("points");
        // Distances from KO85 at the edges of the table's bands.
        QTest::newRow("2000 km") << "599 JO26" << 35;
        QTest::newRow("3000 km") << "599 IO45" << 38;
        QTest::newRow("3001 km") << "599 IP24" << 42;
        QTest::newRow("4001 km") << "599 FR95" << 47;
        QTest::newRow("5001 km") << "599 BR70" << 52;
        QTest::newRow("6002 km") << "599 AQ70" << 57;
        QTest::newRow("7001 km") << "599 HK65" << 62;
        QTest::newRow("12999 km") << "599 JD21" << 62;
        QTest::newRow("13001 km") << "599 EI34" << 0;
    }
    void cupRfDistanceBands()
    {
        QFETCH(QString, rxnr);
        QFETCH(int, points);
        QCOMPARE(
            ScoreFunctionValue(TScoreFunction::CupRf, RulesQso("UA3ABC", 14000, 1, rxnr), "KO85"),
            points);
    }

    // Distance in whole kilometres between two locators; -1 means one of them is unusable.
    void locatorDistance_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("km");
        QTest::newRow("identical") << "KO85AA"
                                   << "KO85AA" << 0;
        QTest::newRow("KO85 to JO20") << "KO85AA"
                                      << "JO20AA" << 2215;
        // Case is ignored and characters after the sixth are ignored.
        QTest::newRow("lower case, longer text") << "ko85aaxx"
                                                 << "jo20aa" << 2215;
        // Non-digit characters in the square places count as 0, so KOXXAA lies on KO00AA.
        QTest::newRow("square letters count as 0") << "KOXXAA"
                                                   << "KO00AA" << 0;
        // Both locators must have six characters, fields from A to R and subsquares from A to X;
        // otherwise the result is -1.
        QTest::newRow("four characters") << "KO85"
                                         << "JO20AA" << -1;
        QTest::newRow("field beyond R") << "SS00AA"
                                        << "JO20AA" << -1;
        QTest::newRow("subsquare beyond X") << "KO85AA"
                                            << "JO20YA" << -1;
    }
    void locatorDistance()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, km);
        QCOMPARE(LocatorDistance(a, b), km);
        // The distance must be the same in both directions.
        QCOMPARE(LocatorDistance(b, a), km);
    }

    void functionKeywords()
    {
        // The empty keyword is a valid choice that means no function, unlike an unknown keyword,
        // which gives nothing.
        QCOMPARE(ScoreFunctionOfKeyword(""), TScoreFunction::None);
        QCOMPARE(ScoreFunctionOfKeyword("RAEM"), TScoreFunction::Raem);
        QVERIFY(!ScoreFunctionOfKeyword("raem2"));
    }

    // A base from the contest file and a function value add up without overflowing an int.
    void itemScoreAddsWithoutOverflow_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("rxnr");
        QTest::addColumn<int>("points");
        // Sums beyond the int range stay at the largest or smallest int: max plus 5 stays max, 1
        // plus max stays max, and min plus -1 stays min, while 50 plus 25 gives 75.
        QTest::newRow("largest base")
            << std::numeric_limits<int>::max() << "599 5" << std::numeric_limits<int>::max();
        QTest::newRow("largest number received")
            << 1 << "599 2147483647" << std::numeric_limits<int>::max();
        QTest::newRow("smallest base")
            << std::numeric_limits<int>::min() << "599 -1" << std::numeric_limits<int>::min();
        QTest::newRow("ordinary") << 50 << "599 25" << 75;
    }
    void itemScoreAddsWithoutOverflow()
    {
        QFETCH(int, n);
        QFETCH(QString, rxnr);
        QFETCH(int, points);
        TRulesStation st;
        TScoreItemRules item;
        item.N = n;
        item.function = TScoreFunction::RxNr;
        const TQso qso = RulesQso("UA3ABC", 14000, 1, rxnr);
        // ItemScore adds the base N to the rxnr function value read from the exchange.
        QCOMPARE(item.ItemScore(TQsoFacts(qso, st.lookup), {}), points);
    }

    void scoreIsKeptIn16Bits()
    {
        TRulesStation st;
        TContestDefinition contest;
        TScoreItemRules item;
        // A base above 65535, the largest value a 16-bit total can hold.
        item.N = 70000;
        contest.ScoreList.items.push_back(item);
        // No log is passed; QsoScore works without one.
        const TRules rules({}, std::move(contest), nullptr, st.lookup);
        // The total is held at 65535 rather than wrapping modulo 65536 to 4464.
        QCOMPARE(rules.QsoScore(RulesQso("UA3ABC", 14000, 1, "")), quint16(65535));
    }
};

// Runs the slots without a GUI application; the moc file is included because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
