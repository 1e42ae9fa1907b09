// The team's protocol without sockets: the QSO transfer text both ways, the parts of a message,
// taking messages out of a byte stream, and what a station answers and does for each message.

#include "ContestStation.h"
#include "Errors.h"
#include "LogStore.h"
#include "NetHandler.h"
#include "NetProtocol.h"
#include "NetSync.h"
#include "TestStation.h"

#include <QSignalSpy>
#include <QTest>

// Registered so that QTest data columns and QFETCH can carry the sync states and events.
Q_DECLARE_METATYPE(TNetSync::State)
Q_DECLARE_METATYPE(TNetSync::Event)

namespace {

// A QSO at 10:<minute> on a fixed day, 14025, MODE 1 (sent as CW), sent "599 16", operator "2";
// only the call, minute, received exchange and note vary.
TQso Qso(const QString &call, int minute, const QString &rx = "599 14", const QString &note = {})
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 10, minute);
    q.FREQ = 14025;
    q.MODE = 1;
    q.CALS = call;
    q.TXNR = "599 16";
    q.RXNR = rx;
    q.OPERATOR = "2";
    q.NOTE = note;
    return q;
}

using TState = TNetSync::State;
using TEvent = TNetSync::Event;

// A sync object brought into a state by the events that lead there.
void Reach(TNetSync &sync, TState state)
{
    // Each path is checked by syncTransitions, which compares Current() with the wanted state
    // right after Reach. A checksum error moves Idle to Deciding; Offered() then moves on to
    // Offering; StartReception is taken straight from Idle.
    switch (state) {
    case TState::Idle:
        break;
    case TState::Deciding:
        sync.Apply(TEvent::ChecksumError);
        break;
    case TState::Offering:
        sync.Apply(TEvent::ChecksumError);
        sync.Offered();
        break;
    case TState::Receiving:
        sync.StartReception(7);
        break;
    }
}

// The calls in log order, so a test compares both the content of the log and the positions.
QStringList Calls(const TLogBook &book)
{
    QStringList calls;
    for (const TQso &q : book.Qsos())
        calls << q.CALS;
    return calls;
}

} // namespace

// Every slot works on m_station's book, which init() refills before each test.
class TestNetProtocol : public QObject
{
    Q_OBJECT

    TContestStation m_station;

    TLogBook &Book() { return m_station.book; }

private slots:
    void initTestCase()
    {
        // Load returns an empty string when the contest and its settings load.
        QCOMPARE(m_station.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}),
                 QString());
    }

    // Every test starts from the same log: DL1ABC, UA9AA, K1AR at positions 1 to 3 and minutes 0
    // to 2; the INS, EDIT, DEL and GETQSO rows depend on these positions.
    void init()
    {
        Book().Erase();
        for (int i = 0; i < 3; ++i)
            m_station.Log(Qso(QStringList{"DL1ABC", "UA9AA", "K1AR"}[i], i));
    }

    // The text is guid%CRC%date%freq%mode%call%TXNR%RXNR%operator and, only if there is a note,
    // %note. The note comes last, so its own % and ; need no escaping and the parser takes
    // everything after the ninth field as the note.
    void transferText_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("operatorText");
        QTest::addColumn<QString>("tail"); // what follows RXNR
        QTest::newRow("no note: nine fields") << ""
                                              << "2"
                                              << "%599 14%2";
        QTest::newRow("empty operator") << ""
                                        << ""
                                        << "%599 14%";
        QTest::newRow("a note with % and ;") << "50% QSB; weak"
                                             << "2"
                                             << "%599 14%2%50% QSB; weak";
    }

    void transferText()
    {
        QFETCH(QString, note);
        QFETCH(QString, operatorText);
        QFETCH(QString, tail);
        TQso q = Qso("DL1ABC", 5, "599 14", note);
        q.OPERATOR = operatorText;
        // 0xDEADBEEF wraps to a negative qint32, yet the text shows it as eight unsigned hex
        // digits.
        q.CRC32 = qint32(0xDEADBEEF);
        const QString text = QsoToNetText(q, 7);
        // The date is sent as "yyyy-MM-dd hh:mm:ss", the frequency as a plain number, and MODE 1
        // as "CW".
        QCOMPARE(text, "7%DEADBEEF%2024-11-23 10:05:00%14025%CW%DL1ABC%599 16" + tail);
        const TNetQso back = ParseNetQso(text);
        QCOMPARE(back.guid, 7);
        TQso expected = q;
        expected.CRC32 = 0; // worked out afresh when stored
        QCOMPARE(back.qso, expected);
    }

    // A QSO as the log stores it and reads it back, in the transfer text: its CRC worked out,
    // blanks around the note gone.
    void storedQsoText_data()
    {
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("tail");
        QTest::newRow("no note: nine fields") << "2"
                                              << ""
                                              << "%599001%599002%2";
        QTest::newRow("empty operator ends with %") << ""
                                                    << ""
                                                    << "%599001%599002%";
        QTest::newRow("note with %") << "2"
                                     << " 50% "
                                     << "%599001%599002%2%50%";
    }
    // MakeQso and LastGuid come from the test station; inserting the QSO stores it with its CRC,
    // which is what the expected 70ACDEFC is.
    void storedQsoText()
    {
        QFETCH(QString, operatorName);
        QFETCH(QString, note);
        QFETCH(QString, tail);
        TTestStation s;
        TQso q = MakeQso("Q1ABC");
        q.OPERATOR = operatorName;
        q.NOTE = note;
        s.log->InsertQso(LastGuid, q);
        // NetAppendGuid goes out as 65535, the same guid the ADD rows of the other tests send.
        QCOMPARE(QsoToNetText(s.log->SelectQso(LastGuid), NetAppendGuid),
                 QStringLiteral("65535%70ACDEFC%2016-08-20 08:30:00%14050%CW%Q1ABC") + tail);
        // The same stored QSO sent under guid 1 keeps the same CRC field, so the guid only sets
        // the first field.
        QVERIFY(QsoToNetText(s.log->SelectQso(1), 1).startsWith("1%70ACDEFC%"));
    }

    // A guid that is not a number reads as 0 without an error, RTTY maps to MODE 3, and the call
    // and operator are cut to 16 characters. An impossible month, a frequency with a letter, or a
    // text with too few fields throws TConversionError instead.
    void parsingCutsAndRefuses()
    {
        const TNetQso net = ParseNetQso(
            "x%0%2024-11-23 10:05:00%7012%RTTY%ABCDEFGHIJKLMNOPQR%1%2%OPERATOR9012345678");
        QCOMPARE(net.guid, 0);
        QCOMPARE(net.qso.MODE, quint8(3));
        QCOMPARE(net.qso.CALS, QStringLiteral("ABCDEFGHIJKLMNOP"));
        QCOMPARE(net.qso.OPERATOR, QStringLiteral("OPERATOR90123456"));
        QVERIFY_THROWS_EXCEPTION(TConversionError,
                                 ParseNetQso("1%0%2024-13-23 10:05:00%7012%CW%A%1%2%"));
        QVERIFY_THROWS_EXCEPTION(TConversionError,
                                 ParseNetQso("1%0%2024-11-23 10:05:00%70x12%CW%A%1%2%"));
        QVERIFY_THROWS_EXCEPTION(TConversionError, ParseNetQso("garbage"));
    }

    void messageParts()
    {
        // The argument ends at the first ], so the second ] belongs to the tail.
        const TNetMessage m = SplitNetMessage("ADD[1%2]];x");
        QCOMPARE(m.command, QStringLiteral("ADD"));
        QCOMPARE(m.argument, QStringLiteral("1%2"));
        QCOMPARE(m.tail, QStringLiteral("];x"));
        // Here the tail is the 300 semicolons, kept only up to 255 characters.
        QCOMPARE(SplitNetMessage("OK[" + QString(300, 'x') + "]" + QString(300, ';')).tail.size(),
                 255);
    }

    // TCP delivers pieces: whole messages come out one by one, whatever the pieces.
    void framing_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::addColumn<qsizetype>("left");
        const QByteArray add =
            "ADD[65535%0%2024-11-23 10:05:00%14025%CW%DL1ABC%599%599 14%2%a;b%c];";
        QTest::newRow("two in one read")
            << QList<QByteArray>{"EHLO[0000ABCD];OK[EHLO];"}
            << QList<QByteArray>{"EHLO[0000ABCD];", "OK[EHLO];"} << qsizetype(0);
        QList<QByteArray> bytes;
        for (const char c : add)
            bytes << QByteArray(1, c);
        QTest::newRow("byte by byte, a note with ;")
            << bytes << QList<QByteArray>{add} << qsizetype(0);
        QTest::newRow("split in three")
            << QList<QByteArray>{add.left(10), add.mid(10, 30), add.mid(40)}
            << QList<QByteArray>{add} << qsizetype(0);
        // A ; standing right after a message's own ; belongs to no message and is dropped.
        QTest::newRow("relayed, with its extra ;")
            << QList<QByteArray>{"ADD[x];;OK[ADD];;"} << QList<QByteArray>{"ADD[x];", "OK[ADD];"}
            << qsizetype(0);
        QTest::newRow("malformed dropped") << QList<QByteArray>{"garbage;OK[EHLO];"}
                                           << QList<QByteArray>{"OK[EHLO];"} << qsizetype(0);
        // "GETQSO[1" has no end yet, so its 8 bytes stay pending for the next piece.
        QTest::newRow("the start waits") << QList<QByteArray>{"OK[EHLO];GETQSO[1"}
                                         << QList<QByteArray>{"OK[EHLO];"} << qsizetype(8);
    }

    void framing()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<QByteArray>, messages);
        QFETCH(qsizetype, left);
        TNetFramer framer;
        QList<QByteArray> out;
        for (const QByteArray &piece : pieces) {
            framer.Append(piece);
            while (const std::optional<QByteArray> m = framer.Next())
                out << *m;
        }
        QCOMPARE(out, messages);
        QCOMPARE(framer.Pending(), left);
        QVERIFY(!framer.Overflowing());
        // More than MaxPending bytes with no end yields no message and sets Overflowing.
        framer.Append(QByteArray(TNetFramer::MaxPending + 1, 'x'));
        QVERIFY(!framer.Next());
        QVERIFY(framer.Overflowing());
    }

    // Received text -> answer, the log afterwards, and what the station is told.
    void catalogue_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("told"); // the signal emitted, if any
        const QStringList three{"DL1ABC", "UA9AA", "K1AR"};
        // Date, frequency, mode, call UA1AA, both exchanges and operator 3; the rows put a
        // position or 65535 and a CRC of 0 in front of it.
        const QString ua1 = "2024-11-23 10:09:00%14025%CW%UA1AA%599 16%599 16%3";
        QTest::newRow("OK") << "OK[ADD];;"
                            << "!" << three << "";
        QTest::newRow("ADD") << "ADD[65535%0%" + ua1 + "];"
                             << "#OK[ADD];" << three + QStringList{"UA1AA"} << "";
        // A QSO with an empty call gets the same answer as a stored one, but the log keeps its
        // three QSOs.
        QTest::newRow("ADD of no call: stored nothing, answered")
            << "ADD[65535%0%2024-11-23 10:09:00%14025%CW%%599%599%3];"
            << "#OK[ADD];" << three << "";
        // November has no 31st: no answer, the log unchanged, and Problem emitted.
        QTest::newRow("ADD with a bad date")
            << "ADD[65535%0%2024-11-31 10:09:00%14025%CW%UA1AA%599%599%3];"
            << "" << three << "Problem";
        // INS puts the QSO before the given position, and position 4 (count + 1) appends; position
        // 9 is past that and refused.
        QTest::newRow("INS") << "INS[2%0%" + ua1 + "];"
                             << "OK[INS]" << QStringList{"DL1ABC", "UA1AA", "UA9AA", "K1AR"} << "";
        QTest::newRow("INS at the end") << "INS[4%0%" + ua1 + "];"
                                        << "OK[INS]" << three + QStringList{"UA1AA"} << "";
        QTest::newRow("INS beyond the end") << "INS[9%0%" + ua1 + "];"
                                            << "" << three << "Problem";
        QTest::newRow("EDIT") << "EDIT[2%0%" + ua1 + "];"
                              << "OK[EDIT];" << QStringList{"DL1ABC", "UA1AA", "K1AR"} << "";
        QTest::newRow("DEL") << "DEL[1];"
                             << "OK[DEL];" << QStringList{"UA9AA", "K1AR"} << "";
        QTest::newRow("DEL of no number") << "DEL[x];"
                                          << "" << three << "Problem";
        QTest::newRow("DEL outside the log") << "DEL[0];"
                                             << "" << three << "Problem";
        // The expected text is built in catalogue from the stored QSO, since its CRC is known only
        // once it is in the log.
        QTest::newRow("GETQSO") << "GETQSO[2];"
                                << "*QSO[2%" + QString() + "]" << three << "";
        QTest::newRow("GETQSO past the end") << "GETQSO[4];"
                                             << "*QSO[NIL]" << three << "";
        // A received log's QSO is kept aside by the reception: the log changes when it is whole.
        QTest::newRow("QSO") << "QSO[4%0%" + ua1 + "];"
                             << "!" << three << "QsoReceived";
        QTest::newRow("QSO[NIL]") << "QSO[NIL];"
                                  << "!" << three << "ReceptionEnded";
        QTest::newRow("ERRCRC") << "ERRCRC[EHLO];"
                                << "!" << three << "CrcErrorReported";
        QTest::newRow("ERASE") << "ERASE[ALLQSO];"
                               << "!" << three << "EraseRequested";
        QTest::newRow("unknown") << "HELLO[x];"
                                 << "" << three << "";
        // 5000 copies of one character with no brackets: no answer and no signal.
        QTest::newRow("garbage") << QString(5000, QChar(0x416)) << "" << three << "";
    }

    void catalogue()
    {
        QFETCH(QString, received);
        QFETCH(QString, answer);
        QFETCH(QStringList, log);
        QFETCH(QString, told);
        TNetSync sync;
        TNetHandler handler(Book(), sync);
        QSignalSpy crc(&handler, &TNetHandler::CrcErrorReported);
        QSignalSpy qso(&handler, &TNetHandler::QsoReceived);
        QSignalSpy ended(&handler, &TNetHandler::ReceptionEnded);
        QSignalSpy erase(&handler, &TNetHandler::EraseRequested);
        QSignalSpy problem(&handler, &TNetHandler::Problem);
        // Replaces the placeholder with position 2 as the book sends it now.
        if (answer.startsWith("*QSO[2%"))
            answer = "*QSO[" + QsoToNetText(Book().Qso(2), 2) + "]";
        QCOMPARE(handler.HandleNetMessage(received), answer);
        QCOMPARE(Calls(Book()), log);
        // int(bool) makes each count 1 for the named signal and 0 for all the others, so a row
        // with an empty told expects no signal.
        QCOMPARE(crc.size(), int(told == "CrcErrorReported"));
        QCOMPARE(qso.size(), int(told == "QsoReceived"));
        QCOMPARE(ended.size(), int(told == "ReceptionEnded"));
        QCOMPARE(erase.size(), int(told == "EraseRequested"));
        QCOMPARE(problem.size(), int(told == "Problem"));
        // What came in is scored by this station's rules and stored like the operator's QSOs.
        QCOMPARE(Book().Checksum(), m_station.s.log->LogChecksum());
        for (int i = 1; i <= Book().Count(); ++i)
            QCOMPARE(Book().Qso(i), m_station.s.log->SelectQso(i));
    }

    // Every event in every state: where it leads, and whether it meant anything there.
    void syncTransitions_data()
    {
        QTest::addColumn<TState>("from");
        QTest::addColumn<TEvent>("event");
        QTest::addColumn<TState>("to");
        const QList<std::pair<TEvent, const char *>> events{
            {TEvent::ChecksumError, "checksum error"},
            {TEvent::PeerOffer, "peer offer"},
            {TEvent::Declined, "declined"},
            {TEvent::Take, "take"},
            {TEvent::Offer, "offer"},
            {TEvent::OfferOver, "offer over"},
            {TEvent::ReceptionOver, "reception over"},
            {TEvent::ServerTick, "server tick"}};
        // Rows: the states; columns: the events in the order above.
        using S = TState;
        // Reading the table: from Idle, a checksum error or a peer offer leads to Deciding and
        // take leads to Receiving. Deciding leaves on declined, take or offer. Offering ends on
        // offer over or a server tick, Receiving only on reception over. Every other cell keeps
        // the state.
        const QList<std::pair<S, QList<S>>> table{
            {S::Idle,
             {S::Deciding, S::Deciding, S::Idle, S::Receiving, S::Idle, S::Idle, S::Idle, S::Idle}},
            {S::Deciding,
             {S::Deciding, S::Deciding, S::Idle, S::Receiving, S::Offering, S::Deciding,
              S::Deciding, S::Deciding}},
            {S::Offering,
             {S::Offering, S::Offering, S::Offering, S::Offering, S::Offering, S::Idle, S::Offering,
              S::Idle}},
            {S::Receiving,
             {S::Receiving, S::Receiving, S::Receiving, S::Receiving, S::Receiving, S::Receiving,
              S::Idle, S::Receiving}},
        };
        // Four states times eight events gives 32 rows, named like "Idle, take".
        for (const auto &[from, tos] : table)
            for (qsizetype i = 0; i < events.size(); ++i)
                QTest::addRow("%s, %s", qPrintable(TNetSync::Name(from)), events[i].second)
                    << from << events[i].first << tos[i];
    }

    void syncTransitions()
    {
        QFETCH(TState, from);
        QFETCH(TEvent, event);
        QFETCH(TState, to);
        TNetSync sync;
        Reach(sync, from);
        QCOMPARE(sync.Current(), from);
        // Apply returns true exactly when the state changes, so for example declined in Idle
        // returns false.
        QCOMPARE(sync.Apply(event), to != from);
        QCOMPARE(sync.Current(), to);
        // What the rest of the station reads from it.
        QCOMPARE(sync.InProgress(), to != TState::Idle);
        QCOMPARE(sync.Receiving(), to == TState::Receiving);
        // Back in Idle no peer remains.
        if (to == TState::Idle)
            QCOMPARE(sync.Peer(), quint64(0));
    }

    // A reception keeps the answer to each request in order, and ends whole only after all.
    void syncReception()
    {
        TNetSync sync;
        // An offer records its sender as the peer, and while it stands, another sender's offer and
        // another sender's reception are refused.
        QVERIFY(sync.OfferFrom(7));
        QCOMPARE(sync.Peer(), quint64(7));
        QVERIFY(!sync.OfferFrom(8)); // one offer at a time
        QVERIFY(sync.StartReception(7));
        QVERIFY(!sync.StartReception(8));
        // Requests are numbered from 1; Keep takes only the answer to the latest request, and only
        // once.
        QCOMPARE(sync.NextRequest(), 1);
        QVERIFY(!sync.Keep({2, Qso("UA9AA", 1)})); // not what was asked for
        QVERIFY(sync.Keep({1, Qso("DL1ABC", 0)}));
        QVERIFY(!sync.Keep({1, Qso("DL1ABC", 0)})); // once
        QVERIFY(!sync.Whole());                     // the end can only answer a request still open
        QCOMPARE(sync.NextRequest(), 2);
        // Request 2 is open and unanswered, so an end of the log may answer it even before any QSO
        // for 2 came.
        QVERIFY(sync.Whole());
        QVERIFY(sync.Keep({2, Qso("UA9AA", 1)}));
        QCOMPARE(sync.NextRequest(), 3);
        QVERIFY(sync.Whole()); // the end may come now
        // A QSO logged here during the reception is kept separately; EndReception hands over both
        // lists, with the received ones in request order, and returns to Idle.
        sync.AddedMeanwhile(Qso("K1AR", 2));
        const TNetSync::TReception reception = sync.EndReception();
        QCOMPARE(reception.received.size(), 2);
        QCOMPARE(reception.received[1].CALS, QStringLiteral("UA9AA"));
        QCOMPARE(reception.meanwhile.size(), 1);
        QCOMPARE(sync.Current(), TState::Idle);
        sync.AddedMeanwhile(Qso("K1AR", 2)); // no reception: nothing kept
        // A reception may start from Idle without an offer; the K1AR added before it started is
        // not in its meanwhile list.
        QVERIFY(sync.StartReception(0));
        QVERIFY(sync.EndReception().meanwhile.isEmpty());
    }

    // The place a positional change names rides in the tail, where the split of a message (as
    // every receiver does it) leaves the argument as it was.
    void placeText_data()
    {
        // The tail carries CRC= and either eight hex digits or NONE; -1 in the crc column means
        // NONE.
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("named");
        QTest::addColumn<qint64>("crc"); // -1: no QSO stood there
        QTest::newRow("DEL") << "DEL[2]CRC=0A1B2C3D;"
                             << "2" << true << qint64(0x0A1B2C3D);
        QTest::newRow("INS at the end")
            << "INS[4%0%2024-11-23 10:09:00%14025%CW%A%5%5%3]CRC=NONE;"
            << "4%0%2024-11-23 10:09:00%14025%CW%A%5%5%3" << true << qint64(-1);
        QTest::newRow("relayed, more in the same read") << "DEL[2]CRC=FFFFFFFF;;OK[ADD];"
                                                        << "2" << true << qint64(0xFFFFFFFF);
        QTest::newRow("an older sender") << "DEL[2];"
                                         << "2" << false << qint64(0);
        QTest::newRow("not a CRC") << "DEL[2]CRC=12G4;"
                                   << "2" << false << qint64(0);
        // The CRC= after the ; belongs to the next message, so this message names no place.
        QTest::newRow("the next message's, not this one's") << "DEL[2];CRC=0A1B2C3D;"
                                                            << "2" << false << qint64(0);
    }

    void placeText()
    {
        QFETCH(QString, received);
        QFETCH(QString, argument);
        QFETCH(bool, named);
        QFETCH(qint64, crc);
        const TNetMessage message = SplitNetMessage(received);
        QCOMPARE(message.argument, argument);
        const std::optional<TNetPlace> place = ParseNetPlace(message.tail);
        QCOMPARE(place.has_value(), named);
        if (!named)
            return;
        QCOMPARE(place->crc.has_value(), crc >= 0);
        if (crc >= 0)
            QCOMPARE(*place->crc, quint32(crc));
        // NetPlaceText gives back exactly the received text, so writing and parsing agree.
        QVERIFY(received.contains(NetPlaceText(*place) + ";"));
    }

    // A deletion, edit or insertion that names the QSO it was made on changes this log only when
    // that QSO stands at the position here; otherwise nothing changes and no answer goes.
    void positionalChanges_data()
    {
        QTest::addColumn<QString>("command"); // with its argument, without the place
        QTest::addColumn<int>("placeOf");     // the position whose QSO is named; 0: "NONE"
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("log");
        const QStringList three{"DL1ABC", "UA9AA", "K1AR"};
        const QString ua1 = "2024-11-23 10:09:00%14025%CW%UA1AA%599 16%599 16%3";
        QTest::newRow("DEL, the same QSO")
            << "DEL[2]" << 2 << "OK[DEL]" << QStringList{"DL1ABC", "K1AR"};
        QTest::newRow("DEL, another QSO there") << "DEL[2]" << 1 << "!" << three;
        QTest::newRow("DEL past the end") << "DEL[4]" << 3 << "!" << three;
        QTest::newRow("EDIT, the same QSO") << "EDIT[3%0%" + ua1 + "]" << 3 << "OK[EDIT]"
                                            << QStringList{"DL1ABC", "UA9AA", "UA1AA"};
        QTest::newRow("EDIT, another QSO there") << "EDIT[3%0%" + ua1 + "]" << 2 << "!" << three;
        QTest::newRow("INS before the same QSO") << "INS[2%0%" + ua1 + "]" << 2 << "OK[INS]"
                                                 << QStringList{"DL1ABC", "UA1AA", "UA9AA", "K1AR"};
        QTest::newRow("INS before another QSO") << "INS[2%0%" + ua1 + "]" << 3 << "!" << three;
        QTest::newRow("INS at the end")
            << "INS[4%0%" + ua1 + "]" << 0 << "OK[INS]" << three + QStringList{"UA1AA"};
        QTest::newRow("INS at the end of a longer log")
            << "INS[3%0%" + ua1 + "]" << 0 << "!" << three;
    }

    // Client 5 sends each change with the CRC of the QSO at placeOf, or with none for 0.
    void positionalChanges()
    {
        QFETCH(QString, command);
        QFETCH(int, placeOf);
        QFETCH(QString, answer);
        QFETCH(QStringList, log);
        TNetSync sync;
        TNetHandler handler(Book(), sync);
        QSignalSpy misplaced(&handler, &TNetHandler::Misplaced);
        QSignalSpy problem(&handler, &TNetHandler::Problem);
        TNetPlace place;
        if (placeOf > 0)
            place.crc = quint32(Book().Qso(placeOf).CRC32);
        const QString tail = NetPlaceText(place) + ";";
        // OK[DEL] and OK[EDIT] carry the place back in their answer; OK[INS] and "!" carry nothing
        // after them.
        const QString expected = answer == "OK[INS]" || answer == "!" ? answer : answer + tail;
        // A mismatch is not a Problem: the log stays as it was and Misplaced is emitted once, with
        // the command name first and the client id third.
        QCOMPARE(handler.HandleNetMessage(command + tail, 5), expected);
        QCOMPARE(Calls(Book()), log);
        QCOMPARE(problem.size(), 0);
        QCOMPARE(misplaced.size(), int(answer == "!"));
        if (answer == "!") {
            QCOMPARE(misplaced[0][0].toString(), command.left(command.indexOf('[')));
            QCOMPARE(misplaced[0][2].value<quint64>(), quint64(5));
        }
        QCOMPARE(Book().Checksum(), m_station.s.log->LogChecksum());
    }

    // The text carries no score, so SCORE and MULTI come from this station's CQ WW rules applied
    // to the received exchange, and the CRC is worked out over the stored QSO.
    void aReceivedQsoIsScoredHere()
    {
        TNetSync sync;
        TNetHandler handler(Book(), sync);
        handler.HandleNetMessage(
            "ADD[65535%0%2024-11-23 10:09:00%14025%CW%JA1AA%599 16%599 25%3];");
        const TQso stored = Book().Qso(4);
        QCOMPARE(stored.CALS, QStringLiteral("JA1AA"));
        QVERIFY(stored.SCORE > 0);
        QVERIFY(stored.MULTI > 0); // a new zone and country
        QCOMPARE(quint32(stored.CRC32), QsoCrc32(stored));
    }

    // A single mismatch is still answered OK; ERRCRC comes from the second mismatch in a row
    // onward.
    void heartbeat()
    {
        TNetSync sync;
        TNetHandler handler(Book(), sync);
        const QString own = "EHLO[" + handler.ChecksumText() + "];";
        QCOMPARE(handler.HandleNetMessage(own), QStringLiteral("*OK[EHLO]"));
        QCOMPARE(handler.HandleNetMessage("EHLO[00000000];"), QStringLiteral("*OK[EHLO]"));
        QCOMPARE(handler.HandleNetMessage("EHLO[00000000];"), QStringLiteral("*ERRCRC[EHLO]"));
        QCOMPARE(handler.HandleNetMessage("EHLO[00000000];"), QStringLiteral("*ERRCRC[EHLO]"));
        // Agreeing again starts the count again.
        QCOMPARE(handler.HandleNetMessage(own), QStringLiteral("*OK[EHLO]"));
        QCOMPARE(handler.HandleNetMessage("EHLO[00000000];"), QStringLiteral("*OK[EHLO]"));
        QCOMPARE(handler.MismatchCount(), 1);
    }

    // Each client's heartbeats count on their own: another client that agrees in between must
    // not keep one that differs from ever being told.
    void heartbeatPerClient()
    {
        // Client 1 differs twice with client 2 agreeing in between; client 1 still gets ERRCRC on
        // its second mismatch, and only its own count grows.
        TNetSync sync;
        TNetHandler handler(Book(), sync);
        const QString own = "EHLO[" + handler.ChecksumText() + "];";
        QCOMPARE(handler.HandleNetMessage("EHLO[00000000];", 1), QStringLiteral("*OK[EHLO]"));
        QCOMPARE(handler.HandleNetMessage(own, 2), QStringLiteral("*OK[EHLO]"));
        QCOMPARE(handler.HandleNetMessage("EHLO[00000000];", 1), QStringLiteral("*ERRCRC[EHLO]"));
        QCOMPARE(handler.HandleNetMessage(own, 2), QStringLiteral("*OK[EHLO]"));
        QCOMPARE(handler.MismatchCount(1), 2);
        QCOMPARE(handler.MismatchCount(2), 0);
    }

    // While a log is received, the edits of other stations wait (the log is about to be
    // replaced), their new QSOs are taken (they are kept when it is), and the received QSOs go
    // aside.
    void whileReceivingALog()
    {
        // The reception starts from Idle with peer 0, and no offer is needed first.
        TNetSync sync;
        TNetHandler handler(Book(), sync);
        QVERIFY(sync.StartReception(0));
        // DEL, ERRCRC, INS and EDIT all get an empty answer during the reception, and the log
        // keeps its three QSOs.
        for (const QString &m :
             QStringList{"DEL[1];", "ERRCRC[EHLO];", "INS[1%0%2024-11-23 10:09:00%1%CW%A%5%5%3];",
                         "EDIT[1%0%2024-11-23 10:09:00%1%CW%A%5%5%3];"})
            QCOMPARE(handler.HandleNetMessage(m), QString());
        QCOMPARE(Book().Count(), 3);
        QCOMPARE(handler.HandleNetMessage("ADD[65535%0%2024-11-23 10:09:00%14025%CW%UA1AA%5%5%3];"),
                 QStringLiteral("#OK[ADD];"));
        QCOMPARE(Book().Count(), 4);
        // Position 9 is past the end of the four QSOs, so the answer is NIL even while a reception
        // runs.
        QCOMPARE(handler.HandleNetMessage("GETQSO[9];"), QStringLiteral("*QSO[NIL]"));
        // The spy starts here, so it counts only the QSO message.
        QSignalSpy received(&handler, &TNetHandler::QsoReceived);
        QCOMPARE(handler.HandleNetMessage("QSO[4%0%2024-11-23 10:09:00%14025%CW%UA1BB%5%5%3];"),
                 QStringLiteral("!"));
        QCOMPARE(Book().Count(), 4);
        QCOMPARE(received.size(), 1);
        // The signal carries the received guid and QSO as sent, while the book still holds four
        // QSOs.
        const TNetQso qso = received[0][0].value<TNetQso>();
        QCOMPARE(qso.guid, 4);
        QCOMPARE(qso.qso.CALS, QStringLiteral("UA1BB"));
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestNetProtocol)
#include "tst_netprotocol.moc"
