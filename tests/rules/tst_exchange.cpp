/*
 * Checks the exchange helpers with Qt's data-driven tests: each *_data slot adds named rows, and
 * the slot of the same name without the suffix fetches one row at a time and compares a single
 * call's result. MakeTxNr, RstText, FormatRxNr and FilterRxChar are called as free functions on
 * hand-built inputs, with Codes turning a blank-separated string into the code array. Other slots
 * load a contest from exchange.xml into a TRulesStation and ask its rules instead. One also wires
 * a TLogBook to the station so the rules see QSOs that are added to and removed from the log.
 */
#include "Errors.h"
#include "Exchange.h"
#include "LogBook.h"
#include "RulesTestSupport.h"

#include <QTest>

namespace {

// Builds the code array from text such as "1 7 2", giving {1, 7, 2}; "12" is one code twelve, not
// one and two.
TTxCodes Codes(const QString &text)
{
    // Value-initialised, so slots that the text leaves out stay zero: "2" gives {2, 0, 0}.
    TTxCodes codes{};
    // SkipEmptyParts keeps doubled blanks from producing an extra zero code.
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    // At most three parts are read, so "1 2 3 4" drops the 4; a part that is no number becomes 0
    // because toInt returns 0 on failure.
    for (int i = 0; i < parts.size() && i < 3; ++i)
        codes[size_t(i)] = quint8(parts[i].toInt());
    return codes;
}

} // namespace

// QTest runs the private slots in declaration order and calls each *_data slot before its test,
// once per row.
class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    // The column names and types must match the QFETCH calls in makeTxNr, and each row streams its
    // values in column order.
    void makeTxNr_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("previousTxnr");
        QTest::addColumn<QString>("previousRxnr");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        // With no previous TXNR the serial starts at 001.
        QTest::newRow("RST QSONR, CW, empty log") << "1 2"
                                                  << ""
                                                  << ""
                                                  << "" << 1 << "599 001";
        // Only the number part advances: 041 becomes 042 and the RST is rebuilt for the mode.
        QTest::newRow("RST QSONR, CW, after 599 041") << "1 2"
                                                      << ""
                                                      << "599 041"
                                                      << "" << 1 << "599 042";
        QTest::newRow("RST QSONR, SSB, after 59 041") << "1 2"
                                                      << ""
                                                      << "59 041"
                                                      << "" << 0 << "59 042";
        QTest::newRow("QSONR alone, after 041") << "2"
                                                << ""
                                                << "041"
                                                << "" << 1 << "042";
        QTest::newRow("RST QSONR CONST, SSB") << "1 2 7"
                                              << "MO"
                                              << ""
                                              << "" << 0 << "59 001 MO";
        // The FM rows expect a leading blank: the RST part is empty but its separator stays.
        QTest::newRow("RST in FM adds nothing") << "1 2"
                                                << ""
                                                << ""
                                                << "" << 2 << " 001";
        QTest::newRow("FM, after a number without RST") << "1 2"
                                                        << ""
                                                        << "001"
                                                        << "" << 2 << " 002";
        // The serial wraps after three digits: 999 is followed by 000, not 1000.
        QTest::newRow("999 is followed by 000") << "2"
                                                << ""
                                                << "999"
                                                << "" << 1 << "000";
        // 000 counts as a real serial and is not taken as an empty log.
        QTest::newRow("000 is followed by 001") << "2"
                                                << ""
                                                << "000"
                                                << "" << 1 << "001";
        // These rows take the last three characters of the previous received exchange, so "599
        // 123" gives "123" and the previous TXNR is not used.
        QTest::newRow("CHANGE_R, last three") << "12"
                                              << "MO"
                                              << "1"
                                              << "599 123" << 1 << "123";
        QTest::newRow("CHANGE_R, short exchange") << "12"
                                                  << "MO"
                                                  << "1"
                                                  << "12" << 1 << "12";
        // With nothing received yet the constant is sent instead.
        QTest::newRow("CHANGE_R, empty log") << "12"
                                             << "MO"
                                             << ""
                                             << "" << 1 << "MO";
        QTest::newRow("ZONECQ sends the constant") << "1 8"
                                                   << "16"
                                                   << ""
                                                   << "" << 1 << "599 16";
        // A zero first code makes the whole result empty, even though a serial code follows.
        QTest::newRow("unknown first element: nothing") << "0 2"
                                                        << ""
                                                        << "599 041"
                                                        << "" << 1 << "";
        // The serial is looked for in the third word, where the third code puts it; 041 becomes
        // 042 and MO is kept.
        QTest::newRow("QSONR third: the third word") << "1 7 2"
                                                     << "MO"
                                                     << "599 MO 041"
                                                     << "" << 1 << "599 MO 042";
    }
    void makeTxNr()
    {
        QFETCH(QString, codes);
        QFETCH(QString, constant);
        QFETCH(QString, previousTxnr);
        QFETCH(QString, previousRxnr);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        // Only TXNR and RXNR are set, which is all that MakeTxNr reads from the previous QSO in
        // these rows.
        TQso previous;
        previous.TXNR = previousTxnr;
        previous.RXNR = previousRxnr;
        QCOMPARE(MakeTxNr(Codes(codes), constant, previous, mode), expected);
    }

    // "04I" ends in a letter, so the test expects TConversionError rather than a serial.
    void makeTxNrRefusesASerialThatIsNoNumber()
    {
        TQso previous;
        previous.TXNR = "599 04I";
        QVERIFY_THROWS_EXCEPTION(TConversionError, MakeTxNr(Codes("1 2"), "", previous, 1));
    }

    // The rules are asked after each log change, once book.Load has run again.
    void makeTxNrFollowsTheLog()
    {
        TRulesStation st;
        // The rules read the log that the log book holds: it reads the store again after each
        // change made behind its back.
        TLogBook book(*st.s.database, *st.s.log, st.holder);
        // An empty result from Load means the contest loaded.
        QVERIFY(st.Load("exchange.xml", "SERIAL").isEmpty());
        book.Load();
        // The log is still empty here, so the serial starts at 001.
        QCOMPARE(st.Rules().MakeTxNr(1), QStringLiteral("599 001"));
        st.s.log->InsertQso(LastGuid, RulesQso("UA3ABC", 14000, 1, "599 16"));
        TQso second = RulesQso("DL1ABC", 14000, 1, "599 14", 1);
        second.TXNR = "599 041";
        st.s.log->InsertQso(LastGuid, second);
        book.Load();
        // Mode 0 gives the two-digit RST while the serial goes on from the second QSO's 041.
        QCOMPARE(st.Rules().MakeTxNr(0), QStringLiteral("59 042"));
        st.s.log->DeleteQso(2);
        book.Load();
        // After the delete the test expects 002, not 042, so the number comes from what is left in
        // the log.
        QCOMPARE(st.Rules().MakeTxNr(1), QStringLiteral("599 002"));
    }

    void rstText_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CW") << "1 2" << 1 << "599";
        QTest::newRow("SSB") << "1 2" << 0 << "59";
        QTest::newRow("FM") << "1 2" << 2 << "";
        // Without an RST code nothing is returned, whatever the mode.
        QTest::newRow("no RST element") << "7 2" << 1 << "";
    }
    void rstText()
    {
        QFETCH(QString, codes);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(RstText(Codes(codes), mode), expected);
    }

    void formatRxNr_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // Kind 252 puts the blank after the RST: three characters in CW ("59916" to "599 16"), two
        // in SSB, none in FM.
        QTest::newRow("RST, CW") << "59916" << 1 << 252 << 0 << "599 16";
        QTest::newRow("RST, SSB") << "5916" << 0 << 252 << 0 << "59 16";
        QTest::newRow("RST, FM: no blank") << "59916" << 2 << 252 << 0 << "59916";
        // Kind 251 puts the blank before the first letter and capitalises.
        QTest::newRow("CHAR, lower case") << "599mo" << 1 << 251 << 0 << "599 MO";
        // With no letter the blank goes before the last character: "59915" becomes "5991 5".
        QTest::newRow("CHAR, no letter") << "59915" << 1 << 251 << 0 << "5991 5";
        QTest::newRow("CHAR, question mark counts") << "599?" << 1 << 251 << 0 << "599 ?";
        // Kind 253 counts from the right: count 2 on "599016" gives "5990 16".
        QTest::newRow("spacer 2") << "599016" << 1 << 253 << 2 << "5990 16";
        // Kind 254 counts from the left, the count naming the first character of the second part:
        // count 4 on "599016" gives "599 016".
        QTest::newRow("spacel 4") << "599016" << 1 << 254 << 4 << "599 016";
        // Counts past either end still add the blank, at the start for 253 and at the end for 254.
        QTest::newRow("spacer longer than the text") << "123" << 1 << 253 << 5 << " 123";
        QTest::newRow("spacel beyond the end") << "599" << 1 << 254 << 9 << "599 ";
        // The first slash becomes the blank whatever the kind; later slashes are kept.
        QTest::newRow("slash, whatever the kind") << "599/MO" << 1 << 253 << 2 << "599 MO";
        QTest::newRow("only the first slash") << "599/MO/P" << 1 << 0 << 0 << "599 MO/P";
        QTest::newRow("no kind: capitals only") << "599mo" << 1 << 0 << 0 << "599MO";
        // A blank already in the exchange is where it splits, however many were typed.
        QTest::newRow("RST, a blank typed") << "599 05" << 1 << 252 << 0 << "599 05";
        QTest::newRow("RST, two blanks typed") << "599  05" << 1 << 252 << 0 << "599 05";
        QTest::newRow("RST, a blank before a zone") << "599 21" << 1 << 252 << 0 << "599 21";
        QTest::newRow("RST, a blank before a society") << "599 darc" << 1 << 252 << 0 << "599 DARC";
        QTest::newRow("slash and a blank") << "599/ 05" << 1 << 252 << 0 << "599 05";
        QTest::newRow("no kind, blanks collapse") << "ALEX   1234" << 1 << 0 << 0 << "ALEX 1234";
        QTest::newRow("spacel, a blank typed") << "001  57N85O" << 1 << 254 << 4 << "001 57N85O";
        // An empty exchange gets no blank added.
        QTest::newRow("empty stays empty") << "" << 1 << 252 << 0 << "";
    }
    void formatRxNr()
    {
        QFETCH(QString, typed);
        QFETCH(int, mode);
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QString, expected);
        // Kind and count are cast to quint8 to match FormatRxNr's parameters; every value in the
        // rows fits.
        QCOMPARE(FormatRxNr(typed, mode, quint8(kind), quint8(count)), expected);
        // However often it is normalised (typed, then stored, sent and read back), it stays.
        QCOMPARE(FormatRxNr(expected, mode, quint8(kind), quint8(count)), expected);
    }

    void entryMask_data()
    {
        // Rows pair a mask with one typed character and the 0-based caret where it would go.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("result"); // empty: refused
        // In these masks '#' takes a digit and 'A' a letter, which is returned in capitals.
        QTest::newRow("digit at 1") << "###AA"
                                    << "5" << 0 << "5";
        QTest::newRow("lower-case letter at 4") << "###AA"
                                                << "m" << 3 << "M";
        QTest::newRow("sixth character") << "###AA"
                                         << "1" << 5 << "";
        QTest::newRow("letter where a digit goes") << "###AA"
                                                   << "a" << 0 << "";
        QTest::newRow("digit where a letter goes") << "###AA"
                                                   << "7" << 4 << "";
        // Only Latin letters pass an 'A' position.
        QTest::newRow("Cyrillic where a letter goes") << "AA"
                                                      << "М" << 0 << "";
        QTest::newRow("slash") << "##/AA"
                               << "/" << 2 << "/";
        // A mask character other than '#', 'A' or '/' refuses even its own character.
        QTest::newRow("other mask character refuses") << "#X"
                                                      << "X" << 1 << "";
        // Past the end of the mask everything is refused except backspace.
        QTest::newRow("backspace beyond the mask") << "##"
                                                   << "\b" << 2 << "\b";
        // An empty mask accepts any character at any caret and capitalises it.
        QTest::newRow("no mask: anything, in capitals") << ""
                                                        << "q" << 40 << "Q";
    }
    void entryMask()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(int, caret);
        QFETCH(QString, result);
        // Only the first character of the typed column is used; no row leaves it empty.
        const auto accepted = FilterRxChar(mask, typed.at(0), caret);
        // A refused character turns into an empty string, which the result column uses to mean
        // refusal.
        QCOMPARE(accepted ? QString(*accepted) : QString(), result);
    }

    void maskOfTheLoadedContest()
    {
        TRulesStation st;
        QVERIFY(st.Load("exchange.xml", "SERIAL").isEmpty());
        QString typed;
        // The caret is the length accepted so far, so a refused character leaves the next one at
        // the same position: 'a' and '0' are refused, and 'm' and 'd' come back as capitals.
        for (const QChar c : QStringLiteral("5a99m0d"))
            if (const auto accepted = st.Rules().FilterRxChar(c, int(typed.size())))
                typed += *accepted;
        QCOMPARE(typed, QStringLiteral("599MD"));
    }

    void expectedAndCorrection_data()
    {
        // Each row loads the contest named by id from exchange.xml before asking for the expected
        // exchange and its correction.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("correction");
        QTest::newRow("zone of a Russian call") << "ZONE"
                                                << "UA3ABC" << 1 << "59916"
                                                << "";
        QTest::newRow("zone override of an entry") << "ZONE"
                                                   << "UA0AA" << 1 << "59919"
                                                   << "";
        // The foreign call in SSB is expected to send "5914", and its correction is the zone
        // alone.
        QTest::newRow("foreign call gets its zone") << "ZONE"
                                                    << "DL1ABC" << 0 << "5914"
                                                    << "14";
        QTest::newRow("unknown call: no zone") << "ZONE"
                                               << "Q1XYZ" << 1 << "599"
                                               << "";
        QTest::newRow("oblast of a Moscow call") << "OBLAST"
                                                 << "UA3ABC" << 0 << "59"
                                                 << "MO";
        QTest::newRow("oblast in Asiatic Russia") << "OBLAST"
                                                  << "UA9AA" << 0 << "59"
                                                  << "CB";
        QTest::newRow("Russian call, oblast unknown") << "OBLAST"
                                                      << "RK3AA" << 0 << "59"
                                                      << "";
        QTest::newRow("not in the DXCC list") << "OBLAST"
                                              << "DL1ABC" << 0 << "59"
                                              << "";
        QTest::newRow("ITU zone") << "ITU"
                                  << "DL1ABC" << 1 << "599"
                                  << "28";
        QTest::newRow("without a DXCC condition") << "NO_DXCC"
                                                  << "DL1ABC" << 1 << "599"
                                                  << "";
    }
    void expectedAndCorrection()
    {
        QFETCH(QString, id);
        QFETCH(QString, call);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QFETCH(QString, correction);
        TRulesStation st;
        QVERIFY(st.Load("exchange.xml", id).isEmpty());
        // The received exchange is left empty, so both answers depend only on the call and the
        // mode.
        const TQso qso = RulesQso(call, 14000, mode, "");
        QCOMPARE(st.Rules().ExpectedRxNr(qso), expected);
        QCOMPARE(st.Rules().CorrectRxNr(qso), correction);
    }

    void russianRegion_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("region");
        QTest::newRow("European Russia") << "UA3ABC"
                                         << "MO";
        QTest::newRow("Kaliningrad") << "UA2FA"
                                     << "KA";
        QTest::newRow("Asiatic Russia") << "UA9AA"
                                        << "CB";
        // The row name says the oblast table knows this prefix, yet no region is returned for it.
        QTest::newRow("outside Russia, though the oblast table answers") << "UR5AA"
                                                                         << "";
        QTest::newRow("unknown") << "Q1XYZ"
                                 << "";
    }
    void russianRegion()
    {
        QFETCH(QString, call);
        QFETCH(QString, region);
        TRulesStation st;
        // No contest is loaded here; the region comes from the station's rules as constructed.
        QCOMPARE(st.Rules().RussianRegion(call), region);
    }
};

// A core application is enough to run these slots, as none of them needs widgets.
QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
