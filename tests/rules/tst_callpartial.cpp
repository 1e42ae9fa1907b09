/*
 * Tests TCallPartial, which looks up calls from a call-list file merged with the log's own calls.
 * Partial returns calls that start with the typed text, then calls that contain it elsewhere.
 * NearMisses returns calls one edit away. Both cut their answer at a limit, and Texts marks log
 * calls with '*'. Data rows load the fixture, set the log's calls and then add more one by one.
 * The last test checks the real call list against SlowPartial and SlowNearMisses on random typed
 * texts.
 */
#include "CallPartial.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// A small call list with comments, blank lines, blanks around calls, lower case, a Windows line
// end and a call written twice.
const char *Fixture = "# calls for the partial check\n"
                      "\n"
                      "ua3abc\n"
                      "  UA3AAA  \r\n"
                      "   \n"
                      "RUA3AB\n"
                      "UA3ABC\n"
                      "4UA3X\n"
                      "# UA3ZZZ\n"
                      "DL1ABC\n"
                      "DL1AB\n"
                      "DL1ABD\n"
                      "DL1XBC\n"
                      "DL1ABCD\n"
                      "DL1BAC\n"
                      "K1AB\n"
                      "K1ABC\n"
                      "KK1A\n"
                      "W1A\n"
                      "W1AW";
// After comment and blank lines are dropped, and 'ua3abc' and 'UA3ABC' are merged, 15 distinct
// calls remain.
constexpr int FixtureCalls = 15;

// Larger than any answer, so no row is cut, and it still fits in int.
constexpr int NoLimit = 1 << 30;

// One text per call found, in order: the call, with a '*' when it is in the log.
QStringList Texts(const QList<TPartialCall> &calls)
{
    QStringList texts;
    for (const TPartialCall &c : calls)
        texts << c.call + (c.inLog ? "*" : "");
    return texts;
}

QStringList Calls(const char *text)
{
    return QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts);
}

// True when one substitution, insertion or deletion turns b into a; equal strings give false. The
// longer string goes first and i runs over the common start.
bool OneEditApart(const QString &a, const QString &b)
{
    if (a.size() < b.size())
        return OneEditApart(b, a);
    if (a.size() - b.size() > 1)
        return false;
    qsizetype i = 0;
    while (i < b.size() && a[i] == b[i])
        ++i;
    // For equal lengths, i must stop inside the string and the tails after i must match. DL1ABC
    // against DL1XBC stops at i=3 with tails 'BC' and 'BC', which is true. DL1BAC against DL1ABC
    // stops at 3 with 'AC' and 'BC', which is false.
    if (a.size() == b.size())
        return i < a.size() && a.mid(i + 1) == b.mid(i + 1);
    // For lengths one apart, a without character i must equal b. DL1ABCD against DL1ABC gives i=6
    // and two empty tails, which is true.
    return a.mid(i + 1) == b.mid(i);
}

// The partial check the slow way: every known call read in full. known: sorted and distinct.
QStringList SlowPartial(const QStringList &known, const QSet<QString> &log, const QString &typed,
                        int limit)
{
    const QString text = typed.toUpper();
    QStringList starting, containing;
    for (const QString &call : known) {
        // Texts under two characters find nothing; the check ends the loop at its first call.
        if (text.size() < 2)
            break;
        // A call goes into one group only, with starting taking precedence. Because known is
        // sorted, each group comes out sorted.
        if (call.startsWith(text))
            starting << call + (log.contains(call) ? "*" : "");
        else if (call.contains(text))
            containing << call + (log.contains(call) ? "*" : "");
    }
    // A limit of 0 gives an empty list, and a limit beyond the size keeps everything.
    return (starting + containing).mid(0, limit);
}

QStringList SlowNearMisses(const QStringList &known, const QSet<QString> &log, const QString &typed,
                           int limit)
{
    const QString text = typed.toUpper();
    QStringList found;
    // Near misses need at least three typed characters.
    if (text.size() >= 3)
        for (const QString &call : known)
            if (OneEditApart(call, text))
                found << call + (log.contains(call) ? "*" : "");
    return found.mid(0, limit);
}

} // namespace

// Each test builds its own TCallPartial; the only thing the tests share is the fixture file
// written in initTestCase.
class TestCallPartial : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fixture;

    // Shared by partial_data and nearMisses_data, so LoadRow can fetch log and added for both.
    void AddCaseColumns()
    {
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
    }

    // The fixture list with the row's log calls: first the whole log, then calls added one by
    // one.
    void LoadRow(TCallPartial &partial)
    {
        QFETCH(QStringList, log);
        QFETCH(QStringList, added);
        QVERIFY(partial.LoadCallList(m_fixture));
        // SetLogCalls comes first because it replaces the log's calls (see logCallsReplaced);
        // called after AddLogCall, it would drop the added ones.
        partial.SetLogCalls(log);
        for (const QString &call : added)
            partial.AddLogCall(call);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixture = m_dir.filePath("calls.scp");
        QFile file(m_fixture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The last call has no line end, so counting 15 also checks that a final unterminated line
        // is read.
        file.write(Fixture);
    }

    void loadsEachCallOnce()
    {
        TCallPartial partial;
        QVERIFY(partial.LoadCallList(m_fixture));
        // The two spellings of UA3ABC count once, and '  UA3AAA  \r\n' is read as UA3AAA with its
        // blanks and CR dropped.
        QCOMPARE(partial.ListCount(), FixtureCalls);
        QCOMPARE(Texts(partial.Partial("UA3ABC", NoLimit)), QStringList{"UA3ABC"});
        QCOMPARE(Texts(partial.Partial("UA3AAA", NoLimit)), QStringList{"UA3AAA"});
    }

    void partial_data()
    {
        AddCaseColumns();
        const QStringList none;
        // Starting calls in sorted order, then containing ones, also sorted: 4UA3X comes before
        // RUA3AB.
        QTest::newRow("starting first, then containing")
            << none << none << "UA3" << 10 << Calls("UA3AAA UA3ABC 4UA3X RUA3AB");
        QTest::newRow("lower case")
            << none << none << "ua3" << 10 << Calls("UA3AAA UA3ABC 4UA3X RUA3AB");
        QTest::newRow("limit within the containing")
            << none << none << "UA3" << 3 << Calls("UA3AAA UA3ABC 4UA3X");
        QTest::newRow("limit within the starting") << none << none << "UA3" << 1 << Calls("UA3AAA");
        QTest::newRow("limit 0") << none << none << "UA3" << 0 << none;
        // No call starts with AB, so every hit is a containing one, in sorted order.
        QTest::newRow("two characters, none starting")
            << none << none << "AB" << NoLimit
            << Calls("DL1AB DL1ABC DL1ABCD DL1ABD K1AB K1ABC RUA3AB UA3ABC");
        // K1AB and K1ABC start with K1A, and KK1A only contains it.
        QTest::newRow("containing, right after the starting ones")
            << none << none << "K1A" << NoLimit << Calls("K1AB K1ABC KK1A");
        // DL1ABCD has 1AB and a D, but not together, so only DL1ABD matches.
        QTest::newRow("pieces present but not together")
            << none << none << "1ABD" << NoLimit << Calls("DL1ABD");
        QTest::newRow("the whole call") << none << none << "DL1ABCD" << NoLimit << Calls("DL1ABCD");
        QTest::newRow("one character") << none << none << "U" << NoLimit << none;
        // ZZZ appears only on a comment line.
        QTest::newRow("a commented call") << none << none << "ZZZ" << NoLimit << none;
        QTest::newRow("longer than any call") << none << none << "DL1ABCDE" << NoLimit << none;
        // Log calls are upper-cased and merged into the sorted order. XUA3, which the list lacks,
        // shows among the containing calls.
        QTest::newRow("log calls merged and marked")
            << Calls("ua3aab UA3ABC XUA3") << none << "UA3" << NoLimit
            << Calls("UA3AAA UA3AAB* UA3ABC* 4UA3X RUA3AB XUA3*");
        // The limit counts log calls too, so UA3AAB* takes the second place.
        QTest::newRow("log calls in the limit")
            << Calls("UA3AAB XUA3") << none << "UA3" << 2 << Calls("UA3AAA UA3AAB*");
        // 'UA3A' and 'ua3a' are one call, and UA3AAA, already listed, becomes marked.
        QTest::newRow("log calls added one by one")
            << none << Calls("UA3AAA UA3A ua3a") << "UA3A" << NoLimit
            << Calls("UA3A* UA3AAA* UA3ABC RUA3AB");
        // Blanks are trimmed and case is raised; the log call is longer than any listed call and
        // is still found.
        QTest::newRow("a log call with blanks, longer than the list's")
            << QStringList{" dl1abcdef "} << none << "DL1ABCDE" << NoLimit << Calls("DL1ABCDEF*");
    }

    void partial()
    {
        QFETCH(QString, typed);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        TCallPartial partial;
        LoadRow(partial);
        QCOMPARE(Texts(partial.Partial(typed, limit)), expected);
    }

    void nearMisses_data()
    {
        AddCaseColumns();
        const QStringList none;
        // DL1BAC (two characters swapped) and K1ABC are two edits from DL1ABC.
        QTest::newRow("substituted, inserted, deleted; not the call itself")
            << none << none << "DL1ABC" << NoLimit << Calls("DL1AB DL1ABCD DL1ABD DL1XBC");
        QTest::newRow("lower case")
            << none << none << "dl1abc" << NoLimit << Calls("DL1AB DL1ABCD DL1ABD DL1XBC");
        QTest::newRow("limit") << none << none << "DL1ABC" << 2 << Calls("DL1AB DL1ABCD");
        QTest::newRow("limit 0") << none << none << "DL1ABC" << 0 << none;
        // K1AB adds a character at the end, KK1A adds one at the start, and W1A substitutes the K.
        QTest::newRow("three characters: substituted and inserted first, inserted last")
            << none << none << "K1A" << NoLimit << Calls("K1AB KK1A W1A");
        QTest::newRow("two characters") << none << none << "W1" << NoLimit << none;
        // Deleting the X of XDL1AB gives DL1AB.
        QTest::newRow("first character deleted")
            << none << none << "XDL1AB" << NoLimit << Calls("DL1AB");
        // DL1ABC adds a D in front, and K1ABC substitutes the L.
        QTest::newRow("a character inserted or substituted first")
            << none << none << "L1ABC" << NoLimit << Calls("DL1ABC K1ABC");
        QTest::newRow("nothing near") << none << none << "R9XYZ" << NoLimit << none;
        QTest::newRow("log calls merged and marked")
            << Calls("DL1ABE dl1abd") << none << "DL1ABC" << NoLimit
            << Calls("DL1AB DL1ABCD DL1ABD* DL1ABE* DL1XBC");
        // DL1AB- holds '-', which no listed call has. DL1AB-, DL1ABC and DL1ABD each add one
        // character to DL1AB.
        QTest::newRow("a log call with a character the list lacks")
            << none << Calls("DL1AB-") << "DL1AB" << NoLimit << Calls("DL1AB-* DL1ABC DL1ABD");
    }

    void nearMisses()
    {
        QFETCH(QString, typed);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        TCallPartial partial;
        LoadRow(partial);
        QCOMPARE(Texts(partial.NearMisses(typed, limit)), expected);
    }

    void logCallsReplaced()
    {
        TCallPartial partial;
        QVERIFY(partial.LoadCallList(m_fixture));
        partial.AddLogCall("UA3AAA");
        partial.AddLogCall("XUA3");
        // Replacing the log's calls unmarks UA3AAA and drops XUA3, which only the log knew.
        partial.SetLogCalls({"UA3ABC"});
        QCOMPARE(Texts(partial.Partial("UA3", NoLimit)), Calls("UA3AAA UA3ABC* 4UA3X RUA3AB"));
        partial.AddLogCall("UA3AAA");
        QCOMPARE(Texts(partial.Partial("UA3", NoLimit)), Calls("UA3AAA* UA3ABC* 4UA3X RUA3AB"));
    }

    // A call that leaves the log (its last QSO deleted or changed) is offered as the list has it:
    // unmarked when the list knows it, not at all when only the log did.
    void logCallsRemoved()
    {
        TCallPartial partial;
        QVERIFY(partial.LoadCallList(m_fixture));
        partial.SetLogCalls({"UA3ABC", "XUA3", "ZUA3"});
        QCOMPARE(Texts(partial.Partial("UA3", NoLimit)),
                 Calls("UA3AAA UA3ABC* 4UA3X RUA3AB XUA3* ZUA3*"));
        partial.RemoveLogCall("UA3ABC");
        // Removal ignores case ('xua3' removes XUA3), and removing a call that was never logged
        // changes nothing.
        partial.RemoveLogCall("xua3");
        partial.RemoveLogCall("NOTLOGGED");
        QCOMPARE(Texts(partial.Partial("UA3", NoLimit)), Calls("UA3AAA UA3ABC 4UA3X RUA3AB ZUA3*"));
        // XUA3 is gone, so only ZUA3 is one edit away.
        QCOMPARE(Texts(partial.NearMisses("XUA3", NoLimit)), Calls("ZUA3*"));
        partial.AddLogCall("XUA3");
        QCOMPARE(Texts(partial.NearMisses("ZUA3", NoLimit)), Calls("XUA3*"));
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("missing") << m_dir.filePath("missing.scp");
        // Both a file that does not exist and a folder fail to load.
        QTest::newRow("a folder") << m_dir.path();
    }

    // The list goes, the log's calls stay, and a list read later is marked with them again.
    void unreadableFile()
    {
        QFETCH(QString, fileName);
        TCallPartial partial;
        QVERIFY(partial.LoadCallList(m_fixture));
        partial.SetLogCalls({"UA3ABC", "UA3ABX"});
        QVERIFY(!partial.LoadCallList(fileName));
        // A failed load empties the list but keeps the log's calls.
        QCOMPARE(partial.ListCount(), 0);
        QCOMPARE(Texts(partial.Partial("UA3", NoLimit)), Calls("UA3ABC* UA3ABX*"));
        // With the list empty, UA3ABD's near misses come from the log alone.
        QCOMPARE(Texts(partial.NearMisses("UA3ABD", NoLimit)), Calls("UA3ABC* UA3ABX*"));
        QVERIFY(partial.LoadCallList(m_fixture));
        QCOMPARE(Texts(partial.Partial("UA3", NoLimit)),
                 Calls("UA3AAA UA3ABC* UA3ABX* 4UA3X RUA3AB"));
    }

    // The system's call list against a plain reading of it, with log calls that are in the list,
    // that differ from a listed call by one character, and that the list does not know.
    void systemCallList()
    {
        TCallPartial partial;
        QVERIFY(partial.LoadCallList(KORDVEX_CALL_LIST));
        QFile file(KORDVEX_CALL_LIST);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList listed;
        while (!file.atEnd()) {
            // The plain reading uses Latin-1, trims blanks, raises case and skips comment and
            // blank lines.
            const QString line = QString::fromLatin1(file.readLine()).trimmed().toUpper();
            if (!line.isEmpty() && !line.startsWith('#'))
                listed << line;
        }
        listed.sort();
        // Sorted and distinct, so its size must equal ListCount and it meets SlowPartial's
        // precondition.
        listed.removeDuplicates();
        QVERIFY(listed.size() > 40000);
        QCOMPARE(partial.ListCount(), listed.size());
        QVERIFY(listed.contains("K1TTT"));
        QVERIFY(Texts(partial.Partial("K1T", NoLimit)).contains("K1TTT"));

        // The fixed seed 11 makes every run test the same calls.
        QRandomGenerator random(11);
        auto anyCall = [&] { return listed[random.bounded(int(listed.size()))]; };
        const QString characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
        auto changed = [&](QString call) {
            // bounded(37) spans the 26 letters, 10 digits and '/' of characters.
            call[random.bounded(int(call.size()))] = characters[random.bounded(37)];
            return call;
        };
        QStringList log;
        for (int i = 0; i < 300; ++i)
            log << anyCall() << changed(anyCall()) << QStringLiteral("Q%1X").arg(i);
        partial.SetLogCalls(log);
        const QSet<QString> logSet(log.begin(), log.end());
        // The list plus the log, sorted and distinct, as SlowPartial and SlowNearMisses expect.
        QStringList known = listed + log;
        known.sort();
        known.removeDuplicates();

        const int limits[] = {1, 30, NoLimit};
        for (int i = 0; i < 150; ++i) {
            const QString call = anyCall();
            const int from = random.bounded(int(call.size()) - 1);
            // Four typed forms: a prefix of 2 to 6 characters (i % 5 gives 0 to 4), a lower-case
            // slice of 2 to 5 characters starting at from (shorter near the end), the call with
            // one character changed, and the call without its last character.
            const QStringList typed{call.left(2 + i % 5),
                                    call.mid(from, 2 + random.bounded(4)).toLower(), changed(call),
                                    call.left(call.size() - 1)};
            for (const QString &t : typed) {
                // Each typed text gets a limit of 1, 30 or NoLimit at random.
                const int limit = limits[random.bounded(3)];
                QCOMPARE(Texts(partial.Partial(t, limit)), SlowPartial(known, logSet, t, limit));
                QCOMPARE(Texts(partial.NearMisses(t, limit)),
                         SlowNearMisses(known, logSet, t, limit));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCallPartial)
#include "tst_callpartial.moc"
