// Enter that walks a QSO in the entry window: the keys an operator presses, what the keyer keyed
// on the recording port (read back as Morse) and what was logged. The window, the CW messages and
// the keyer are wired as the program wires them, on the shipped contest files and the real
// country file.

#include "CallLookup.h"
#include "CwGenerator.h"
#include "CwMessages.h"
#include "IniStore.h"
#include "KeyerFakes.h"
#include "LogBook.h"
#include "MorseReader.h"
#include "NewQsoForm.h"
#include "QsoClock.h"
#include "ReferenceFiles.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const QString ContestFolder = QStringLiteral(KORDVEX_SOURCE_DATA "/");

// Holds the keyer at a moment of its clock until the test lets it go on.
class TLatch
{
public:
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool WaitUntilReached()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_reached; });
    }
    void Open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
};

// The CW side as the CW generator window holds it: the messages, and a keyer on the recording
// port at 20 WPM whose clock passes only while it keys.
struct TKeying
{
    TKeying()
    {
        messages.SetMyCall("RA3DX");
        messages.SetSpeed(20);
        messages.SetKeyer(&keyer);
    }
    TFakeKeyerClock clock;
    TRecordingPort port{clock};
    TCwGenerator keyer{port, clock, 20};
    TCwMessages messages;
};

} // namespace

class TestNewQsoFormKeying : public QObject
{
    Q_OBJECT

    TTestStation m_s;
    std::unique_ptr<TCallLookup> m_lookup;
    std::unique_ptr<TRulesHolder> m_holder;
    std::unique_ptr<TLogBook> m_book;
    std::unique_ptr<TIniStore> m_ini;
    std::unique_ptr<TQsoClock> m_clock;
    std::unique_ptr<TKeying> m_keying;
    std::unique_ptr<TNewQsoForm> m_form;
    std::unique_ptr<TLatch> m_latch;
    // Latches let go: the keyer's thread may still be inside Wait() for a moment after Open(), so
    // they live until the keyer has stopped.
    std::vector<std::unique_ptr<TLatch>> m_opened;

    TNewQsoForm &Form() { return *m_form; }
    QLineEdit *Edit(const char *name) { return m_form->findChild<QLineEdit *>(name); }
    QLineEdit *CallEd() { return Edit("CallEd"); }
    QLineEdit *RxEd() { return Edit("RxEd"); }

    void Open(const QString &contest, const QMap<QString, QString> &config = {})
    {
        m_s.config->ConfigSet("MyFileContest", "cq.xml");
        m_s.config->ConfigSet("MyContest", contest);
        m_s.config->ConfigSet("MyCall", "RA3DX");
        for (auto it = config.begin(); it != config.end(); ++it)
            m_s.config->ConfigSet(it.key(), it.value());
        QCOMPARE(m_holder->LoadContestRules(), QString());
        m_form = std::make_unique<TNewQsoForm>(*m_holder, *m_book, *m_lookup, *m_s.config, *m_clock,
                                               *m_ini, m_s.prompts);
        // As the program wires the entry window to the CW generator.
        TCwMessages &messages = m_keying->messages;
        connect(m_form.get(), &TNewQsoForm::MessagesRequested, &messages,
                &TCwMessages::SendMessages);
        connect(m_form.get(), &TNewQsoForm::CwRequested, &messages,
                [&messages](const TDataMessage &message, const QString &entryText) {
                    messages.Request(message.Param, message.Qso, entryText);
                });
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // 20 metres.
        while (m_form->Entry().Band() != 3)
            QTest::keyClick(CallEd(), Qt::Key_F2, Qt::AltModifier);
    }

    // The operator's keys, one step a word: E Enter and ^E Ctrl+Enter in the box that has the
    // keyboard, R Alt+R, t:TEXT typed, call and rx the keyboard to the end of that box, hold
    // keeps the next message at its start, esc presses Esc there and lets the keyer go on.
    void Press(const QString &steps)
    {
        for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QWidget *box = m_form->focusWidget();
            QVERIFY(box);
            if (step == QLatin1String("E")) {
                QTest::keyClick(box, Qt::Key_Return);
            } else if (step == QLatin1String("^E")) {
                QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
            } else if (step == QLatin1String("R")) {
                QTest::keyClick(box, Qt::Key_R, Qt::AltModifier);
            } else if (step == QLatin1String("call") || step == QLatin1String("rx")) {
                QLineEdit *edit = step == QLatin1String("call") ? CallEd() : RxEd();
                edit->setFocus();
                edit->end(false);
            } else if (step == QLatin1String("bs")) {
                QTest::keyClick(box, Qt::Key_Backspace);
            } else if (step == QLatin1String("hold")) {
                m_latch = std::make_unique<TLatch>();
                const int now = int(m_keying->clock.NowNs() / 1000000);
                m_keying->clock.At(now + 1, [latch = m_latch.get()] { latch->Wait(); });
                continue; // the keyer waits for the next message
            } else if (step == QLatin1String("esc")) {
                QVERIFY(m_latch && m_latch->WaitUntilReached());
                QTest::keyClick(box, Qt::Key_Escape);
                m_latch->Open();
            } else if (step.startsWith(QLatin1String("t:"))) {
                QTest::keyClicks(box, step.mid(2));
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
            if (m_latch && step != QLatin1String("esc"))
                continue; // held: the keyer is busy until Esc
            if (m_latch)
                m_opened.push_back(std::move(m_latch));
            // Each step's message is keyed before the next key: one text each.
            QVERIFY(m_keying->keyer.WaitUntilIdle(5000));
        }
    }

    // What went out, a text for every time PTT was on; "()" for a text stopped before its first
    // element.
    QString Keyed()
    {
        QStringList texts = ReadMorse(m_keying->port.Changes());
        for (QString &text : texts)
            if (text.isEmpty())
                text = QStringLiteral("()");
        return texts.join(QStringLiteral(" | "));
    }

    QString Logged()
    {
        QStringList qsos;
        for (int i = 1; i <= m_s.log->QsoCount(); ++i) {
            const TQso q = m_s.log->SelectQso(i);
            qsos << q.CALS + QLatin1Char(' ') + q.RXNR;
        }
        return qsos.join(QStringLiteral(", "));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_s.opened);
        LoadCountryFile(m_s.database->Connection(), KORDVEX_COUNTRY_FILE);
        m_lookup = std::make_unique<TCallLookup>(*m_s.database);
        m_clock = std::make_unique<TQsoClock>(
            [] { return QDateTime(QDate(2024, 11, 23), QTime(12, 0), Qt::UTC); });
    }

    void init()
    {
        m_form.reset();
        m_book.reset();
        m_keying.reset();
        m_s.log->EraseLog();
        m_s.database->Exec("DELETE FROM CONFIG");
        m_s.prompts.shown.clear();
        m_holder = std::make_unique<TRulesHolder>(*m_s.config, *m_lookup, ContestFolder);
        m_book = std::make_unique<TLogBook>(*m_s.database, *m_s.log, *m_holder);
        m_book->Load();
        QFile::remove(m_s.folders.programFolder + "kordvex.ini");
        m_ini = std::make_unique<TIniStore>(m_s.folders.programFolder + "kordvex.ini");
        m_keying = std::make_unique<TKeying>();
    }

    void cleanup()
    {
        if (m_latch) {
            m_latch->Open();
            m_opened.push_back(std::move(m_latch));
        }
        m_form.reset();
        m_keying.reset();
        m_opened.clear();
        m_book.reset();
    }

    void enterWalksTheQso_data()
    {
        QTest::addColumn<QString>("contest");
        QTest::addColumn<QString>("settings"); // NAME=VALUE, blank-separated; "_" a blank
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("keyed");
        QTest::addColumn<QString>("logged");

        const QString wpx = QStringLiteral("CQ-WPX-CW");
        QTest::newRow("run: CQ, exchange, TU") << wpx << ""
                                               << "E t:dl1abc E t:123 E"
                                               << "CQ RA3DX TEST | DL1ABC 599 001 | TU RA3DX TEST"
                                               << "DL1ABC 599 123";
        QTest::newRow("run: the report alone is asked again")
            << wpx << ""
            << "t:dl1abc E E t:7 E"
            << "DL1ABC 599 001 | AGN? | TU RA3DX TEST"
            << "DL1ABC 599 7";
        QTest::newRow("run: an empty exchange is asked again")
            << wpx << ""
            << "t:dl1abc E bs bs bs E t:599014 E"
            << "DL1ABC 599 001 | AGN? | TU RA3DX TEST"
            << "DL1ABC 599 014";
        QTest::newRow("run: the corrected call goes out before TU")
            << wpx << ""
            << "t:dl1abd E call bs t:c rx t:123 E"
            << "DL1ABD 599 001 | DL1ABC TU RA3DX TEST"
            << "DL1ABC 599 123";
        QTest::newRow("run: a call corrected with Enter gets the exchange again")
            << wpx << ""
            << "t:dl1abd E call bs t:c E t:123 E"
            << "DL1ABD 599 001 | DL1ABC 599 001 | TU RA3DX TEST"
            << "DL1ABC 599 123";
        QTest::newRow("run: Esc stops the exchange, the QSO goes on")
            << wpx << ""
            << "t:dl1abc hold E esc t:123 E"
            << "() | TU RA3DX TEST"
            << "DL1ABC 599 123";
        QTest::newRow("run: a repeat is looked at before anything goes out")
            << wpx << ""
            << "t:dl1abc ^E t:001 ^E t:dl1abc E E t:123 E"
            << "DL1ABC 599 002 | TU RA3DX TEST"
            << "DL1ABC 599 001, DL1ABC 599 123";
        QTest::newRow("run: without a call the exchange box sends nothing") << wpx << ""
                                                                            << "rx t:5 E"
                                                                            << ""
                                                                            << "";
        QTest::newRow("run: Ctrl+Enter logs without TU") << wpx << ""
                                                         << "t:dl1abc E t:123 ^E"
                                                         << "DL1ABC 599 001"
                                                         << "DL1ABC 599 123";
        QTest::newRow("run: three QSOs in a row")
            << wpx << ""
            << "E t:dl1abc E t:1 E E t:ok1aa E t:22 E E t:ua9aa E t:333 E"
            << "CQ RA3DX TEST | DL1ABC 599 001 | TU RA3DX TEST | CQ RA3DX TEST | "
               "OK1AA 599 002 | TU RA3DX TEST | CQ RA3DX TEST | UA9AA 599 003 | TU RA3DX TEST"
            << "DL1ABC 599 1, OK1AA 599 22, UA9AA 599 333";
        QTest::newRow("s&p: my call, then the exchange") << wpx << ""
                                                         << "R E t:dl1abc E t:123 E"
                                                         << "RA3DX | DL1ABC 599 001"
                                                         << "DL1ABC 599 123";
        QTest::newRow("s&p: an incomplete exchange is asked again")
            << wpx << ""
            << "R t:dl1abc E E t:5 E"
            << "RA3DX | AGN? | DL1ABC 599 001"
            << "DL1ABC 599 5";
        QTest::newRow("s&p and back to run") << wpx << ""
                                             << "R t:dl1abc E t:1 E R E"
                                             << "RA3DX | DL1ABC 599 001 | CQ RA3DX TEST"
                                             << "DL1ABC 599 1";
        QTest::newRow("other keys for the messages") << wpx << "EsmKeyAgain=6 EsmKeyTu=4"
                                                     << "t:dl1abc E E t:9 E"
                                                     << "DL1ABC 599 001 | ? | RA3DX"
                                                     << "DL1ABC 599 9";
        QTest::newRow("switched off on CW: Enter only logs")
            << wpx << "EsmCw=0"
            << "E t:dl1abc E E"
            << ""
            << "DL1ABC 599 "; // the report alone, as the log keeps it
        QTest::newRow("a log typed in after the contest: nothing keyed")
            << wpx << "MyWriteLog=1 MyWriteLogTime=2024.11.23_12:00"
            << "E t:dl1abc E E"
            << ""
            << "DL1ABC 599 "; // the report alone, as the log keeps it
        QTest::newRow("phone: the focus and the log, nothing keyed") << "CQ-WPX-SSB"
                                                                     << "EsmSsb=-1"
                                                                     << "E t:dl1abc E E t:123 E"
                                                                     << ""
                                                                     << "DL1ABC 59 123";
        QTest::newRow("phone by default: Enter logs what is there") << "CQ-WPX-SSB"
                                                                    << ""
                                                                    << "t:dl1abc E E"
                                                                    << ""
                                                                    << "DL1ABC 59 ";
    }

    void enterWalksTheQso()
    {
        QFETCH(QString, contest);
        QFETCH(QString, settings);
        QFETCH(QString, steps);
        QFETCH(QString, keyed);
        QFETCH(QString, logged);
        QMap<QString, QString> config;
        for (const QString &setting : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            config.insert(setting.section(QLatin1Char('='), 0, 0),
                          setting.section(QLatin1Char('='), 1).replace(QLatin1Char('_'), ' '));
        Open(contest, config);
        Press(steps);
        QCOMPARE(Keyed(), keyed);
        QCOMPARE(Logged(), logged);
        QVERIFY(m_s.prompts.shown.isEmpty());
    }

    // The window says which way it works; the CW window is told what Enter sends next.
    void theNextMessageIsShown()
    {
        Open("CQ-WPX-CW");
        auto *working = m_form->findChild<QLabel *>("stRunSp");
        QCOMPARE(working->text(), QStringLiteral("RUN"));
        QCOMPARE(Form().NextMessages(), QList<int>{1});
        Press("t:dl1abc");
        QCOMPARE(Form().NextMessages(), QList<int>{2});
        Press("E");
        QCOMPARE(RxEd()->text(), QStringLiteral("599"));
        QCOMPARE(Form().NextMessages(), QList<int>{7});
        Press("t:12");
        QCOMPARE(Form().NextMessages(), QList<int>{3});
        Press("call bs t:x rx");
        QCOMPARE(Form().NextMessages(), (QList<int>{5, 3}));
        Press("R");
        QCOMPARE(working->text(), QStringLiteral("S&P"));
        QCOMPARE(Form().NextMessages(), QList<int>{2});
        Press("call");
        QCOMPARE(Form().NextMessages(), QList<int>{4});
        // On phone nothing is keyed; the way of working stays, shown grey.
        QTest::keyClick(CallEd(), Qt::Key_F3, Qt::AltModifier);
        QCOMPARE(Form().NextMessages(), QList<int>());
        QCOMPARE(working->palette().color(QPalette::WindowText), QColor(192, 192, 192));
        // The way of working is kept for the next start.
        m_form.reset();
        QCOMPARE(m_ini->Value("NEWQSO", "EsmRun").toBool(), false);
    }

    // The CQ loop of F10 ends when a call is typed, Enter or not.
    void typingACallEndsTheCqLoop()
    {
        Open("CQ-WPX-CW");
        m_keying->messages.SetMessage(10, "CQ");
        QTest::keyClick(CallEd(), Qt::Key_F10);
        QVERIFY(m_keying->keyer.WaitUntilIdle(5000));
        QVERIFY(m_keying->messages.Repeating());
        QTRY_VERIFY(m_keying->messages.RepeatTimerRunning());
        Press("t:d");
        QVERIFY(!m_keying->messages.Repeating());
        QVERIFY(!m_keying->messages.RepeatTimerRunning());
        Press("t:l1abc E");
        QCOMPARE(Keyed(), QStringLiteral("CQ | DL1ABC 599 001"));
    }
};

QTEST_MAIN(TestNewQsoFormKeying)
#include "tst_newqsoform_keying.moc"
