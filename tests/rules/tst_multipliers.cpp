/*
 * Tests the multiplier rules: the WpxPrefix and DxccEntityPrefix tables, then contests loaded from
 * multipliers.xml through TRulesStation, whose TRules is given QSOs built by Qsos. AddMulti both
 * answers what a QSO earns in a list (0 for the multiplier, 1 for the bonus, as the tests name
 * them) and records the value as worked. Because of that, each expected string depends on the
 * order of its QSOs. RemoveMulti, ClearMulti and RestoreMulti are checked against that recorded
 * state, and ExchangeProblem, TKXNameList and TMultiItemNewCall are checked on their own.
 */
#include "Multipliers.h"
#include "RulesTestSupport.h"

#include <QTest>

namespace {

// "UA3ABC 14000 599 16; DL1ABC 7000 599 14": call, kHz and the exchange of each QSO in turn.
QList<TQso> Qsos(const QString &text)
{
    // The minute counts up from 0 with each QSO and goes to RulesQso as its last argument, so no
    // two QSOs of one string share it.
    QList<TQso> qsos;
    int minute = 0;
    // SkipEmptyParts drops the empty piece after a trailing ';', so a trailing ';' makes no extra
    // QSO.
    for (const QString &one : text.split(';', Qt::SkipEmptyParts)) {
        // Splitting without SkipEmptyParts keeps the empty pieces between blanks, so join(' ')
        // rebuilds the exchange as written: "UA3ABC 14000 599  MO" gives UA3ABC, 14000, 599, "",
        // MO and the exchange "599  MO". An entry of only a call and kHz gives an empty exchange.
        const QStringList f = one.trimmed().split(' ');
        qsos << RulesQso(f[0], f[1].toInt(), 1, f.mid(2).join(' '), minute++);
    }
    return qsos;
}

// The points AddMulti gives each QSO in turn, blank-separated.
QString Earned(TRules &rules, const QList<TQso> &qsos, int list)
{
    // Each AddMulti sees the values recorded by the QSOs before it. A second Earned over the same
    // rules and QSOs therefore meets values that are already worked.
    QStringList points;
    for (const TQso &qso : qsos)
        points << QString::number(rules.AddMulti(qso, list));
    return points.join(' ');
}

} // namespace

class TestMultipliers : public QObject
{
    Q_OBJECT

private slots:
    void wpxPrefix_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("letters after the digit") << "UA3ABC"
                                                 << "UA3";
        QTest::newRow("portable") << "UA3ABC/P"
                                  << "UA3";
        QTest::newRow("other call area") << "UA3ABC/9"
                                         << "UA9";
        // "/10" is not taken as a call area, so the call's own prefix stays.
        QTest::newRow("digit not last after the slash") << "UA3ABC/10"
                                                        << "UA3";
        QTest::newRow("location prefix in front") << "DL/UA3ABC"
                                                  << "DL0";
        // A designator after the call that is a prefix of its own stands for the call.
        QTest::newRow("designator KH9 after the call") << "N8BJQ/KH9"
                                                       << "KH9";
        QTest::newRow("designator W8 after the call") << "KH6XXX/W8"
                                                      << "W8";
        QTest::newRow("designator UA9 after the call") << "UA3ABC/UA9"
                                                       << "UA9";
        QTest::newRow("designator with a digit first") << "UA3ABC/4X1"
                                                       << "4X1";
        QTest::newRow("maritime mobile is no prefix") << "UA3ABC/MM"
                                                      << "UA3";
        QTest::newRow("QRP is no prefix") << "UA3ABC/QRP"
                                          << "UA3";
        QTest::newRow("a call after a short call is no designator") << "K1A/UA3ABC"
                                                                    << "K1";
        // With two slashes, the location prefix still decides, as in the row without "/P".
        QTest::newRow("two slashes: the old reading") << "DL/UA3ABC/P"
                                                      << "DL0";
        QTest::newRow("one-letter location prefix") << "F/E72T"
                                                    << "F0";
        QTest::newRow("location prefix with its digit first") << "9A/W3WM"
                                                              << "9A0";
        QTest::newRow("three-character location prefix, digit first") << "3DA/K1ABC"
                                                                      << "3DA0";
        // A location prefix that already ends in a digit is used as it stands, with no "0" added.
        QTest::newRow("location prefix ending in a digit") << "E7/DL1ABC"
                                                           << "E7";
        QTest::newRow("location prefix, then portable") << "9A/W3WM/P"
                                                        << "9A0";
        QTest::newRow("other call area, then portable") << "UA3ABC/9/P"
                                                        << "UA9";
        QTest::newRow("other call area, then maritime mobile") << "UA3ABC/9/MM"
                                                               << "UA9";
        QTest::newRow("designator after the call, then mobile") << "N8BJQ/KH9/M"
                                                                << "KH9";
        QTest::newRow("aeronautical mobile is no prefix") << "UA3ABC/AM"
                                                          << "UA3";
        // With no digit in the call, the expected prefix is the first two letters with "0" added.
        // A one-letter call stays as it is.
        QTest::newRow("no digit") << "RAEM"
                                  << "RA0";
        QTest::newRow("digit, letter, digit, letter") << "3A2B"
                                                      << "3A2";
        QTest::newRow("two letters") << "AB"
                                     << "AB0";
        QTest::newRow("one letter") << "A"
                                    << "A";
        QTest::newRow("empty") << ""
                               << "";
        // An empty call, and a call that starts with a slash, both give an empty prefix.
        QTest::newRow("starts with a slash") << "/P"
                                             << "";
    }
    void wpxPrefix()
    {
        QFETCH(QString, call);
        QFETCH(QString, prefix);
        QCOMPARE(WpxPrefix(call), prefix);
    }

    // WAE-only entries of the country file and the DXCC entity each lies in; any other prefix is
    // its own entity.
    void dxccEntityPrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("entity");
        QTest::newRow("Sicily") << "*IT9"
                                << "I";
        QTest::newRow("African Italy") << "*IG9"
                                       << "I";
        QTest::newRow("European Turkey") << "*TA1"
                                         << "TA";
        QTest::newRow("Shetland") << "*GM/s"
                                  << "GM";
        // The entity need not share letters with the entry: "*4U1V" maps to "OE".
        QTest::newRow("Vienna centre") << "*4U1V"
                                       << "OE";
        QTest::newRow("Bear Island") << "*JW/b"
                                     << "JW";
        QTest::newRow("a DXCC entity") << "UA9"
                                       << "UA9";
        // An empty prefix stays empty rather than becoming some entity.
        QTest::newRow("unknown") << ""
                                 << "";
    }
    void dxccEntityPrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, entity);
        QCOMPARE(DxccEntityPrefix(prefix), entity);
    }

    void addMulti_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("qsos");
        QTest::addColumn<QString>("earned");
        // NEWCALL counts a call once over all bands, so UA3ABC on 7000 earns 0.
        QTest::newRow("new call, any band")
            << "NEWCALL" << 0 << "UA3ABC 14000 599; UA3ABC 7000 599; DL1ABC 7000 599"
            << "1 0 1";
        // 7000 and 7100 kHz lie on one band, so the third QSO repeats the second and earns 0.
        QTest::newRow("new call per band")
            << "NEWCALL_BANDS" << 0 << "UA3ABC 14000 599; UA3ABC 7000 599; UA3ABC 7100 599"
            << "1 1 0";
        // UA3ABC lies in the list and earns 0. DL2XX earns 0 because DL already counted on 14000.
        QTest::newRow("negated DXCC list")
            << "DXCC_NOT_RUSSIA" << 0
            << "UA3ABC 14000 5; DL1ABC 14000 5; A92AA 14000 5; K1ABC 14000 5; DL2XX 7000 5"
            << "0 1 1 1 0"; // Bahrain (A9) is not in the list UA,UA9,UA2
        // A maritime mobile station counts for its zone only.
        QTest::newRow("maritime mobile: zone only")
            << "ZONE_NOT_COUNTRY_MM" << 0 << "DL1ABC/MM 14000 599 33; DL2ABC 14000 599 14"
            << "1 2";
        // "05" and "5" are one zone, so K1ABC earns 0 after DL1ABC. Zone 45 earns nothing in list
        // 0, and UR5AA, with no second word, earns nothing either.
        QTest::newRow("CQ zones") << "ZONES" << 0
                                  << "UA3ABC 14000 599 16; DL1ABC 14000 599 05; K1ABC 14000 599 5; "
                                     "A92AA 14000 599 45; UR5AA 14000 1640"
                                  << "1 1 0 0 0";
        // In list 1, zones 45 and 90 each earn 1, and 91 earns 0.
        QTest::newRow("ITU zones")
            << "ZONES" << 1 << "A92AA 14000 599 45; UR5AA 14000 599 90; K1ABC 14000 599 91"
            << "1 1 0";
        // The zone is the whole received word: a longer number or letters after it is none.
        QTest::newRow("CQ zone: the whole word") << "ZONES" << 0
                                                 << "UA3ABC 14000 599 123; DL1ABC 14000 599 05X; "
                                                    "K1ABC 14000 599 Q4X; A92AA 14000 599 12"
                                                 << "0 0 0 1";
        // The repeated abbreviation OV earns 0, and the number 8 earns nothing in list 1.
        QTest::newRow("HQ stations: one per abbreviation")
            << "HQ_BONUS" << 1
            << "OE0HQ 14000 599 OV; CX1AA 14000 599 RCU; DL0HQ 14000 599 OV; K1ABC 14000 599 8; "
               "DL1ABC 14000 599 R1"
            << "1 1 0 0 1";
        // In list 0 the abbreviation OV earns nothing, while zone 8 earns 1.
        QTest::newRow("HQ stations are no zone")
            << "HQ_BONUS" << 0 << "OE0HQ 14000 599 OV; K1ABC 14000 599 8"
            << "0 1";
        // Two blanks before MO still give part 2 "MO", so DL1ABC's "MO" after it earns 0.
        QTest::newRow("part 2 without blanks around it")
            << "EXCHANGE_PARTS" << 1 << "UA3ABC 14000 599  MO; DL1ABC 14000 599 MO"
            << "1 0";
        // DL1ABC shares part 1 "599" with UA3ABC and earns 0. "59MD" has no blank and earns
        // nothing, while "59 MD" earns 1.
        QTest::newRow("part 1 of the exchange") << "EXCHANGE_PARTS" << 0
                                                << "UA3ABC 14000 599 MO; DL1ABC 14000 599 MD; "
                                                   "K1ABC 14000 59 MD; A92AA 14000 59MD"
                                                << "1 0 1 0";
        // "599MO" has no blank and earns 0. "mo" after "MO" earns 0, so part 2 is compared without
        // regard to case.
        QTest::newRow("part 2 of the exchange") << "EXCHANGE_PARTS" << 1
                                                << "UA3ABC 14000 599MO; UA3ABC 14000 599 MO; "
                                                   "DL1ABC 14000 599 mo"
                                                << "0 1 0";
        // "MOS" and "MO" share their first two characters, so DL1ABC earns 0.
        QTest::newRow("two characters of part 2")
            << "CUPRF" << 0 << "UA3ABC 14000 599 MOS; DL1ABC 14000 599 MO; K1ABC 14000 MD"
            << "1 0 1";
        QTest::newRow("oblasts from a named list")
            << "OBLASTS" << 0
            << "UA3ABC 14000 5; UA9AA 14000 5; UA3DX 14000 5; UA3ABC 7000 5; UR5AA 14000 5"
            << "1 0 1 0 0";
        // DL1ABC and K1ABC both stand for an unknown oblast, so only the first earns.
        QTest::newRow("oblast of an unknown call counts once")
            << "OBLASTS" << 1 << "DL1ABC 14000 5; K1ABC 14000 5; UA3ABC 14000 5"
            << "1 0 1";
        // Each new prefix earns 5. UA3XYZ repeats UA3, while UA3ABC/9 counts as UA9 and earns
        // again.
        QTest::newRow("prefixes") << "PREFIXES" << 0
                                  << "UA3ABC 14000 5; UA3XYZ 14000 5; UA3ABC/9 14000 5"
                                  << "5 0 5";
        // Q1AAA and Q2BBB share one unknown DXCC value, so Q2BBB earns 0.
        QTest::newRow("DXCC of an unknown call counts once")
            << "PREFIXES" << 1 << "Q1AAA 14000 5; Q2BBB 14000 5; UA3ABC 14000 5"
            << "1 0 1";
        QTest::newRow("DXCC list: an unknown call or one at sea counts nothing")
            << "DXCC_LIST_ONLY" << 0 << "Q1AAA 14000 5; UA3ABC 14000 5; DL1ABC/MM 14000 5"
            << "0 1 0";
        // A list that is never defined earns 0 and does not make Load fail.
        QTest::newRow("list that was never defined")
            << "UNDEFINED_LIST" << 0 << "UA3ABC 14000 599 16"
            << "0";
        // For DL1ABC both items count and their points add up to 3, while K1ABC and DL2XX earn 1
        // each.
        QTest::newRow("items add up; MY is the own continent")
            << "TWO_ITEMS" << 0 << "DL1ABC 14000 5; K1ABC 14000 5; DL2XX 14000 5"
            << "3 1 1";
    }
    void addMulti()
    {
        QFETCH(QString, id);
        QFETCH(int, list);
        QFETCH(QString, qsos);
        QFETCH(QString, earned);
        // A fresh station for every row, so no worked values carry over from one row to the next.
        // Load returns an empty text on success.
        TRulesStation st;
        QVERIFY(st.Load("multipliers.xml", id, {{"MyCall", "UA3ABC"}}).isEmpty());
        QCOMPARE(Earned(st.Rules(), Qsos(qsos), list), earned);
    }

    // What an exchange may hold: among the items of the QSO's band, one that needs a zone or a
    // form must read a value from it.
    void exchangeProblem_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("rxnr");
        // An empty column expects ExchangeProblem to return no text at all. Otherwise the text
        // only has to contain the piece given.
        QTest::addColumn<QString>("problem"); // a piece of the text; empty: none
        QTest::newRow("a CQ zone") << "CQ_ONLY"
                                   << "599 16"
                                   << "";
        QTest::newRow("CQ zone 45") << "CQ_ONLY"
                                    << "599 45"
                                    << "зона CQ 1-40";
        QTest::newRow("letters for a CQ zone") << "CQ_ONLY"
                                               << "599 Q4X"
                                               << "\"Q4X\"";
        // The rxnr goes to RulesQso as written, so the trailing blank stays and the zone word is
        // empty.
        QTest::newRow("no CQ zone") << "CQ_ONLY"
                                    << "599 "
                                    << "неполон: ожидается зона CQ 1-40";
        QTest::newRow("a longer number") << "CQ_ONLY"
                                         << "599 123"
                                         << "зона CQ 1-40";
        QTest::newRow("ITU zone 90") << "HQ_BONUS"
                                     << "599 90"
                                     << "";
        QTest::newRow("ITU zone 91") << "HQ_BONUS"
                                     << "599 91"
                                     << "зона ITU 1-90";
        QTest::newRow("an HQ station") << "HQ_BONUS"
                                       << "599 DARC"
                                       << "";
        QTest::newRow("neither zone nor HQ") << "HQ_BONUS"
                                             << "599 4X"
                                             << "зона ITU 1-90 или сокращение";
        QTest::newRow("items that take anything") << "EXCHANGE_PARTS"
                                                  << "599 ZZZ"
                                                  << "";
    }
    void exchangeProblem()
    {
        QFETCH(QString, id);
        QFETCH(QString, rxnr);
        QFETCH(QString, problem);
        TRulesStation st;
        QVERIFY(st.Load("multipliers.xml", id, {{"MyCall", "UA3ABC"}}).isEmpty());
        // Every row checks DL1ABC on 14000 kHz with the row's rxnr unchanged.
        const QString text = st.Rules().ExchangeProblem(RulesQso("DL1ABC", 14000, 1, rxnr));
        if (problem.isEmpty())
            QCOMPARE(text, QString());
        else
            QVERIFY2(text.contains(problem), qPrintable(text));
    }

    void removeMultiGivesTheValueBack_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("qso");
        QTest::newRow("zone") << "ZONES"
                              << "UA3ABC 14000 599 16";
        QTest::newRow("bonus zone") << "ZONES"
                                    << "A92AA 14000 599 45";
        QTest::newRow("call per band") << "NEWCALL_BANDS"
                                       << "UA3ABC 7000 599";
        QTest::newRow("named list") << "OBLASTS"
                                    << "UA3ABC 14000 5";
    }
    void removeMultiGivesTheValueBack()
    {
        QFETCH(QString, id);
        QFETCH(QString, qso);
        TRulesStation st;
        QVERIFY(st.Load("multipliers.xml", id).isEmpty());
        TRules &rules = st.Rules();
        const TQso q = Qsos(qso).first();
        // This first pair records the values, and the second pair must then earn 0 in both lists.
        // That proves they were recorded before RemoveMulti takes them back.
        const int multi = rules.AddMulti(q, 0), bonus = rules.AddMulti(q, 1);
        QVERIFY(multi + bonus > 0);
        QCOMPARE(rules.AddMulti(q, 0) + rules.AddMulti(q, 1), 0);
        // One RemoveMulti frees the value in both lists, so the original numbers come back from
        // each.
        rules.RemoveMulti(q);
        QCOMPARE(rules.AddMulti(q, 0), multi);
        QCOMPARE(rules.AddMulti(q, 1), bonus);
    }

    void removeMultiLeavesOtherValues()
    {
        TRulesStation st;
        QVERIFY(st.Load("multipliers.xml", "EXCHANGE_PARTS").isEmpty());
        TRules &rules = st.Rules();
        // "599" and "59" are new part 1 values, which gives "1 1". "59MD" has no blank, so
        // removing it leaves "59" recorded. Removing q[0] frees "599", so the second Earned gives
        // "1 0".
        const QList<TQso> q = Qsos("UA3ABC 14000 599 MO; DL1ABC 14000 59 MD; K1ABC 14000 59MD");
        QCOMPARE(Earned(rules, q.mid(0, 2), 0), QStringLiteral("1 1"));
        rules.RemoveMulti(q[2]); // no blank: nothing to take back
        rules.RemoveMulti(q[0]);
        QCOMPARE(Earned(rules, q.mid(0, 2), 0), QStringLiteral("1 0"));
    }

    void clearMultiForgetsEverything()
    {
        TRulesStation st;
        QVERIFY(st.Load("multipliers.xml", "ZONES").isEmpty());
        TRules &rules = st.Rules();
        const QList<TQso> q = Qsos("UA3ABC 14000 599 16; A92AA 14000 599 45");
        // First pass: zone 16 earns 1 in list 0, zone 45 earns 0 there, and both earn 1 in list 1.
        // The second pass finds everything worked, and ClearMulti empties both lists again.
        QCOMPARE(Earned(rules, q, 0) + "/" + Earned(rules, q, 1), QStringLiteral("1 0/1 1"));
        QCOMPARE(Earned(rules, q, 0) + "/" + Earned(rules, q, 1), QStringLiteral("0 0/0 0"));
        rules.ClearMulti();
        QCOMPARE(Earned(rules, q, 0) + "/" + Earned(rules, q, 1), QStringLiteral("1 0/1 1"));
    }

    void scoreQsoAndRestoreFromTheLog()
    {
        TRulesStation st;
        QVERIFY(st.Load("multipliers.xml", "ZONES").isEmpty());
        QList<TQso> log = Qsos("UA3ABC 14000 599 16; DL1ABC 14000 599 16; A92AA 14000 599 40");
        for (TQso &qso : log)
            st.Rules().ScoreQso(qso);
        QCOMPARE(log[0].MULTI, quint16(1));
        QCOMPARE(log[1].MULTI, quint16(0));
        QCOMPARE(log[2].BONUS, quint16(1));
        log[2].MULTI = 0; // as if it had been stored without its multiplier

        // A new start: the worked values come back only from the QSOs that earned them.
        QVERIFY(st.holder.LoadContestRules().isEmpty());
        for (const TQso &qso : log)
            st.Rules().RestoreMulti(qso);
        const QList<TQso> next = Qsos("K1ABC 14000 599 16; K2ABC 14000 599 40");
        // RestoreMulti puts back a value only where the stored QSO earned it. Zone 16 returns from
        // the first QSO. Zone 40 returns in list 1 through BONUS but not in list 0, because its
        // MULTI was cleared, so K2ABC earns 1 there.
        QCOMPARE(Earned(st.Rules(), next, 0), QStringLiteral("0 1"));
        QCOMPARE(Earned(st.Rules(), next, 1), QStringLiteral("0 0"));
    }

    void namedListValues()
    {
        TKXNameList register_;
        register_.AddList("OBL", "MO, MD,,");
        register_.AddList("OBL", "");
        register_.AddList("OBL", "SP");
        register_.AddList("EMPTY", "");
        // AddList with a name already held adds to that list, so "OBL" stays one list and the
        // count is 2.
        QCOMPARE(register_.Count(), 2);
        const auto list = register_.FindList("OBL");
        // Values are split on commas and kept with their blanks: " MD" is held, "MD" is not. The
        // empty pieces of ",," make "" a value. Contains ignores case, while FindList matches the
        // name exactly.
        QVERIFY(list->Contains("mo"));
        QVERIFY(list->Contains(" MD"));
        QVERIFY(!list->Contains("MD"));
        QVERIFY(list->Contains(""));
        QVERIFY(list->Contains("SP"));
        QVERIFY(!register_.FindList("obl"));
        // A list added with an empty string holds no values at all, unlike the empty pieces that
        // ",," leaves in "OBL".
        QVERIFY(register_.FindList("EMPTY")->Values().isEmpty());
    }

    void workedValuesIgnoreCase()
    {
        // The constructor's argument is what AddValue returns for a value not yet worked. A worked
        // value returns 0.
        TMultiItemNewCall item(2);
        QCOMPARE(item.AddValue("ua3abc"), 2);
        QCOMPARE(item.AddValue("UA3ABC"), 0);
        // LoadValues marks each comma-separated call as worked, and those calls are matched
        // without regard to case like added ones.
        item.LoadValues("DL1ABC,K1ABC");
        QCOMPARE(item.AddValue("dl1abc"), 0);
        // RemoveValue matches without regard to case, so "UA3ABC" earns 2 again afterwards.
        item.RemoveValue("Ua3AbC");
        QCOMPARE(item.AddValue("UA3ABC"), 2);
        QCOMPARE(item.WorkedValues().Values(), QStringList({"DL1ABC", "K1ABC", "UA3ABC"}));
    }
};

QTEST_GUILESS_MAIN(TestMultipliers)
#include "tst_multipliers.moc"
