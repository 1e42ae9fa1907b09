/*
 * Checks the QSO editor, which inserts a QSO at a log position, edits a stored one and deletes one
 * after asking, against the CQ-WW-CW golden log of 13 QSOs that init reloads before every test.
 * Each test builds a TQsoEditor over the station's log book, contest holder and scripted prompts,
 * and calls BeginInsert or BeginEdit before Save. It then reads the result back from the log store
 * and from the TLogChange values the book sends with LogChanged.
 */
#include "ContestStation.h"
#include "LogStore.h"
#include "QsoEditor.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// What the editor's boxes hold for the buffer, with the texts given.
TQsoEditInput Typed(const TQsoEditor &editor, const QString &call, const QString &rxnr)
{
    // The date, time, frequency, sent number and note come from the buffer, so Save changes only
    // the call and the received exchange unless a test overwrites a field of the returned input;
    // the frequency goes back into its box as text through QString::number.
    const TQso &b = editor.Buffer();
    return {editor.BufferDate(),
            editor.BufferTime(),
            QString::number(b.FREQ),
            call,
            b.TXNR,
            rxnr,
            b.NOTE};
}

// A QSO as typed into the entry window, exchange without blank.
TQso Fresh(const QString &call, int khz, const QString &rxnr)
{
    // Only the fields the entry window fills are set; scores, CRC and operator stay default, so a
    // test reads the MULTI that logging the QSO computes.
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 1, 0, 0);
    q.FREQ = khz;
    q.MODE = 1;
    q.CALS = call;
    q.TXNR = "599/16";
    q.RXNR = rxnr;
    return q;
}

} // namespace

class TestQsoEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;

    TLogStore &Log() { return *m_station->s.log; }

private slots:
    void initTestCase() { m_station = std::make_unique<TContestStation>(); }

    // CQ-WW-CW: 13 QSOs, hand-worked in the golden log.
    void init()
    {
        // The golden log is loaded afresh for every test, so the inserts, edits and deletes of one
        // test never reach the next; the shown prompts are cleared too, since tests compare the
        // whole list of texts.
        QCOMPARE(m_station->LogGolden("cq-ww-cw.golden").size(), 13);
        m_station->s.prompts.shown.clear();
    }

    void insertStartsFromTheQsoAtThePosition()
    {
        TQsoEditor editor(m_station->book, m_station->holder, m_station->s.prompts);
        QSignalSpy sent(&m_station->book, &TLogBook::LogChanged);
        const TQso fifth = Log().SelectQso(5);
        // BeginInsert takes only the date, time, frequency and mode of the QSO now at position 5,
        // and the rest of the buffer stays a default TQso; Guid is the position the new QSO will
        // take, and the fifth golden QSO was worked at 00:04 on 2024-11-23.
        editor.BeginInsert(5);
        QVERIFY(editor.InsertMode());
        QCOMPARE(editor.Guid(), 5);
        TQso expected;
        expected.DT = fifth.DT;
        expected.FREQ = fifth.FREQ;
        expected.MODE = fifth.MODE;
        QCOMPARE(editor.Buffer(), expected);
        QCOMPARE(editor.BufferDate(), QDate(2024, 11, 23));
        QCOMPARE(editor.BufferTime(), QTime(0, 4, 0));

        // The blanks around the call are trimmed on save, as the stored call SP9XYZ shows.
        QVERIFY(editor.Save(Typed(editor, " SP9XYZ ", "599 15")));
        QCOMPARE(Log().QsoCount(), 14);
        const TQso inserted = Log().SelectQso(5);
        QCOMPARE(inserted.CALS, QStringLiteral("SP9XYZ"));
        QCOMPARE(inserted.DT, fifth.DT);
        QCOMPARE(inserted.FREQ, fifth.FREQ);
        // Scored where it stands: zone 15 and SP are new on 20 m before OK1ABC and SP5ABC, which
        // now bring one multiplier less each.
        QCOMPARE(inserted.SCORE, quint16(1));
        QCOMPARE(inserted.MULTI, quint16(2));
        // The old fifth QSO now stands at 6, pushed down by the insert.
        QCOMPARE(Log().SelectQso(6).CALS, fifth.CALS);
        QCOMPARE(Log().SelectQso(6).MULTI, quint16(1));
        QCOMPARE(Log().SelectQso(7).MULTI, quint16(0));
        // One change, which the team (when there is one) hears of from the log book.
        QCOMPARE(sent.size(), 1);
        // LogChanged carries a TLogChange in a QVariant; for an insert its guid is the position
        // the QSO took.
        QCOMPARE(sent[0][0].value<TLogChange>().kind, TLogChange::Kind::Inserted);
        QCOMPARE(sent[0][0].value<TLogChange>().guid, 5);
        // An insert that Save accepts asks the operator nothing.
        QVERIFY(m_station->s.prompts.shown.isEmpty());
    }

    void aQsoTheLogWouldRefuseIsNotConfirmed_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("told");
        const QString noCall = QStringLiteral("В связи нет позывного.");
        const QString noDate = QStringLiteral("В связи нет даты и времени.");
        QTest::newRow("edit, empty call") << false << "" << QDate(2024, 11, 23) << noCall;
        QTest::newRow("edit, blank call") << false << "  " << QDate(2024, 11, 23) << noCall;
        // The row named day 0 gives 1899-12-30 as the date, and Save refuses it with the same text
        // as a missing date.
        QTest::newRow("edit, day 0") << false << "RA3AB" << QDate(1899, 12, 30) << noDate;
        QTest::newRow("insert, empty call") << true << "" << QDate(2024, 11, 23) << noCall;
        QTest::newRow("insert, no date") << true << "DL1ABC" << QDate() << noDate;
    }
    void aQsoTheLogWouldRefuseIsNotConfirmed()
    {
        QFETCH(bool, insert);
        QFETCH(QString, call);
        QFETCH(QDate, date);
        QFETCH(QString, told);
        TQsoEditor editor(m_station->book, m_station->holder, m_station->s.prompts);
        if (insert)
            editor.BeginInsert(2);
        else
            QVERIFY(editor.BeginEdit(2));
        TQsoEditInput input = Typed(editor, call, "599 16");
        input.date = date;
        const quint32 checksum = Log().LogChecksum();
        // A refused Save returns false after showing exactly one prompt and leaves the store as it
        // was: the count, the whole-log checksum and the QSO at position 2 are all unchanged.
        QVERIFY(!editor.Save(input));
        QCOMPARE(m_station->s.prompts.Texts(), QStringList{told});
        QCOMPARE(Log().QsoCount(), 13);
        QCOMPARE(Log().LogChecksum(), checksum);
        QCOMPARE(Log().SelectQso(2).CALS, QStringLiteral("RA3AB"));
    }

    void editScoresAgainInPlace()
    {
        TQsoEditor editor(m_station->book, m_station->holder, m_station->s.prompts);
        // The golden log holds 13 QSOs, so position 14 has nothing to edit and BeginEdit returns
        // false.
        QVERIFY(!editor.BeginEdit(14)); // no QSO there
        QVERIFY(editor.BeginEdit(3));
        QVERIFY(!editor.InsertMode());
        const TQso before = Log().SelectQso(3);
        // Unlike an insert, editing starts from the whole stored QSO, scores and CRC included.
        QCOMPARE(editor.Buffer(), before);
        TQsoEditInput input = Typed(editor, "UA9CDC", "599 18");
        input.time = QTime(0, 2, 30);
        input.note = "zone corrected";
        QVERIFY(editor.Save(input));
        const TQso after = Log().SelectQso(3);
        QCOMPARE(after.RXNR, QStringLiteral("599 18"));
        QCOMPARE(after.NOTE, QStringLiteral("zone corrected"));
        // The stored time joins the buffer's date with the typed 00:02:30.
        QCOMPARE(after.DT, EncodeDateTime(2024, 11, 23, 0, 2, 30));
        // Scores and operator are kept as they were, while the CRC32 is computed again for the
        // changed fields.
        QCOMPARE(after.SCORE, before.SCORE);
        QCOMPARE(after.MULTI, before.MULTI);
        QCOMPARE(after.OPERATOR, before.OPERATOR);
        QVERIFY(after.CRC32 != before.CRC32);
        QCOMPARE(Log().QsoCount(), 13);
    }

    void bandArrowsAndFrequencyBox()
    {
        TQsoEditor editor(m_station->book, m_station->holder, m_station->s.prompts);
        QVERIFY(editor.BeginEdit(8)); // 7010 kHz
        // SetBand(3) puts the buffer on 14050 kHz and SetMode(0) on mode 0; both change the buffer
        // at once, before any Save.
        editor.SetBand(3);
        QCOMPARE(editor.Buffer().FREQ, 14050);
        editor.SetMode(0);
        QCOMPARE(editor.Buffer().MODE, quint8(0));
        TQsoEditInput input = Typed(editor, "DL1ABC", "599 14");
        // An empty frequency box keeps the frequency the band arrows set.
        input.frequency = "";
        QVERIFY(editor.Save(input));
        QCOMPARE(Log().SelectQso(8).FREQ, 14050);
        QCOMPARE(Log().SelectQso(8).MODE, quint8(0));
        // A frequency typed into the box is taken.
        QVERIFY(editor.BeginEdit(8));
        input = Typed(editor, "DL1ABC", "599 14");
        input.frequency = "14025";
        QVERIFY(editor.Save(input));
        QCOMPARE(Log().SelectQso(8).FREQ, 14025);
    }

    void deleteAsksAndGivesTheMultipliersBack()
    {
        TQsoEditor editor(m_station->book, m_station->holder, m_station->s.prompts);
        QSignalSpy sent(&m_station->book, &TLogBook::LogChanged);
        TScriptedPrompts &prompts = m_station->s.prompts;

        // Cancel changes nothing.
        prompts.confirmAnswers = {false};
        // With Cancel scripted, DeleteQso returns false after one question naming the call, with
        // Cancel as its default, and neither the log nor the book's signals change.
        QVERIFY(!editor.DeleteQso(13));
        QCOMPARE(prompts.Texts(), QStringList{"Удалить ZS6ABC"});
        QVERIFY(prompts.shown[0].cancelByDefault);
        QCOMPARE(Log().QsoCount(), 13);
        QCOMPARE(sent.size(), 0);

        // ZS6ABC brought zone 38 and ZS on 10 m; deleted, they count again.
        prompts.confirmAnswers = {true};
        QVERIFY(editor.DeleteQso(13));
        QCOMPARE(Log().QsoCount(), 12);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().value<TLogChange>().kind, TLogChange::Kind::Deleted);
        QCOMPARE(sent.first().first().value<TLogChange>().guid, 13);
        // ZS1XYZ on 28020 kHz with zone 38 then earns the two multipliers ZS6ABC held: MULTI 2.
        QCOMPARE(m_station->Log(Fresh("ZS1XYZ", 28020, "59938")).MULTI, quint16(2));

        // The repeat of DL1ABC on 20 m (line 7) brought nothing: its deletion takes nothing away.
        prompts.confirmAnswers = {true};
        QVERIFY(editor.DeleteQso(7));
        QCOMPARE(sent.last().first().value<TLogChange>().kind, TLogChange::Kind::Deleted);
        QCOMPARE(sent.last().first().value<TLogChange>().guid, 7);
        QCOMPARE(m_station->Log(Fresh("DL2XYZ", 14030, "59914")).MULTI, quint16(0));

        // Nothing at the position: no question.
        prompts.shown.clear();
        // Position 40 holds no QSO, so DeleteQso returns false before asking anything.
        QVERIFY(!editor.DeleteQso(40));
        QVERIFY(prompts.shown.isEmpty());
    }

    void theTeamHearsOfInsertionsAndEdits()
    {
        // NetworkMode 1 makes the station work in a team; an empty report means the contest
        // loaded.
        QVERIFY(m_station->Load("cq.xml", "CQ-WW-CW", {{"NetworkMode", "1"}}).isEmpty());
        TQsoEditor editor(m_station->book, m_station->holder, m_station->s.prompts);
        // The team hears of the editor's changes from the log book, once each (the network turns
        // them into INS and EDIT).
        QSignalSpy sent(&m_station->book, &TLogBook::LogChanged);
        editor.BeginInsert(2);
        QVERIFY(editor.Save(Typed(editor, "OH2XYZ", "599 15")));
        // After the insert at 2, the golden UA9CDC moves from 3 to 4, which is why the edit opens
        // position 4.
        QVERIFY(editor.BeginEdit(4));
        QVERIFY(editor.Save(Typed(editor, "UA9CDC", "599 17")));
        QCOMPARE(sent.size(), 2);
        const TLogChange inserted = sent[0].first().value<TLogChange>();
        QCOMPARE(inserted.kind, TLogChange::Kind::Inserted);
        QCOMPARE(inserted.guid, 2);
        // The change carries in after the QSO as the store now holds it, scores included.
        QCOMPARE(inserted.after, Log().SelectQso(2));
        QCOMPARE(inserted.after.CALS, QStringLiteral("OH2XYZ"));
        const TLogChange edited = sent[1].first().value<TLogChange>();
        QCOMPARE(edited.kind, TLogChange::Kind::Replaced);
        QCOMPARE(edited.guid, 4);
        QCOMPARE(edited.after, Log().SelectQso(4));
        // The station is shared by the whole class, so NetworkMode goes back to 0 for anything
        // that runs later.
        QVERIFY(m_station->Load("cq.xml", "CQ-WW-CW", {{"NetworkMode", "0"}}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQsoEditor)
#include "tst_qsoeditor.moc"
