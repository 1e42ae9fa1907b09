#include "Adif.h"
#include "Cabrillo.h"
#include "ContestStation.h"
#include "Database.h"
#include "Errors.h"
#include "LogBook.h"
#include "LogStore.h"
#include "LogWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// Every QSO of the store in log order, as stored.
QList<TQso> StoredQsos(const TLogStore &log)
{
    QList<TQso> qsos;
    log.ForEachQso([&](int, const TQso &q) {
        qsos << q;
        return true;
    });
    return qsos;
}

// What a station shows of its log: the QSOs, the worked values and the checksum.
struct TLogState
{
    QList<TQso> qsos;
    QStringList worked;
    quint32 checksum = 0;

    bool operator==(const TLogState &) const = default;
};

TLogState StateOf(TContestStation &st)
{
    return {StoredQsos(*st.s.log), WorkedValues(st.Rules()), st.s.log->LogChecksum()};
}

// The log book agrees with its store and keeps the checksum the store would sum up.
void CheckBookMatchesStore(TContestStation &st)
{
    QCOMPARE(st.book.Qsos(), StoredQsos(*st.s.log));
    QCOMPARE(st.book.Checksum(), st.s.log->LogChecksum());
}

enum class TEdit { Insert, Replace, Delete };

// Points, multiplier and bonus of a QSO as "score multi bonus".
QString Points(const TQso &q)
{
    return QStringLiteral("%1 %2 %3").arg(q.SCORE).arg(q.MULTI).arg(q.BONUS);
}

// A QSO of the log again, minutes later, elsewhere and with another exchange when given.
TQso Again(const TQso &q, int minutes, int khz = 0, const QString &rxnr = {})
{
    TQso again = q;
    again.DT += minutes / 1440.0;
    if (khz != 0)
        again.FREQ = khz;
    if (!rxnr.isEmpty())
        again.RXNR = rxnr;
    return again;
}

TQso At(const QList<TQso> &typed, int guid, const TQso &fields)
{
    TQso q = fields;
    q.DT = typed[guid - 1].DT;
    return q;
}

// The first QSO that q repeats among those the contest counts at all, found by reading the whole
// log.
int RepeatByScan(const TLogBook &book, const TRules &rules, const TQso &q)
{
    for (int guid = 1; guid <= book.Count(); ++guid)
        if (rules.Refusal(book.Qso(guid)).isEmpty() && rules.Repeats(q, book.Qso(guid)))
            return guid;
    return 0;
}

// A QSO made of pieces of a golden log: the call and exchange of one QSO, the frequency and mode
// of another, near the time of a third, so that calls meet again on bands, modes and sub-rounds.
TQso RandomQso(QRandomGenerator &random, const QList<TQso> &typed)
{
    auto any = [&] { return typed[random.bounded(int(typed.size()))]; };
    TQso q = any();
    const TQso where = any();
    q.FREQ = where.FREQ;
    q.MODE = where.MODE;
    q.DT = WholeSeconds(any().DT + random.bounded(-40, 40) / 1440.0);
    return q;
}

} // namespace
Q_DECLARE_METATYPE(TEdit)

class TestLogBook : public QObject
{
    Q_OBJECT

    // A: the station whose log is changed; B: the same contest, its log built directly.
    std::unique_ptr<TContestStation> m_a;
    std::unique_ptr<TContestStation> m_b;

    // B's log as the entry window would build it from these QSOs as typed.
    TLogState BuiltDirectly(const TGoldenLog &golden, const QList<TQso> &typed)
    {
        m_b->book.Erase();
        if (!m_b->Load(golden.contestFile, golden.contestId, golden.config).isEmpty())
            qFatal("the contest does not load");
        for (const TQso &q : typed)
            m_b->Log(q);
        return StateOf(*m_b);
    }

private slots:
    void initTestCase()
    {
        m_a = std::make_unique<TContestStation>();
        m_b = std::make_unique<TContestStation>();
    }

    // Inserts, edits and deletes anywhere in the log: the QSOs after the change are scored again
    // as if the log had been typed in that way; undo gives back the log as it was, redo the
    // changed one.
    void changesEqualALogBuiltDirectly_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<TEdit>("edit");
        QTest::addColumn<int>("guid");
        QTest::addColumn<int>("source"); // the golden QSO whose call and exchange are used
        // CQ WW: multipliers per band, no bonus.
        QTest::newRow("ww: delete the first DL on 20m")
            << "cq-ww-cw.golden" << TEdit::Delete << 1 << 0;
        QTest::newRow("ww: delete the last") << "cq-ww-cw.golden" << TEdit::Delete << 13 << 0;
        QTest::newRow("ww: insert a W before K1ABC on 40m")
            << "cq-ww-cw.golden" << TEdit::Insert << 9 << 10;
        QTest::newRow("ww: insert at the first position")
            << "cq-ww-cw.golden" << TEdit::Insert << 1 << 6;
        QTest::newRow("ww: the first QSO becomes the repeat's call")
            << "cq-ww-cw.golden" << TEdit::Replace << 1 << 2;
        QTest::newRow("ww: the repeat becomes another country")
            << "cq-ww-cw.golden" << TEdit::Replace << 7 << 12;
        // IARU: multipliers and bonus items.
        QTest::newRow("iaru: delete the first") << "iaru-hf.golden" << TEdit::Delete << 1 << 0;
        QTest::newRow("iaru: insert in the middle") << "iaru-hf.golden" << TEdit::Insert << 6 << 2;
        QTest::newRow("iaru: edit in the middle") << "iaru-hf.golden" << TEdit::Replace << 4 << 9;
        // RDXC and the Russian Cup: oblasts, sub-rounds.
        QTest::newRow("rdxc: delete") << "rdxc.golden" << TEdit::Delete << 3 << 0;
        QTest::newRow("rdxc: edit") << "rdxc.golden" << TEdit::Replace << 2 << 6;
        QTest::newRow("cup: insert") << "cup-cw.golden" << TEdit::Insert << 4 << 1;
        QTest::newRow("cup: delete") << "cup-cw.golden" << TEdit::Delete << 2 << 0;
    }
    void changesEqualALogBuiltDirectly()
    {
        QFETCH(QString, golden);
        QFETCH(TEdit, edit);
        QFETCH(int, guid);
        QFETCH(int, source);
        const TGoldenLog log = ReadGoldenLog(golden);
        m_a->LogGolden(golden);
        const TLogState original = StateOf(*m_a);

        QList<TQso> typed = log.qsos;
        TQso changed;
        if (edit != TEdit::Delete)
            changed = At(typed, guid, typed[source]);
        // What the operator types in the editor goes in as typed; the entry window would have
        // normalised the exchange first, so both logs get the same text.
        TQso entered = changed;
        entered.RXNR = m_a->Rules().FormatRxNr(changed);
        switch (edit) {
        case TEdit::Insert:
            typed.insert(guid - 1, changed);
            m_a->book.Insert(guid, entered);
            break;
        case TEdit::Replace:
            typed[guid - 1] = changed;
            m_a->book.Replace(guid, entered);
            break;
        case TEdit::Delete:
            typed.removeAt(guid - 1);
            m_a->book.Delete(guid);
            break;
        }
        const TLogState direct = BuiltDirectly(log, typed);
        QCOMPARE(StateOf(*m_a), direct);
        CheckBookMatchesStore(*m_a);

        QCOMPARE(m_a->book.Undo(), QString());
        QCOMPARE(StateOf(*m_a), original);
        CheckBookMatchesStore(*m_a);
        QCOMPARE(m_a->book.Redo(), QString());
        QCOMPARE(StateOf(*m_a), direct);
        CheckBookMatchesStore(*m_a);
    }

    void changesAreToldWithTheQsosAndTheRescoredPositions()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        QSignalSpy told(&m_a->book, &TLogBook::LogChanged);
        const TQso first = m_a->book.Qso(1);
        m_a->book.Delete(1);
        QCOMPARE(told.size(), 1);
        const TLogChange change = told.first().first().value<TLogChange>();
        QCOMPARE(change.kind, TLogChange::Kind::Deleted);
        QCOMPARE(change.guid, 1);
        QCOMPARE(change.before, first);
        // Only the repeat of DL1ABC on 20 m (now at 6) earns something new: it is no repeat
        // any more and counts as the first DL1ABC did.
        QCOMPARE(change.rescored, QList<int>{6});
        QVERIFY(!m_a->book.IsRepeat(6));
        QCOMPARE(Points(m_a->book.Qso(6)), QStringLiteral("1 2 0"));
        CheckBookMatchesStore(*m_a);
    }

    // A repeat stays in the log with no points, multiplier or bonus, and the worked values are
    // as if it were not there: the next QSO with what it carried still brings it.
    void aRepeatCountsNothingAndLeavesTheWorkedValues()
    {
        m_a->LogGolden("cq-ww-cw.golden"); // DL1ABC on 20 m at 1 (zone 14, DL), its repeat at 7
        QVERIFY(m_a->book.IsRepeat(7));
        QCOMPARE(Points(m_a->book.Qso(7)), QStringLiteral("0 0 0"));
        QCOMPARE(m_a->book.Repeats(), QList<TQso>{m_a->book.Qso(7)});
        const QStringList worked = WorkedValues(m_a->Rules());

        // Again on 20 m with zone 33 copied: scored, it would bring that zone.
        const TQso dl = m_a->book.Qso(1);
        QCOMPARE(Points(m_a->Log(Again(dl, 60, 14030, "599 33"))), QStringLiteral("0 0 0"));
        QVERIFY(m_a->book.IsRepeat(14));
        QCOMPARE(WorkedValues(m_a->Rules()), worked);
        TQso morocco = Again(dl, 61, 14032, "599 33");
        morocco.CALS = "CN8ABC";
        QCOMPARE(Points(m_a->Log(morocco)), QStringLiteral("3 2 0"));

        // On another band the same station is a new QSO.
        QCOMPARE(Points(m_a->Log(Again(dl, 62, 21030))), QStringLiteral("1 2 0"));
        QVERIFY(!m_a->book.IsRepeat(16));
        CheckBookMatchesStore(*m_a);
        QCOMPARE(m_a->book.Repeats().size(), 2);
    }

    // The same rule on every road: another station's QSOs, the editor, an import.
    void repeatsOnEveryRoadIntoTheLog()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        const TQso dl = m_a->book.Qso(1);
        QSignalSpy told(&m_a->book, &TLogBook::LogChanged);
        // Another station logs DL1ABC on 20 m again.
        QCOMPARE(Points(m_a->book.AppendRemote(Again(dl, 60))), QStringLiteral("0 0 0"));
        QVERIFY(told.last().first().value<TLogChange>().repeat);
        // Another station inserts one before the first: that one counts, the first repeats it.
        m_a->book.ApplyRemote(TLogChange::Kind::Inserted, 1, Again(dl, -1));
        QCOMPARE(Points(m_a->book.Qso(1)), QStringLiteral("1 2 0"));
        QVERIFY(m_a->book.IsRepeat(2));
        QCOMPARE(Points(m_a->book.Qso(2)), QStringLiteral("0 0 0"));
        QVERIFY(told.last().first().value<TLogChange>().rescored.contains(2));
        m_a->book.ApplyRemote(TLogChange::Kind::Deleted, 1, {});
        QVERIFY(!m_a->book.IsRepeat(1));
        QCOMPARE(Points(m_a->book.Qso(1)), QStringLiteral("1 2 0"));
        CheckBookMatchesStore(*m_a);

        // The editor makes SP5ABC (6) into DL1ABC: a repeat; made SP5ABC again, it counts.
        TQso sp = m_a->book.Qso(6);
        TQso edited = sp;
        edited.CALS = "DL1ABC";
        m_a->book.Replace(6, edited);
        QVERIFY(m_a->book.IsRepeat(6));
        QCOMPARE(Points(m_a->book.Qso(6)), QStringLiteral("0 0 0"));
        QVERIFY(told.last().first().value<TLogChange>().repeat);
        m_a->book.Replace(6, sp);
        QCOMPARE(Points(m_a->book.Qso(6)), QStringLiteral("1 1 0"));

        // An imported file with DL1ABC twice on 15 m: the later one is the repeat.
        m_a->book.Merge({Again(dl, 120, 21020), Again(dl, 121, 21022)});
        const int last = m_a->book.Count();
        QVERIFY(!m_a->book.IsRepeat(last - 1));
        QVERIFY(m_a->book.IsRepeat(last));
        QCOMPARE(Points(m_a->book.Qso(last)), QStringLiteral("0 0 0"));
        // The whole log replaced by a file: the same.
        m_a->book.ReplaceAll(m_a->book.Qsos());
        QVERIFY(m_a->book.IsRepeat(last));
        QCOMPARE(m_a->book.Repeats().size(), 3);
        CheckBookMatchesStore(*m_a);
    }

    // However an exchange reaches the log (another station, a file, the editor), it is stored
    // and scored as the entry window would have normalised it.
    void theExchangeIsNormalisedOnEveryRoad()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        const TQso ja = m_a->book.Qso(4); // JA1XYZ on 20 m, zone 25
        const TQso fromPeer = m_a->book.AppendRemote(Again(ja, 60, 21030, "599  25"));
        QCOMPARE(fromPeer.RXNR, QStringLiteral("599 25"));
        QCOMPARE(Points(fromPeer), QStringLiteral("3 2 0")); // zone 25 and JA new on 15 m
        m_a->book.Merge({Again(ja, 61, 28030, "59925")});
        const TQso fromFile = m_a->book.Qso(m_a->book.Count());
        QCOMPARE(fromFile.RXNR, QStringLiteral("599 25"));
        QCOMPARE(Points(fromFile), QStringLiteral("3 2 0"));
        TQso py = m_a->book.Qso(12);
        QCOMPARE(py.RXNR, QStringLiteral("599 11"));
        py.RXNR = "599 / 11";
        m_a->book.Replace(12, py);
        QCOMPARE(m_a->book.Qso(12).RXNR, QStringLiteral("599 11"));
        QCOMPARE(Points(m_a->book.Qso(12)), QStringLiteral("3 2 0"));
        CheckBookMatchesStore(*m_a);
    }

    // Committees want the repeats in the reports, unmarked: both files keep every QSO.
    void reportsKeepTheRepeats()
    {
        m_a->LogGolden("cq-ww-cw.golden"); // DL1ABC twice on 20 m
        QVERIFY(m_a->book.IsRepeat(7));
        const QString adif = m_a->s.folders.programFolder + "repeats.adi";
        const QString cabrillo = m_a->s.folders.programFolder + "repeats.log";
        ExportAdif(*m_a->s.log, adif, "1.2.3.4");
        WriteCabrillo(*m_a->s.log, cabrillo, "1.2.3.4", "RA3DX", TCabrilloHeader{}, 0);
        QCOMPARE(ReadAdifFile(adif).records.size(), 13);
        QFile file(cabrillo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QCOMPARE(
            text.count(QRegularExpression("^QSO: .*DL1ABC", QRegularExpression::MultilineOption)),
            3); // twice on 20 m, once on 40 m
        QCOMPARE(text.count(QRegularExpression("^QSO: ", QRegularExpression::MultilineOption)), 13);
    }

    // Sub-rounds: the same station may be worked again in the next one.
    void aRepeatInASubRoundAndNotInTheNext()
    {
        m_a->LogGolden("cup-cw.golden"); // RA3AB on 80 m: 1 and 4 in tour 1, 8 in tour 2
        QCOMPARE(m_a->book.Qso(4).CALS, QStringLiteral("RA3AB"));
        QVERIFY(m_a->book.IsRepeat(4));
        QVERIFY(!m_a->book.IsRepeat(8));
        QCOMPARE(m_a->book.Qso(8).SCORE, quint16(35));
        // The first QSO deleted: the second of tour 1 counts now.
        m_a->book.Delete(1);
        QVERIFY(!m_a->book.IsRepeat(3));
        QCOMPARE(m_a->book.Qso(3).SCORE, quint16(35));
        QVERIFY(!m_a->book.IsRepeat(7));
        CheckBookMatchesStore(*m_a);
    }

    // Whoever hears of a change finds it committed: a second connection to the file sees it.
    void changesAreToldAfterTheCommit()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "observer");
        other.setDatabaseName(m_a->s.database->FileName());
        QVERIFY(other.open());
        QStringList seen;
        const auto connection =
            connect(&m_a->book, &TLogBook::LogChanged, this, [&](const TLogChange &) {
                QSqlQuery count(other);
                QVERIFY(count.exec("SELECT COUNT(*), (SELECT CONFVALUE FROM CONFIG WHERE "
                                   "UPPER(CONFNAME)='MARKER') FROM LOG"));
                QVERIFY(count.next());
                seen << count.value(0).toString() + ':' + count.value(1).toString();
            });
        m_a->s.config->ConfigSet("Marker", "before");
        m_a->book.Delete(2);
        m_a->book.Append(m_a->book.Qso(3));
        // The settings that go with a cleared log are committed with it.
        m_a->book.Erase([&] { m_a->s.config->ConfigSet("Marker", "after"); });
        disconnect(connection);
        QCOMPARE(seen, (QStringList{"12:before", "13:before", "0:after"}));
        other.close();
        other = {};
        QSqlDatabase::removeDatabase("observer");
    }

    // A change the database refuses half-way goes back whole: the QSO and the points of the
    // QSOs after it.
    void aChangeTheStoreRefusesChangesNothing_data()
    {
        QTest::addColumn<TEdit>("edit");
        QTest::addColumn<QString>("trigger");
        const QString refuseInsert =
            "CREATE TRIGGER REFUSE BEFORE INSERT ON LOG WHEN NEW.CALS='BAD' BEGIN "
            "SELECT RAISE(ABORT,'refused'); END";
        // Deleting the first DL1ABC makes its repeat a multiplier: that rewrite is refused.
        const QString refusePoints =
            "CREATE TRIGGER REFUSE BEFORE UPDATE OF MULTI ON LOG WHEN OLD.CALS='DL1ABC' BEGIN "
            "SELECT RAISE(ABORT,'refused'); END";
        const QString refuseRewrite =
            "CREATE TRIGGER REFUSE BEFORE UPDATE OF CALS ON LOG WHEN NEW.CALS='BAD' BEGIN "
            "SELECT RAISE(ABORT,'refused'); END";
        QTest::newRow("insert") << TEdit::Insert << refuseInsert;
        QTest::newRow("replace") << TEdit::Replace << refuseRewrite;
        QTest::newRow("delete, later points") << TEdit::Delete << refusePoints;
    }
    void aChangeTheStoreRefusesChangesNothing()
    {
        QFETCH(TEdit, edit);
        QFETCH(QString, trigger);
        m_a->LogGolden("cq-ww-cw.golden");
        m_a->book.Delete(13);
        const TLogState before = StateOf(*m_a);
        const int undoSteps = m_a->book.UndoStack().count();
        m_a->s.database->Exec(trigger);
        TQso bad = m_a->book.Qso(1);
        bad.CALS = "BAD";
        if (edit == TEdit::Insert)
            QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.Insert(1, bad));
        else if (edit == TEdit::Replace)
            QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.Replace(1, bad));
        else
            QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.Delete(1));
        m_a->s.database->Exec("DROP TRIGGER REFUSE");
        QCOMPARE(StateOf(*m_a), before);
        CheckBookMatchesStore(*m_a);
        QCOMPARE(m_a->book.UndoStack().count(), undoSteps);
    }

    void changesTheLogCannotTakeAreRefusedBeforeTheStore()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        const TLogState before = StateOf(*m_a);
        TQso noCall = m_a->book.Qso(1);
        noCall.CALS.clear();
        QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.Replace(1, noCall));
        QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.Append(noCall));
        QVERIFY_THROWS_EXCEPTION(TKordvexError, m_a->book.Delete(14));
        QVERIFY_THROWS_EXCEPTION(TKordvexError, m_a->book.Insert(0, m_a->book.Qso(1)));
        QVERIFY_THROWS_EXCEPTION(TKordvexError, m_a->book.Insert(15, m_a->book.Qso(1)));
        QCOMPARE(StateOf(*m_a), before);
        QCOMPARE(m_a->book.UndoStack().count(), 0);
    }

    void undoStepsBackThroughTheOperatorsEdits()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        const QList<TQso> golden = ReadGoldenLog("cq-ww-cw.golden").qsos;
        const TLogState original = StateOf(*m_a);
        TQso edited = m_a->book.Qso(4);
        edited.NOTE = "checked";
        m_a->book.Replace(4, edited);
        m_a->book.Delete(1);
        m_a->book.Insert(2, golden[12]);
        // A QSO logged meanwhile at the end stays when the edits are undone.
        const TQso logged = m_a->Log(golden[11]);
        QCOMPARE(m_a->book.UndoStack().count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_a->book.Undo(), QString());
        QCOMPARE(m_a->book.Undo(), QString()); // nothing left: nothing happens
        QList<TQso> expected = original.qsos;
        TQso again = logged;
        again.MULTI = 0; // PY on 15 m was worked before
        expected << again;
        QCOMPARE(StoredQsos(*m_a->s.log), expected);
        CheckBookMatchesStore(*m_a);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_a->book.Redo(), QString());
        QCOMPARE(m_a->book.Qso(4).NOTE, QStringLiteral("checked"));
        QCOMPARE(m_a->book.Qso(2).CALS, golden[12].CALS);
        CheckBookMatchesStore(*m_a);
        // A cleared log cannot be undone, nor can what came before it.
        m_a->book.Erase();
        QVERIFY(!m_a->book.UndoStack().canUndo());
    }

    void importScoresWhatItStores()
    {
        const QList<TQso> stored = m_a->LogGolden("cq-ww-cw.golden");
        // The file keeps hours and minutes: a time with seconds could not come back the same.
        TQso first = m_a->book.Qso(1);
        first.DT = EncodeDateTime(2024, 11, 23, 0, 0, 0);
        m_a->book.Replace(1, first);
        const TLogState before = StateOf(*m_a);
        const QString file = m_a->s.folders.programFolder + "round.adi";
        ExportAdif(*m_a->s.log, file, "1.2.3.4");
        QList<TQso> records = ReadAdifFile(file).records;
        // Points in a file are what another program thought; they are worked out again.
        for (TQso &q : records) {
            q.SCORE = 99;
            q.MULTI = 0;
        }
        QSignalSpy told(&m_a->book, &TLogBook::LogChanged);
        m_a->book.ReplaceAll(records);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first().value<TLogChange>().kind, TLogChange::Kind::Reset);
        // The round trip gives the same log: times, calls and exchanges, points, the CRCs worked
        // out afresh, hence the same checksum.
        QCOMPARE(StateOf(*m_a), before);
        for (const TQso &q : StoredQsos(*m_a->s.log))
            QCOMPARE(q.CRC32, SignedCrc(QsoCrc32(q)));
        CheckBookMatchesStore(*m_a);
        QCOMPARE(stored.size(), m_a->book.Count());
    }

    void mergePutsQsosInTimeOrderAndScoresWhatFollows()
    {
        m_a->LogGolden("cq-ww-cw.golden"); // 2024-11-23 00:00:30 ... 00:30:00
        auto qso = [](const QString &call, int seconds, int khz, const QString &rxnr) {
            TQso q;
            q.DT = EncodeDateTime(2024, 11, 23) + seconds / 86400.0;
            q.FREQ = khz;
            q.MODE = 1;
            q.CALS = call;
            q.TXNR = "599/16";
            q.RXNR = rxnr;
            return q;
        };
        // Older than all, in file order; one at the time of a QSO of the log goes before it;
        // newer than all at the end.
        m_a->book.Merge({qso("F5OLD", -120, 14005, "599 14"), qso("UA3OLD", -60, 14006, "599 16"),
                         qso("EA5MID", 300, 7005, "599 14"), qso("ZS1NEW", 3600, 28020, "599 38")});
        QStringList calls;
        for (const TQso &q : m_a->book.Qsos())
            calls << q.CALS;
        QCOMPARE(calls, (QStringList{"F5OLD", "UA3OLD", "DL1ABC", "RA3AB", "UA9CDC", "JA1XYZ",
                                     "OK1ABC", "EA5MID", "SP5ABC", "DL1ABC", "DL1ABC", "K1ABC",
                                     "W1AW", "UA6AB", "PY2ABC", "ZS6ABC", "ZS1NEW"}));
        // F5OLD takes zone 14 on 20 m, UA3OLD zone 16 and UA; EA5MID zone 14 on 40 m; zone 38
        // and ZS are worked on 10 m.
        const int multi[] = {2, 2, 1, 0, 2, 2, 2, 2, 1, 0, 1, 2, 0, 2, 2, 2, 0};
        for (int n = 1; n <= 17; ++n)
            QCOMPARE(int(m_a->book.Qso(n).MULTI), multi[n - 1]);
        CheckBookMatchesStore(*m_a);
    }

    void mergeIsAllOrNothing()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        const TLogState before = StateOf(*m_a);
        m_a->s.database->Exec("CREATE TRIGGER REFUSE BEFORE INSERT ON LOG WHEN NEW.CALS='BAD' "
                              "BEGIN SELECT RAISE(ABORT,'refused'); END");
        TQso good = m_a->book.Qso(2);
        good.CALS = "UA3GOOD";
        TQso bad = m_a->book.Qso(5);
        bad.CALS = "BAD";
        QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.Merge({good, bad}));
        QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.ReplaceAll({good, bad}));
        QCOMPARE(StateOf(*m_a), before);
        m_a->s.database->Exec("DROP TRIGGER REFUSE");
        QCOMPARE(StateOf(*m_a), before);
        CheckBookMatchesStore(*m_a);
    }

    // After a restart the checksum is that of the log read, before any change: the entry window
    // shows it and the team compares it.
    void theChecksumIsSummedWhenTheLogIsRead()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        const quint32 stored = m_a->s.log->LogChecksum();
        QVERIFY(stored != 0);
        TLogBook restarted(*m_a->s.database, *m_a->s.log, m_a->holder);
        restarted.Load();
        QCOMPARE(restarted.Checksum(), stored);
        // Read again over a log changed behind its back: summed again, not carried over.
        m_a->s.log->DeleteQso(1);
        restarted.Load();
        QCOMPARE(restarted.Checksum(), m_a->s.log->LogChecksum());
    }

    // Random changes on every road (the operator's, another station's, a reload, an undo): after
    // each, the index answers the repeat and completion questions as a reading of the whole log
    // does, and the points, repeats and worked values are those of the same log scored whole.
    void randomChangesKeepTheIndexesTrue_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::newRow("cq ww: zones and countries per band") << "cq-ww-cw.golden";
        QTest::newRow("iaru: multipliers and bonus") << "iaru-hf.golden";
        QTest::newRow("russian cup: sub-rounds") << "cup-cw.golden";
        QTest::newRow("rdxc: oblasts") << "rdxc.golden";
        QTest::newRow("cq ww: another mode counts nothing") << "cq-ww-other-mode.golden";
    }
    void randomChangesKeepTheIndexesTrue()
    {
        QFETCH(QString, golden);
        const TGoldenLog log = ReadGoldenLog(golden);
        m_a->LogGolden(golden);
        QVERIFY(m_b->Load(log.contestFile, log.contestId, log.config).isEmpty());
        m_b->book.ReplaceAll(m_a->book.Qsos());
        TLogBook &book = m_a->book;
        QRandomGenerator random(2718);
        QStringList endings;
        for (const TQso &q : log.qsos)
            endings << q.CALS.right(2) << q.CALS.right(3).toLower() << q.CALS.right(4) << q.CALS;
        endings << "ZZ"
                << "Q";
        for (int step = 0; step < 80; ++step) {
            const TQso q = RandomQso(random, log.qsos);
            const int guid = 1 + (book.Count() > 0 ? random.bounded(book.Count()) : 0);
            QString done;
            switch (random.bounded(9)) {
            case 0:
                m_a->Log(q);
                done = "append";
                break;
            case 1:
                book.Insert(guid, q);
                done = "insert";
                break;
            case 2:
                book.Replace(guid, q);
                done = "replace";
                break;
            case 3:
                if (book.Count() > 1)
                    book.Delete(guid);
                done = "delete";
                break;
            case 4:
                book.ApplyRemote(TLogChange::Kind(random.bounded(1, 3)), guid, q);
                done = "remote";
                break;
            case 5:
                // Another station's QSO stored behind the book's back, then followed; scored
                // where it was logged, on a log like this one (B holds the same QSOs).
                m_a->s.log->InsertQso(LastGuid, m_b->book.Append(q));
                book.FollowStore(true);
                done = "followed";
                break;
            case 6:
                book.Load();
                done = "reloaded";
                break;
            case 7:
                book.Undo();
                done = "undone";
                break;
            default:
                book.AppendRemote(q);
                done = "remote append";
                break;
            }
            if (step == 40) {
                book.Erase();
                QCOMPARE(book.FindRepeat(log.qsos.first()), 0);
                QCOMPARE(book.CompleteCall(log.qsos.first().CALS), QString());
                for (int i = 0; i < 5; ++i)
                    m_a->Log(RandomQso(random, log.qsos));
            }
            const QByteArray where = QStringLiteral("step %1 (%2)").arg(step).arg(done).toUtf8();
            CheckBookMatchesStore(*m_a);
            for (int probe = 0; probe < 10; ++probe) {
                const TQso p = RandomQso(random, log.qsos);
                QVERIFY2(book.FindRepeat(p) == RepeatByScan(book, m_a->Rules(), p), where);
                QVERIFY2(m_a->Rules().FindRepeat(p) == book.FindRepeat(p), where);
            }
            for (const QString &ending : endings)
                QVERIFY2(book.CompleteCall(ending) == m_a->s.log->CompleteCall(ending), where);
            // The same QSOs scored whole, one after the other.
            m_b->book.ReplaceAll(book.Qsos());
            for (int g = 1; g <= book.Count(); ++g) {
                QVERIFY2(Points(book.Qso(g)) == Points(m_b->book.Qso(g)),
                         where + " QSO " + QByteArray::number(g));
                QVERIFY2(book.IsRepeat(g) == m_b->book.IsRepeat(g),
                         where + " QSO " + QByteArray::number(g));
            }
            QVERIFY2(WorkedValues(m_a->Rules()) == WorkedValues(m_b->Rules()), where);
        }
    }

    void newRulesRestoreTheWorkedValuesOfTheLog()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        const QStringList worked = WorkedValues(m_a->Rules());
        QVERIFY(m_a->Load("cq.xml", "CQ-WW-CW").isEmpty());
        QCOMPARE(WorkedValues(m_a->Rules()), worked);
    }

    // A log that cannot be read whole takes no change until it can: the book and the store would
    // otherwise go separate ways.
    void anUnreadableLogTakesNoChange()
    {
        m_a->LogGolden("cq-ww-cw.golden");
        const TQso q = m_a->book.Qso(1);
        m_a->s.database->Exec("ALTER TABLE LOG RENAME TO LOGAWAY");
        QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.Load());
        QVERIFY(!m_a->book.Loaded());
        QVERIFY_THROWS_EXCEPTION(TStoreError, m_a->book.Append(q));
        m_a->s.database->Exec("ALTER TABLE LOGAWAY RENAME TO LOG");
        m_a->book.Append(q);
        QVERIFY(m_a->book.Loaded());
        QCOMPARE(m_a->book.Count(), 14);
        CheckBookMatchesStore(*m_a);
    }

    // With the writer thread: a QSO is shown at once; when its write fails (the database may not
    // grow: a full disk) the log book reads the log back from the disk, which holds everything
    // before it, and gives the lost QSOs back in the order logged.
    void aFailedWriteGivesTheQsosBackAndTheLogAsOnTheDisk()
    {
        TContestStation st;
        QCOMPARE(st.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}),
                 QString());
        TLogWriter writer(st.s.database->FileName());
        st.s.log->SetWriter(&writer);
        QSignalSpy failed(&st.book, &TLogBook::WriteFailed);
        auto qso = [](int i) {
            TQso q = MakeQso(QStringLiteral("DL%1W").arg(i), i, "599 16", "599 14");
            q.NOTE = QString(200, QLatin1Char('n'));
            return q;
        };
        for (int i = 1; i <= 5; ++i)
            st.book.Append(qso(i));
        st.s.log->WaitForWriter();
        writer.Queue([](const QSqlDatabase &db) {
            QSqlQuery pages = ExecOn(db, QStringLiteral("PRAGMA page_count"));
            pages.next();
            ExecOn(db, QStringLiteral("PRAGMA max_page_count=%1").arg(pages.value(0).toInt()));
        });
        int logged = 5;
        while (failed.isEmpty() && logged < 1000) {
            st.book.Append(qso(++logged));
            QCOMPARE(st.book.Count(), logged); // shown at once
            if (logged % 20 == 0)
                failed.wait(100);
        }
        QVERIFY(failed.size() == 1 || failed.wait(10000));
        QVERIFY(failed[0][0].toString().contains(QStringLiteral("на диске нет места")));
        const QList<TQso> lost = failed[0][1].value<QList<TQso>>();
        QVERIFY(!lost.isEmpty());
        const int kept = st.book.Count();
        QVERIFY(kept >= 5);
        QCOMPARE(kept + lost.size(), logged);
        for (int k = 0; k < lost.size(); ++k)
            QCOMPARE(lost[k].CALS, qso(kept + k + 1).CALS);
        // The book is the disk's log again, its checksum with it.
        st.s.log->SetWriter(nullptr);
        CheckBookMatchesStore(st);
        QCOMPARE(st.book.Qso(kept).CALS, qso(kept).CALS);
    }
};

QTEST_GUILESS_MAIN(TestLogBook)
#include "tst_logbook.moc"
