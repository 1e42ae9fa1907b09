// The QSO entry window driven from the keyboard, on the shipped contest files and the real
// country file, so that what a QSO earns is what the contest says.

#include "CallHistory.h"
#include "CallLookup.h"
#include "CatControl.h"
#include "IniStore.h"
#include "LogBook.h"
#include "NewQsoForm.h"
#include "QsoClock.h"
#include "ReferenceFiles.h"
#include "RulesHolder.h"
#include "TestStation.h"
#include "UpDown.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Folder of the shipped contest files, with a trailing slash because the oblast file name is
// appended to it; the rules holder also loads contest files from it.
const QString ContestFolder = QStringLiteral(KORDVEX_SOURCE_DATA "/");
// The normal background of the call and exchange boxes; tests compare with it to tell normal from
// the red warning.
const QColor Silver(192, 192, 192);

// Every test time falls on the same day; m_utc is set from this, and the clock returns m_utc.
QDateTime Utc(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 11, 23), QTime(hour, minute, second), Qt::UTC);
}

// A transceiver the test tunes; the link's thread reads it.
struct TFakeRadio
{
    // In tenths of a kHz, as 140250 shows as "14025.0" in the window.
    std::atomic<int> frequency{0};
    std::atomic<int> mode{0};
    // While false, the fake rig reports the link as off and reads 0 for frequency and mode.
    std::atomic<bool> on{true};
    // Guards tunedTo, which the link's thread appends to while the test reads it through Tuned.
    std::mutex mutex;
    QList<int> tunedTo;

    // Returns a copy taken under the lock, so the caller never reads the list while it is being
    // appended to.
    QList<int> Tuned()
    {
        const std::lock_guard lock(mutex);
        return tunedTo;
    }
};

// Rig that the CAT control builds from the factory in theWindowFollowsTheRadio; it reads and
// records through the shared TFakeRadio.
class TFakeRig : public TCatRig
{
public:
    explicit TFakeRig(TFakeRadio &radio)
        : m_radio(radio)
    {}
    // Opening never fails, and the link counts as on from then.
    bool OpenCatPort(const QString &, QString &) override { return m_catOn = true; }
    void Close() override {}
    int ReadCatFrequency() override
    {
        // Each read refreshes m_catOn from radio.on, so CatOn reports what the last read saw;
        // while off the read gives 0.
        m_catOn = m_radio.on;
        return m_catOn ? m_radio.frequency.load() : 0;
    }
    int ReadCatMode() override
    {
        m_catOn = m_radio.on;
        return m_catOn ? m_radio.mode.load() : 0;
    }
    // Records the requested frequency instead of changing radio.frequency, so the test can see
    // what the window asked for.
    void SetCatFrequency(int frequency) override
    {
        const std::lock_guard lock(m_radio.mutex);
        m_radio.tunedTo << frequency;
    }
    bool CatOn() const override { return m_catOn; }
    bool PortLost() const override { return false; }

private:
    // The radio must outlive the rig; in theWindowFollowsTheRadio it is declared before the
    // TCatControl, so it is destroyed after it.
    TFakeRadio &m_radio;
    bool m_catOn = false;
};

} // namespace

class TestNewQsoForm : public QObject
{
    Q_OBJECT

    // One database with the real country and oblast files for the whole run; every test gets an
    // empty log, fresh settings, new rules and a new window.
    TTestStation m_s;
    // Built once over the database in initTestCase; the rules holder of each test uses it.
    std::unique_ptr<TCallLookup> m_lookup;
    // Rebuilt in init for every test; the book and the window hold references to it.
    std::unique_ptr<TRulesHolder> m_holder;
    std::unique_ptr<TLogBook> m_book;
    std::unique_ptr<TIniStore> m_ini;
    // Its time source returns m_utc, so a test moves the clock by assigning m_utc.
    std::unique_ptr<TQsoClock> m_clock;
    // Holds references to holder, book, lookup, config, clock and ini, so it is destroyed before
    // any of them.
    std::unique_ptr<TNewQsoForm> m_form;
    QDateTime m_utc;

    TNewQsoForm &Form() { return *m_form; }
    TLogStore &Log() { return *m_s.log; }
    TRules &Rules() { return m_holder->Rules(); }
    TScriptedPrompts &Prompts() { return m_s.prompts; }

    // Looks a child up by object name; a name the window lacks gives null.
    QLineEdit *Edit(const char *name) { return m_form->findChild<QLineEdit *>(name); }
    QLineEdit *CallEd() { return Edit("CallEd"); }
    QLineEdit *RxEd() { return Edit("RxEd"); }
    QLineEdit *TxEd() { return Edit("TxEd"); }
    QLabel *Label(const char *name) { return m_form->findChild<QLabel *>(name); }
    QString Text(const char *name) { return Label(name)->text(); }

    // Settings as the contest selection leaves them, then the rules and the window.
    void Open(const QString &file, const QString &id, const QMap<QString, QString> &config = {},
              bool show = true)
    {
        // Writes the settings the contest selection would leave. MyCall is set first, so an entry
        // in config can still override it.
        m_s.config->ConfigSet("MyFileContest", file);
        m_s.config->ConfigSet("MyContest", id);
        m_s.config->ConfigSet("MyCall", "RA3DX");
        for (auto it = config.begin(); it != config.end(); ++it)
            m_s.config->ConfigSet(it.key(), it.value());
        // An empty string means the rules loaded without error.
        QCOMPARE(m_holder->LoadContestRules(), QString());
        // The window is built only after the rules, so it starts from them.
        NewWindow(show);
    }

    void NewWindow(bool show = true)
    {
        // The old window goes first, so the new one starts from what the old one left in the ini
        // store.
        m_form.reset();
        m_form = std::make_unique<TNewQsoForm>(*m_holder, *m_book, *m_lookup, *m_s.config, *m_clock,
                                               *m_ini, m_s.prompts);
        if (show) {
            m_form->show();
            m_form->activateWindow();
            // Waits for activation so that the key clicks that follow reach the window.
            QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        }
    }

    void Type(QWidget *box, const QString &text) { QTest::keyClicks(box, text); }
    void Key(QWidget *box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(box, key, modifiers);
    }
    QWidget *Focused() { return m_form->focusWidget(); }

    // Band and mode as the operator sets them: Alt+F2 up from 160M, Alt+F3 to CW.
    void Select(int band, int mode)
    {
        // Steps with Alt+F2, which wraps from 10M back to 160M, so any band 0 to 5 is reached; a
        // band outside that range never ends the loop.
        while (Form().Entry().Band() != band)
            Key(CallEd(), Qt::Key_F2, Qt::AltModifier);
        // There are two modes, SSB 0 and CW 1, and Alt+F3 toggles between them, so one press is
        // enough.
        if (Form().Entry().Mode() != mode)
            Key(CallEd(), Qt::Key_F3, Qt::AltModifier);
    }

    // Call, Enter, exchange, Enter.
    void Work(const QString &call, const QString &exchange)
    {
        Type(CallEd(), call);
        Key(CallEd(), Qt::Key_Return);
        // Focus is set here because Enter on a repeated call keeps it in the call box.
        RxEd()->setFocus();
        // A null exchange keeps whatever the window offered; an empty but non-null one clears the
        // box.
        if (!exchange.isNull())
            RxEd()->setText(exchange);
        Key(RxEd(), Qt::Key_Return);
    }

    // The boxes colour themselves through the palette: Base is the background and Text the
    // foreground.
    QColor Background(QWidget *w) { return w->palette().color(QPalette::Base); }
    QColor Foreground(QWidget *w) { return w->palette().color(QPalette::Text); }

private slots:
    void initTestCase()
    {
        // QSignalSpy can store CwRequested arguments only once TDataMessage is registered.
        qRegisterMetaType<TDataMessage>();
        QVERIFY(m_s.opened);
        // The real country and oblast files are loaded once for the run, so lookups and offered
        // exchanges match the shipped data.
        LoadCountryFile(m_s.database->Connection(), KORDVEX_COUNTRY_FILE);
        LoadOblastFile(m_s.database->Connection(), ContestFolder + OblastFileName);
        m_lookup = std::make_unique<TCallLookup>(*m_s.database);
        m_clock = std::make_unique<TQsoClock>([this] { return m_utc; });
    }

    void init()
    {
        // The window goes before the book because it holds a reference to it; the log is erased
        // only after both are gone.
        m_form.reset();
        m_book.reset();
        m_s.log->EraseLog();
        // Clears every setting, so Open sets all that a test relies on.
        m_s.database->Exec("DELETE FROM CONFIG");
        m_s.prompts.shown.clear();
        m_holder = std::make_unique<TRulesHolder>(*m_s.config, *m_lookup, ContestFolder);
        m_book = std::make_unique<TLogBook>(*m_s.database, *m_s.log, *m_holder);
        m_book->Load();
        // Removing the ini file drops the window position, band and mode saved by the previous
        // test.
        QFile::remove(m_s.folders.programFolder + "kordvex.ini");
        m_ini = std::make_unique<TIniStore>(m_s.folders.programFolder + "kordvex.ini");
        // Each test starts at 00:00:30 UTC.
        m_utc = Utc(0, 0, 30);
        m_clock->ResetQsoClock(false);
    }

    void cleanup()
    {
        m_form.reset();
        m_book.reset();
    }

    void controlsAsTheOperatorSeesThem()
    {
        // Not shown, so the window is checked as built, before the contest's set-up on showing.
        Open("cq.xml", "CQ-WW-CW", {}, false);
        QCOMPARE(Form().windowTitle(), QStringLiteral("New QSO"));
        // Minimise and maximise, but no close box: the window lives as long as the program.
        QVERIFY(Form().windowFlags() & Qt::WindowMinMaxButtonsHint);
        // The window flags give min and max buttons but no close button.
        QVERIFY(!(Form().windowFlags() & Qt::WindowCloseButtonHint));

        const QFont call = CallEd()->font();
        QVERIFY(call.families().contains("Verdana"));
        QCOMPARE(call.pixelSize(), 21);
        QVERIFY(call.bold());
        QCOMPARE(Background(CallEd()), Silver);
        QCOMPARE(Foreground(CallEd()), QColor(Qt::black));
        QCOMPARE(RxEd()->font().pixelSize(), 19);
        QVERIFY(RxEd()->font().bold());
        QCOMPARE(Background(RxEd()), Silver);
        // The sent exchange keeps its initial text until the window is shown and set up.
        QCOMPARE(TxEd()->text(), QStringLiteral("599 001"));
        // ClickFocus keeps Tab and Enter from landing in the sent exchange; Tab from the call goes
        // to RxEd.
        QCOMPARE(TxEd()->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(Text("lbCall"), QStringLiteral("CALL:"));
        QCOMPARE(Text("lbRxNr"), QStringLiteral("RxNr:"));
        QCOMPARE(Text("lbTxNr"), QStringLiteral("TxNr:"));

        // One entry per label: its object name, its first text and whether it starts hidden.
        const struct
        {
            const char *name;
            QString text;
            bool hidden;
        } labels[] = {
            {"lbDate", "00-00-0000", false},    {"lbTime", "00:00:00", false},
            {"stBand", "160M", false},          {"stMode", "SSB", false},
            {"lbFreq", "00000.0", true},        {"lbMode", "", true},
            {"nettext", "NET", true},           {"stCrc", "00000000", true},
            {"lbPodturText", "Подтур:", false}, {"lbPodtur", "X", false},
            {"LbDxccInfo", "", false},
        };
        for (const auto &l : labels) {
            QLabel *label = Label(l.name);
            QVERIFY2(label, l.name);
            QCOMPARE(label->text(), l.text);
            QCOMPARE(label->isHidden(), l.hidden);
        }
        // These four draw yellow on black; autoFillBackground is needed for the Window colour to
        // be painted at all.
        for (const char *name : {"lbFreq", "lbMode", "lbPodturText", "lbPodtur"}) {
            QCOMPARE(Label(name)->palette().color(QPalette::WindowText), QColor(Qt::yellow));
            QCOMPARE(Label(name)->palette().color(QPalette::Window), QColor(Qt::black));
            QVERIFY(Label(name)->autoFillBackground());
        }
        QCOMPARE(Form().findChild<TUpDown *>("UpDownBand")->toolTip(),
                 QStringLiteral("ALT+F1/ALT+F2  Up/Down Band"));
        QCOMPARE(Form().findChild<TUpDown *>("UpDownMode")->toolTip(),
                 QStringLiteral("ALT+F3 Change MODE"));
        // A 1 s timer drives the clock display; the tests call ClockTimerTimer directly for a tick
        // instead of waiting for it.
        auto *timer = Form().findChild<QTimer *>("ClockTimer");
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(timer->isActive());
    }

    void captionNamesStationAndContest()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyContestName", "CQ WW DX CW"}, {"MyConstanta", "16"}});
        // The caption is MyCall, then MyContestName, joined by " :: ".
        QCOMPARE(Form().windowTitle(), QStringLiteral("RA3DX :: CQ WW DX CW"));
        // This contest has no sub-rounds, and the exchange is RST and zone.
        QVERIFY(Label("lbPodtur")->isHidden());
        QVERIFY(Label("lbPodturText")->isHidden());
        // With MyConstanta 16 the sent exchange is the CW report and the zone.
        QCOMPARE(TxEd()->text(), QStringLiteral("599 16")); // a CW contest: on CW at once
        QCOMPARE(Text("stMode"), QStringLiteral("  CW"));
        QCOMPARE(Focused(), CallEd());

        // A new contest: the window is told and shows it.
        m_s.config->ConfigSet("MyFileContest", "russian.xml");
        m_s.config->ConfigSet("MyContest", "CUP-CW");
        m_s.config->ConfigSet("MyContestName", "Кубок России");
        m_s.config->ConfigSet("MyWriteLog", "1");
        m_holder->LoadContestRules();
        // ReOpen makes the existing window take up the rules just loaded; with MyWriteLog 1 the
        // caption gains " :: Writelog".
        Form().ReOpen();
        QCOMPARE(Form().windowTitle(), QStringLiteral("RA3DX :: Кубок России :: Writelog"));
        QVERIFY(!Label("lbPodtur")->isHidden());
        QVERIFY(!Label("lbPodturText")->isHidden());
    }

    void roadOfOneQso()
    {
        // NetworkTrx names the operator stored in each QSO's OPERATOR field.
        Open("cq.xml", "CQ-WPX-CW", {{"NetworkTrx", "OP1"}});
        Select(3, 1); // 20M, CW
        // WPX sends serial numbers, starting at 001.
        QCOMPARE(TxEd()->text(), QStringLiteral("599 001"));
        // LogChanged is emitted once per QSO appended, so the count tells how many were logged.
        QSignalSpy appended(m_book.get(), &TLogBook::LogChanged);

        Type(CallEd(), "dl1abc");
        // Letters typed in lower case appear in capitals.
        QCOMPARE(CallEd()->text(), QStringLiteral("DL1ABC"));
        Key(CallEd(), Qt::Key_Return);
        // Enter on the call looks up its prefix, continent and country from the country file.
        QCOMPARE(Text("LbDxccInfo"), QStringLiteral("DL , EU , Fed. Rep. of Germany"));
        QCOMPARE(RxEd()->text(), QStringLiteral("599"));
        // The CW report is offered with the cursor at its end, position 3, so the serial is typed
        // straight after it.
        QCOMPARE(RxEd()->cursorPosition(), 3);
        QCOMPARE(Focused(), RxEd());
        QCOMPARE(Background(CallEd()), Silver);

        Type(RxEd(), "123");
        Key(RxEd(), Qt::Key_Return);
        QCOMPARE(appended.size(), 1);
        const TQso q = Log().SelectQso(1);
        QCOMPARE(FormatDateTime(DbDateTimeFormat, q.DT), QStringLiteral("2024-11-23 00:00:30"));
        QCOMPARE(q.CALS, QStringLiteral("DL1ABC"));
        // With no radio the QSO is logged on the band's own frequency, 14050 kHz on 20M.
        QCOMPARE(q.FREQ, 14050);
        QCOMPARE(int(q.MODE), 1);
        QCOMPARE(q.TXNR, QStringLiteral("599 001"));
        // The typed "599123" is stored with the report separated: "599 123".
        QCOMPARE(q.RXNR, QStringLiteral("599 123"));
        QCOMPARE(q.OPERATOR, QStringLiteral("OP1"));
        // WPX from European Russia: Germany is the same continent on 20 m, 1 point; DL1 is a
        // new prefix.
        QCOMPARE(int(q.SCORE), 1);
        QCOMPARE(int(q.MULTI), 1);
        QCOMPARE(int(q.BONUS), 0);
        QVERIFY(q.CRC32 != 0);

        // Ready for the next one.
        QCOMPARE(CallEd()->text(), QString());
        // The report is offered again and the sent serial moves on by one.
        QCOMPARE(RxEd()->text(), QStringLiteral("599"));
        QCOMPARE(TxEd()->text(), QStringLiteral("599 002"));
        QCOMPARE(Focused(), CallEd());

        // Japan on 40 m: another continent on a low band, 6 points; JA1 new.
        Select(2, 1);
        Work("ja1xyz", "599015");
        const TQso ja = Log().SelectQso(2);
        // 40M's own frequency is 7030 kHz.
        QCOMPARE(ja.FREQ, 7030);
        QCOMPARE(ja.RXNR, QStringLiteral("599 015"));
        QCOMPARE(int(ja.SCORE), 6);
        QCOMPARE(int(ja.MULTI), 1);
        QCOMPARE(ja.TXNR, QStringLiteral("599 002"));
        QCOMPARE(TxEd()->text(), QStringLiteral("599 003"));
    }

    void expectedExchangeIsOffered()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 1);
        Type(CallEd(), "ja1xyz");
        Key(CallEd(), Qt::Key_Return);
        // The offered exchange is the report plus the CQ zone the country file gives for JA, with
        // no space.
        QCOMPARE(RxEd()->text(), QStringLiteral("59925")); // RST and the call's CQ zone
        Key(RxEd(), Qt::Key_Return);
        const TQso q = Log().SelectQso(1);
        QCOMPARE(q.RXNR, QStringLiteral("599 25"));
        // A different continent gives 3 points.
        QCOMPARE(int(q.SCORE), 3);
        QCOMPARE(int(q.MULTI), 2); // zone 25 and Japan on 20 m
        QCOMPARE(TxEd()->text(), QStringLiteral("599 16"));

        // Russian oblasts are suggested in the Russian DX contest.
        init();
        Open("russian.xml", "RDXC", {{"MyConstanta", "MO"}});
        Select(3, 1);
        Type(CallEd(), "ra3ab");
        Key(CallEd(), Qt::Key_Return);
        // The offered oblast comes from the oblast file loaded in initTestCase.
        QCOMPARE(RxEd()->text(), QStringLiteral("599MA"));
    }

    void repeatTurnsTheCallRed()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 1);
        Work("DL1ABC", "59914");
        QCOMPARE(Log().QsoCount(), 1);

        Type(CallEd(), "DL1ABC");
        Key(CallEd(), Qt::Key_Return);
        // A call already worked on this band and mode turns red with yellow letters.
        QCOMPARE(Background(CallEd()), QColor(255, 0, 0));
        QCOMPARE(Foreground(CallEd()), QColor(255, 255, 0));
        QCOMPARE(Focused(), CallEd()); // the operator stays at the call
        // The cursor stays at the end of the call, after its 6 characters.
        QCOMPARE(CallEd()->cursorPosition(), 6);
        // The exchange logged for the call before is offered again.
        QCOMPARE(RxEd()->text(), QStringLiteral("59914"));

        // The warning stands while the call does: leaving the box keeps it, and Enter once more
        // goes on to the exchange.
        Key(CallEd(), Qt::Key_Tab);
        QCOMPARE(Focused(), RxEd());
        QCOMPARE(Background(CallEd()), QColor(255, 0, 0));
        CallEd()->setFocus();
        // A second Enter on a red call goes on to the exchange.
        Key(CallEd(), Qt::Key_Return);
        QCOMPARE(Focused(), RxEd());
        QCOMPARE(Background(CallEd()), QColor(255, 0, 0));
        CallEd()->setFocus();
        // Puts the cursor at the end, so Backspace removes the last letter.
        CallEd()->end(false);

        // A change of the call takes the colour away.
        Key(CallEd(), Qt::Key_Backspace);
        QCOMPARE(Background(CallEd()), Silver);
        QCOMPARE(Foreground(CallEd()), QColor(Qt::black));
        // Typing the same call back and pressing Enter warns again.
        Type(CallEd(), "C");
        Key(CallEd(), Qt::Key_Return);
        QCOMPARE(Background(CallEd()), QColor(255, 0, 0));

        // The red call does not stop the operator from logging it all the same.
        RxEd()->setFocus();
        Key(RxEd(), Qt::Key_Return);
        QCOMPARE(Log().QsoCount(), 2);
        // After logging, the boxes go back to silver for the next call.
        QCOMPARE(Background(CallEd()), Silver);

        // On another band it is a new QSO.
        Key(CallEd(), Qt::Key_F1, Qt::AltModifier);
        Type(CallEd(), "DL1ABC");
        Key(CallEd(), Qt::Key_Return);
        QCOMPARE(Background(CallEd()), Silver);
        QCOMPARE(Focused(), RxEd());
    }

    // Before a QSO is logged the window says what it will not count: a mode the contest does
    // not allow turns the call red with the reason in the status line; an exchange that cannot
    // be turns the exchange box red while it is typed.
    void otherModeAndImpossibleExchangeAreShown()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        // SSB, a mode this CW contest does not count.
        Select(3, 0); // SSB in a CW contest
        Type(CallEd(), "K1ABC");
        Key(CallEd(), Qt::Key_Return);
        QCOMPARE(Background(CallEd()), QColor(255, 0, 0));
        QVERIFY2(Text("LbDxccInfo").contains("SSB"), qPrintable(Text("LbDxccInfo")));
        // Focus goes to the exchange, unlike a repeat, which keeps it at the call.
        QCOMPARE(Focused(), RxEd()); // no repeat: the exchange may still be typed
        Key(RxEd(), Qt::Key_Return);
        QCOMPARE(Log().QsoCount(), 1);
        QCOMPARE(int(Log().SelectQso(1).SCORE), 0);
        // The QSO is logged with score 0 and marked the way a repeat is.
        QVERIFY(m_book->IsRepeat(1)); // kept, marked like a repeat

        Select(3, 1);
        Type(CallEd(), "JA1XYZ");
        Key(CallEd(), Qt::Key_Return);
        QCOMPARE(Background(CallEd()), Silver);
        QCOMPARE(Background(RxEd()), Silver); // the expected exchange is a zone
        RxEd()->selectAll();
        // Zone 45 is outside 1 to 40, so the box turns red while it is typed, and the status line
        // says why.
        Type(RxEd(), "59945");
        QCOMPARE(Background(RxEd()), QColor(255, 0, 0));
        QVERIFY2(Text("LbDxccInfo").contains("зона CQ 1-40"), qPrintable(Text("LbDxccInfo")));
        // Two Backspaces remove "45", and typing 25 makes the exchange valid again.
        Key(RxEd(), Qt::Key_Backspace);
        Key(RxEd(), Qt::Key_Backspace);
        Type(RxEd(), "25");
        QCOMPARE(Background(RxEd()), Silver);
        QVERIFY2(Text("LbDxccInfo").startsWith("JA"), qPrintable(Text("LbDxccInfo")));
    }

    void shortCallIsCompletedFromTheLog()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 1);
        // Q9ABC in the log is what the short calls below are completed from.
        Work("Q9ABC", "59915");
        Type(CallEd(), "c");
        Key(CallEd(), Qt::Key_Return);
        QCOMPARE(CallEd()->text(), QStringLiteral("C")); // one character is not completed
        // Alt+A clears the boxes before each new call.
        Key(CallEd(), Qt::Key_A, Qt::AltModifier);
        Type(CallEd(), "bc");
        Key(CallEd(), Qt::Key_Return);
        // Two characters found in a logged call are enough to complete it.
        QCOMPARE(CallEd()->text(), QStringLiteral("Q9ABC"));
        // Characters that SQL would read as wildcards or quotes are only characters.
        for (const QString call : {"_BC", "%C", "'C"}) {
            Key(CallEd(), Qt::Key_A, Qt::AltModifier);
            Type(CallEd(), call);
            Key(CallEd(), Qt::Key_Return);
            QCOMPARE(CallEd()->text(), call);
            QCOMPARE(Background(CallEd()), Silver);
        }
        QVERIFY(Prompts().shown.isEmpty());
    }

    void exchangeMaskFiltersTheKeys()
    {
        // In the mask, # stands for a digit and A for a letter.
        Open("russian.xml", "CUP-CW", {{"MyConstanta", "KO85"}}); // mask ###AA##
        RxEd()->setFocus();
        Type(RxEd(), "5a9");
        // The "a" is refused where the mask wants a digit.
        QCOMPARE(RxEd()->text(), QStringLiteral("59"));
        Type(RxEd(), "9mo85");
        QCOMPARE(RxEd()->text(), QStringLiteral("599MO85"));
        Type(RxEd(), "1");
        // An eighth character is refused, since the mask has seven.
        QCOMPARE(RxEd()->text(), QStringLiteral("599MO85")); // longer than the mask
        Key(RxEd(), Qt::Key_Backspace);
        Key(RxEd(), Qt::Key_Backspace);
        Type(RxEd(), "x");
        QCOMPARE(RxEd()->text(), QStringLiteral("599MO")); // a letter where a digit goes
        Type(RxEd(), "16");
        QCOMPARE(RxEd()->text(), QStringLiteral("599MO16"));

        // Without a mask everything is typed, Latin letters in capitals.
        init();
        Open("russian.xml", "RDXC", {{"MyConstanta", "MO"}});
        CallEd()->setText("UA3AB"); // with no call the slash asks for a repeat by CW
        RxEd()->setFocus();
        Type(RxEd(), "599mo/1");
        QCOMPARE(RxEd()->text(), QStringLiteral("599MO/1"));
    }

    void bandKeysWrapRound()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        QSignalSpy changed(&Form(), &TNewQsoForm::BandModeChanged);
        // Alt+F1 from 160M (band 0) wraps round to 10M (band 5).
        Key(CallEd(), Qt::Key_F1, Qt::AltModifier);
        QCOMPARE(Text("stBand"), QStringLiteral(" 10M"));
        QCOMPARE(int(Rules().CurBand()), 5);
        // Alt+F2 from 10M wraps to 160M.
        Key(CallEd(), Qt::Key_F2, Qt::AltModifier);
        QCOMPARE(Text("stBand"), QStringLiteral("160M"));
        QCOMPARE(int(Rules().CurBand()), 0);
        Key(CallEd(), Qt::Key_F2, Qt::AltModifier);
        QCOMPARE(Text("stBand"), QStringLiteral(" 80M"));
        // Each band step emits BandModeChanged once, three so far.
        QCOMPARE(changed.size(), 3);
        QVERIFY(CallEd()->text().isEmpty()); // Alt keys type nothing
        // The Ctrl pair, for desktops that keep Alt+F1 and Alt+F2.
        Key(CallEd(), Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(Text("stBand"), QStringLiteral("160M"));
        Key(CallEd(), Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(Text("stBand"), QStringLiteral(" 80M"));
        QCOMPARE(changed.size(), 5);

        // The arrows wrap the same way.
        auto *band = Form().findChild<TUpDown *>("UpDownBand");
        // Two steps back from 80M: 160M, then round to 10M.
        QTest::mouseClick(band->PreviousButton(), Qt::LeftButton);
        QTest::mouseClick(band->PreviousButton(), Qt::LeftButton);
        QCOMPARE(Text("stBand"), QStringLiteral(" 10M"));
        // Next from 10M wraps to 160M.
        QTest::mouseClick(band->NextButton(), Qt::LeftButton);
        QCOMPARE(Text("stBand"), QStringLiteral("160M"));
        QCOMPARE(Form().Entry().Band(), 0);
        // After a click on the arrows the focus goes back to the call.
        QCOMPARE(Focused(), CallEd());
    }

    void modeKeysWrapRound()
    {
        Open("cq.xml", "CQ-WW-SSB", {{"MyConstanta", "16"}});
        // In an SSB contest the report is 59.
        QCOMPARE(TxEd()->text(), QStringLiteral("59 16"));
        Key(CallEd(), Qt::Key_F3, Qt::AltModifier);
        QCOMPARE(Text("stMode"), QStringLiteral("  CW"));
        QCOMPARE(int(Rules().CurMode()), 1);
        // The sent report follows the mode: 599 on CW.
        QCOMPARE(TxEd()->text(), QStringLiteral("599 16"));
        Key(CallEd(), Qt::Key_F3, Qt::AltModifier);
        QCOMPARE(Text("stMode"), QStringLiteral(" SSB"));
        QCOMPARE(TxEd()->text(), QStringLiteral("59 16"));
        // Alt+F4 toggles the mode too.
        Key(CallEd(), Qt::Key_F4, Qt::AltModifier);
        QCOMPARE(Text("stMode"), QStringLiteral("  CW"));
        Key(CallEd(), Qt::Key_F4, Qt::AltModifier);
        QCOMPARE(Text("stMode"), QStringLiteral(" SSB"));
        QVERIFY(Form().isVisible()); // Alt+F4 does not close it

        // Ctrl+F3 and Ctrl+F4 do the same where the desktop takes Alt+F4 for itself; they ask
        // for no CW message.
        QSignalSpy cw(&Form(), &TNewQsoForm::CwRequested);
        Key(CallEd(), Qt::Key_F3, Qt::ControlModifier);
        QCOMPARE(Text("stMode"), QStringLiteral("  CW"));
        Key(CallEd(), Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(Text("stMode"), QStringLiteral(" SSB"));
        // The Ctrl keys work from the exchange box too.
        Key(RxEd(), Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(Text("stMode"), QStringLiteral("  CW"));
        QCOMPARE(cw.size(), 0);
        QVERIFY(Form().isVisible());

        // The arrows stop at either end.
        auto *mode = Form().findChild<TUpDown *>("UpDownMode");
        // From CW one step back gives SSB; two steps forward stop at CW, which does not wrap
        // round.
        QTest::mouseClick(mode->PreviousButton(), Qt::LeftButton);
        QCOMPARE(Text("stMode"), QStringLiteral(" SSB"));
        QTest::mouseClick(mode->NextButton(), Qt::LeftButton);
        QTest::mouseClick(mode->NextButton(), Qt::LeftButton);
        QCOMPARE(Text("stMode"), QStringLiteral("  CW"));
        QCOMPARE(Form().Entry().Mode(), 1);
    }

    void pageKeysShiftTheClockForOneQso()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 1);
        // A direct tick updates the date and time labels from m_utc.
        Form().ClockTimerTimer();
        QCOMPARE(Text("lbDate"), QStringLiteral("2024-11-23"));
        QCOMPARE(Text("lbTime"), QStringLiteral("00:00:30"));
        // On UTC the time label has no filled background.
        QVERIFY(!Label("lbTime")->autoFillBackground());

        // Each PageUp adds one minute: 00:00:30 becomes 00:02:30.
        Key(CallEd(), Qt::Key_PageUp);
        Key(CallEd(), Qt::Key_PageUp);
        QCOMPARE(Text("lbTime"), QStringLiteral("00:02:30"));
        // A shifted clock is shown on teal.
        QCOMPARE(Label("lbTime")->palette().color(QPalette::Window), QColor(0, 128, 128));
        QVERIFY(Label("lbDate")->autoFillBackground());
        // The shifted clock stands still.
        m_utc = Utc(0, 0, 45);
        Form().ClockTimerTimer();
        QCOMPARE(Text("lbTime"), QStringLiteral("00:02:30"));

        // The QSO takes the shifted time, not UTC.
        Work("DL1ABC", "59914");
        QCOMPARE(FormatDateTime(DbDateTimeFormat, Log().SelectQso(1).DT),
                 QStringLiteral("2024-11-23 00:02:30"));
        // The next QSO is on UTC again.
        Form().ClockTimerTimer();
        // After the QSO the clock is on UTC again, now 00:00:45.
        QCOMPARE(Text("lbTime"), QStringLiteral("00:00:45"));
        QVERIFY(!Label("lbTime")->autoFillBackground());

        // One minute back across midnight also moves the date back a day.
        Key(CallEd(), Qt::Key_PageDown);
        QCOMPARE(Text("lbTime"), QStringLiteral("23:59:45"));
        QCOMPARE(Text("lbDate"), QStringLiteral("2024-11-22"));
        // Esc stops sending and puts the clock back.
        QSignalSpy cw(&Form(), &TNewQsoForm::CwRequested);
        Key(CallEd(), Qt::Key_Escape);
        QCOMPARE(cw.size(), 1);
        // Esc sends a CW request with Param 0.
        QCOMPARE(cw.first().first().value<TDataMessage>().Param, 0);
        Form().ClockTimerTimer();
        QCOMPARE(Text("lbTime"), QStringLiteral("00:00:45"));

        // Alt+A as well.
        Key(CallEd(), Qt::Key_PageUp);
        // Alt+A also drops the shift.
        Key(CallEd(), Qt::Key_A, Qt::AltModifier);
        Form().ClockTimerTimer();
        QCOMPARE(Text("lbTime"), QStringLiteral("00:00:45"));
    }

    void writeLogClockStartsWhereTheLogStands()
    {
        // MyWriteLogTime gives the start of the log's clock.
        Open("cq.xml", "CQ-WW-CW",
             {{"MyConstanta", "16"}, {"MyWriteLog", "1"}, {"MyWriteLogTime", "2016.08.20 08:30"}});
        QVERIFY(Form().windowTitle().endsWith(" :: Writelog"));
        QCOMPARE(Text("lbDate"), QStringLiteral("2016-08-20"));
        QCOMPARE(Text("lbTime"), QStringLiteral("08:30:00"));
        // The log's clock is shown on teal, as a shifted one is.
        QCOMPARE(Label("lbTime")->palette().color(QPalette::Window), QColor(0, 128, 128));
        Form().ClockTimerTimer();
        // A tick does not move the log's clock.
        QCOMPARE(Text("lbTime"), QStringLiteral("08:30:00"));
        Select(3, 1);
        Work("DL1ABC", "59914");
        // Here PageUp moves the log's clock on for good: the QSOs fall at 08:30, 08:31 and 08:33.
        Key(CallEd(), Qt::Key_PageUp);
        Work("K1ABC", "59905");
        Key(CallEd(), Qt::Key_PageUp);
        Key(CallEd(), Qt::Key_PageUp);
        Work("JA1XYZ", "59925");
        QCOMPARE(FormatDateTime("hh:nn:ss", Log().SelectQso(1).DT), QStringLiteral("08:30:00"));
        QCOMPARE(FormatDateTime("hh:nn:ss", Log().SelectQso(2).DT), QStringLiteral("08:31:00"));
        QCOMPARE(FormatDateTime("hh:nn:ss", Log().SelectQso(3).DT), QStringLiteral("08:33:00"));

        // At the next start the clock goes on from the last QSO.
        m_clock->ResetQsoClock(false);
        NewWindow();
        // The new window goes on from the last QSO's time, with no prompt.
        QCOMPARE(Text("lbTime"), QStringLiteral("08:33:00"));
        QVERIFY(Prompts().shown.isEmpty());
    }

    void writeLogWithoutAStartTime()
    {
        Open("cq.xml", "CQ-WW-SSB", {{"MyConstanta", "16"}, {"MyWriteLog", "1"}}, false);
        // Showing the window runs its set-up, which is where the missing time is found.
        Form().show();
        // "{}" is no date: the operator is told, and the set-up stops there.
        QCOMPARE(Prompts().shown.size(), 1);
        QCOMPARE(Prompts().shown.first().kind, QStringLiteral("inform"));
        // The set-up stopped before the sent exchange was filled in, so it keeps its initial text.
        QCOMPARE(TxEd()->text(), QStringLiteral("599 001"));
    }

    void functionKeysAskForCw_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("call");
        // Expected Param of the one CW request, or -1 where no request may come.
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("entryText");
        QTest::addColumn<QString>("callAfter");
        // F1 to F12 ask for requests 1 to 12 and leave the call as it is.
        for (int f = 1; f <= 12; ++f)
            QTest::addRow("F%d", f) << int(Qt::Key_F1) + f - 1 << "DL1ABC" << f << ""
                                    << "DL1ABC";
        // Insert sends the call and the sent exchange as text, written with the cut numbers set in
        // functionKeysAskForCw.
        QTest::newRow("Insert") << int(Qt::Key_Insert) << "DL1ABC" << 13 << "DL1ABC 5NN A6"
                                << "DL1ABC";
        // A slash with no call asks for a repeat with "?" and types nothing.
        QTest::newRow("slash alone") << int(Qt::Key_Slash) << "" << 14 << "?"
                                     << "";
        QTest::newRow("left bracket") << int(Qt::Key_BracketLeft) << "DL1ABC" << 15 << "DL1ABC?"
                                      << "DL1ABC";
        QTest::newRow("right bracket") << int(Qt::Key_BracketRight) << "DL1ABC" << 16 << ""
                                       << "DL1ABC";
        // A letter or digit is typed into the call and still sends one request with Param 0, as
        // Esc does.
        QTest::newRow("a letter") << int(Qt::Key_K) << "DL1ABC" << 0 << ""
                                  << "DL1ABCK";
        QTest::newRow("a digit") << int(Qt::Key_7) << "DL1ABC" << 0 << ""
                                 << "DL1ABC7";
        QTest::newRow("Esc") << int(Qt::Key_Escape) << "DL1ABC" << 0 << ""
                             << "DL1ABC";
        // A slash inside a call is typed and sends nothing.
        QTest::newRow("slash in a call") << int(Qt::Key_Slash) << "DL1ABC" << -1 << ""
                                         << "DL1ABC/";
    }

    void functionKeysAskForCw()
    {
        QFETCH(int, key);
        QFETCH(QString, call);
        QFETCH(int, request);
        QFETCH(QString, entryText);
        QFETCH(QString, callAfter);
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 1);
        // Cut numbers change how the sent exchange is written in the request's text.
        Form().SetCutNumbers({true, true, false});
        CallEd()->setText(call);
        QSignalSpy cw(&Form(), &TNewQsoForm::CwRequested);
        Key(CallEd(), Qt::Key(key));
        QCOMPARE(CallEd()->text(), callAfter);
        if (request < 0) {
            QCOMPARE(cw.size(), 0);
            return;
        }
        QCOMPARE(cw.size(), 1);
        const auto message = cw.first().at(0).value<TDataMessage>();
        // Every request carries Code 7; only Param differs.
        QCOMPARE(message.Code, quint32(7));
        QCOMPARE(message.Param, request);
        QCOMPARE(message.Qso.CALS, call);
        QCOMPARE(message.Qso.TXNR, QStringLiteral("599 16"));
        // No radio, so the QSO in the request has 20M's own frequency.
        QCOMPARE(message.Qso.FREQ, 14050);
        // The second signal argument is the text given for sending.
        QCOMPARE(cw.first().at(1).toString(), entryText);
    }

    void subRoundIsShown()
    {
        Open("russian.xml", "CUP-CW", {{"MyConstanta", "KO85"}});
        // Each tick sets the sub-round label from m_utc: 14:30 gives 1/2, 12:00 gives X and
        // 05:00:01 gives 2/2.
        m_utc = Utc(14, 30);
        Form().ClockTimerTimer();
        QCOMPARE(Text("lbPodtur"), QStringLiteral("1/2"));
        m_utc = Utc(12, 0);
        Form().ClockTimerTimer();
        QCOMPARE(Text("lbPodtur"), QStringLiteral("X"));
        m_utc = Utc(5, 0, 1);
        Form().ClockTimerTimer();
        QCOMPARE(Text("lbPodtur"), QStringLiteral("2/2"));
    }

    void checksumBoxOfTheTeam()
    {
        // NetworkMode 1 shows the checksum box and hides the NET label.
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}, {"NetworkMode", "1"}});
        QVERIFY(!Label("stCrc")->isHidden());
        QVERIFY(Label("nettext")->isHidden());
        Select(3, 1);
        Work("DL1ABC", "59914");
        Form().ClockTimerTimer();
        // After a tick the box shows the log's checksum, which the book reports the same way.
        QCOMPARE(Text("stCrc"), ChecksumText(Log().LogChecksum()));
        QCOMPARE(m_book->Checksum(), Log().LogChecksum());
        QVERIFY(Text("stCrc") != QStringLiteral("00000000"));

        // A station on its own shows no checksum.
        init();
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        QVERIFY(Label("stCrc")->isHidden());
        Work("DL1ABC", "59914");
        Form().ClockTimerTimer();
        // On its own the station leaves the box at its first text.
        QCOMPARE(Text("stCrc"), QStringLiteral("00000000"));
    }

    // The log keeps 16 characters of a call: the box takes no more, so nothing is cut unseen.
    void theCallBoxTakesWhatTheLogKeeps()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        // Nineteen characters typed, sixteen kept.
        Type(CallEd(), "VP2V/W1ABCDEFGHIJKL");
        QCOMPARE(CallEd()->text(), QStringLiteral("VP2V/W1ABCDEFGHI"));
        Key(CallEd(), Qt::Key_Return);
        // setText bypasses the keys, so the space in the exchange is kept as given.
        RxEd()->setText("599 08");
        Key(RxEd(), Qt::Key_Return);
        QCOMPARE(Log().SelectQso(1).CALS, QStringLiteral("VP2V/W1ABCDEFGHI"));
    }

    void spaceClearsTheCallAndOffersTheRst()
    {
        Open("cq.xml", "CQ-WW-SSB", {{"MyConstanta", "16"}});
        Type(CallEd(), "DL1 ABC");
        // A space clears the call, so only what follows it stays.
        QCOMPARE(CallEd()->text(), QStringLiteral("ABC"));
        RxEd()->setFocus();
        Type(RxEd(), "5 ");
        // A space in the exchange puts in the report: 59 on SSB in place of the "5".
        QCOMPARE(RxEd()->text(), QStringLiteral("59"));
        Key(CallEd(), Qt::Key_F3, Qt::AltModifier);
        Key(RxEd(), Qt::Key_Space);
        // After Alt+F3 to CW, a space offers 599 with the cursor at its end.
        QCOMPARE(RxEd()->text(), QStringLiteral("599"));
        QCOMPARE(RxEd()->cursorPosition(), 3);
    }

    void emptyBoxesLogNothing()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        RxEd()->setText("123");
        Key(CallEd(), Qt::Key_Return);
        // Enter on an empty call looks nothing up, leaves the exchange and keeps the focus.
        QCOMPARE(RxEd()->text(), QStringLiteral("123"));
        QCOMPARE(Focused(), CallEd());
        QCOMPARE(Text("LbDxccInfo"), QString());
        RxEd()->setFocus();
        Key(RxEd(), Qt::Key_Return);
        CallEd()->setText("DL1ABC");
        RxEd()->clear();
        // An empty exchange logs nothing and leaves the call in its box.
        Key(RxEd(), Qt::Key_Return);
        QCOMPARE(Log().QsoCount(), 0);
        QCOMPARE(CallEd()->text(), QStringLiteral("DL1ABC"));
    }

    void altAStartsAgain()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Work("DL1ABC", "59914");
        Type(CallEd(), "DL1ABC");
        Key(CallEd(), Qt::Key_Return);
        QCOMPARE(Background(CallEd()), QColor(255, 0, 0));
        RxEd()->setFocus();
        // Alt+A from the exchange box clears both boxes, the red colour and the country line, and
        // goes back to the call.
        Key(RxEd(), Qt::Key_A, Qt::AltModifier);
        QCOMPARE(CallEd()->text(), QString());
        QCOMPARE(RxEd()->text(), QString());
        QCOMPARE(Focused(), CallEd());
        QCOMPARE(Background(CallEd()), Silver);
        QCOMPARE(Text("LbDxccInfo"), QString()); // no country of the call gone
    }

    // The country line follows the call while it is typed, not the call before.
    void theCountryFollowsTheTypedCall()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Work("DL1ABC", "59914");
        Type(CallEd(), "JA1");
        // Three characters are enough for the country line to show Japan while typing.
        QVERIFY2(Text("LbDxccInfo").startsWith("JA , AS , "), qPrintable(Text("LbDxccInfo")));
        Key(CallEd(), Qt::Key_Backspace);
        Key(CallEd(), Qt::Key_Backspace);
        Key(CallEd(), Qt::Key_Backspace);
        // With the call gone the line empties instead of showing DL from the last QSO.
        QCOMPARE(Text("LbDxccInfo"), QString());
    }

    // The report waiting in the exchange box follows a change of the mode.
    void theReportFollowsTheMode()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 0); // SSB
        Work("DL1ABC", "5914");
        // After logging, the SSB report 59 waits in the exchange box.
        QCOMPARE(RxEd()->text(), QStringLiteral("59"));
        Key(CallEd(), Qt::Key_F3, Qt::AltModifier); // CW
        QCOMPARE(RxEd()->text(), QStringLiteral("599"));
        Key(CallEd(), Qt::Key_F3, Qt::AltModifier); // SSB again
        QCOMPARE(RxEd()->text(), QStringLiteral("59"));
        // What the operator typed after the report stays.
        RxEd()->setText(QStringLiteral("59 14"));
        Key(CallEd(), Qt::Key_F3, Qt::AltModifier);
        // Only the report part changes; the typed zone after it stays.
        QCOMPARE(RxEd()->text(), QStringLiteral("599 14"));
    }

    void aRefusedQsoStaysInTheBoxes()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 1);
        // The trigger makes every insert into LOG fail with the message "disk full".
        m_s.database->Exec("CREATE TRIGGER refuse BEFORE INSERT ON LOG "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        Work("DL1ABC", "59914");
        // Dropped at once, so the second try below can be stored.
        m_s.database->Exec("DROP TRIGGER refuse");
        // One prompt carries the database's message.
        QCOMPARE(Prompts().shown.size(), 1);
        QVERIFY2(Prompts().shown.first().text.contains("disk full"),
                 qPrintable(Prompts().shown.first().text));
        // Call and exchange stay in their boxes, so Enter can try again.
        QCOMPARE(CallEd()->text(), QStringLiteral("DL1ABC"));
        QCOMPARE(RxEd()->text(), QStringLiteral("59914"));
        QCOMPARE(Log().QsoCount(), 0);
        // Once stored, it earns its multipliers after all.
        Key(RxEd(), Qt::Key_Return);
        // Zone 14 and DL are still new on 20M, because the failed try counted nothing.
        QCOMPARE(int(Log().SelectQso(1).MULTI), 2);
    }

    void refreshAfterTheLogChanged()
    {
        Open("cq.xml", "CQ-WPX-CW");
        Select(3, 1);
        Work("DL1ABC", "599001");
        Work("K1ABC", "599001");
        QCOMPARE(TxEd()->text(), QStringLiteral("599 003"));
        // Whoever changes the log, the next serial follows it.
        m_book->Delete(2);
        QCOMPARE(TxEd()->text(), QStringLiteral("599 002"));
        // Inserted before the first QSO, with sent serial 007; the next serial follows the last
        // QSO in the log, not the largest one.
        m_book->Insert(1, MakeQso("K1ABC", 0, "599 007", "599 001"));
        QCOMPARE(TxEd()->text(), QStringLiteral("599 002")); // the last QSO is still 599 001
        // Appended with sent serial 041, so 042 is next.
        m_book->Append(MakeQso("K2ABC", 9, "599 041", "599 001"));
        QCOMPARE(TxEd()->text(), QStringLiteral("599 042"));
        // A serial that is no number leaves the text and says why.
        TQso odd = Log().SelectQso(3);
        odd.TXNR = "599 X";
        m_book->Replace(3, odd);
        // A sent serial that is not a number leaves 042 in place and brings one prompt.
        QCOMPARE(TxEd()->text(), QStringLiteral("599 042"));
        QCOMPARE(Prompts().shown.size(), 1);
        m_book->Erase();
        // With the log erased the serial starts again at 001.
        QCOMPARE(TxEd()->text(), QStringLiteral("599 001"));
    }

    void bandAndModeAreKeptForTheNextStart()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        // Band 4 is 15M.
        Select(4, 1);
        Form().move(120, 80);
        // Not shown, so the new window's state comes only from the ini store.
        NewWindow(false);
        QCOMPARE(m_ini->Value("NEWQSO", "UpDownBand.Position").toInt(), 4);
        QCOMPARE(m_ini->Value("NEWQSO", "UpDownMode.Position").toInt(), 1);
        QCOMPARE(m_ini->Value("NEWQSO", "stBand.Caption").toString(), QStringLiteral(" 15M"));
        QCOMPARE(m_ini->Value("NEWQSO", "stMode.Caption").toString(), QStringLiteral("  CW"));
        QCOMPARE(m_ini->Value("NEWQSO", "Left").toInt(), 120);
        QCOMPARE(Text("stBand"), QStringLiteral(" 15M"));
        QCOMPARE(Text("stMode"), QStringLiteral("  CW"));
        QCOMPARE(Form().Entry().Band(), 4);
        QCOMPARE(Form().Entry().Mode(), 1);
        // Showing the window hands its band and mode to the rules.
        Form().show();
        QCOMPARE(int(Rules().CurBand()), 4);
        QCOMPARE(int(Rules().CurMode()), 1);
        QCOMPARE(TxEd()->text(), QStringLiteral("599 16"));
        Type(CallEd(), "K1ABC");
        Key(CallEd(), Qt::Key_Return);
        Key(RxEd(), Qt::Key_Return);
        // 15M's own frequency is 21050 kHz.
        QCOMPARE(Log().SelectQso(1).FREQ, 21050);
    }

    void transceiverReadingIsShown()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        QSignalSpy setFrequency(&Form(), &TNewQsoForm::CatFrequencyRequested);
        // While the entry has the CAT link off, a reading is ignored.
        Form().ShowCatReading(37000, 1); // the link is not on: nothing to show
        QVERIFY(Label("lbFreq")->isHidden());
        Form().Entry().SetCatOn(true);
        // 37000 tenths of a kHz is 3700.0 kHz, so the band shown becomes 80M.
        Form().ShowCatReading(37000, 1);
        QVERIFY(!Label("lbFreq")->isHidden());
        QVERIFY(!Label("lbMode")->isHidden());
        QCOMPARE(Text("stBand"), QStringLiteral(" 80M"));
        QCOMPARE(Text("lbFreq"), QStringLiteral("3700.0 "));
        QCOMPARE(Text("lbMode"), QStringLiteral("  CW"));
        QCOMPARE(TxEd()->text(), QStringLiteral("599 16"));
        // The QSO about to be logged takes the reading in whole kHz: 3700.
        QCOMPARE(Form().InitQso().FREQ, 3700);
        // The band keys tune the transceiver to where it was last on that band.
        Key(CallEd(), Qt::Key_F2, Qt::AltModifier);
        Key(CallEd(), Qt::Key_F1, Qt::AltModifier);
        QCOMPARE(setFrequency.size(), 2);
        QCOMPARE(setFrequency.at(0).first().toInt(), 0);
        QCOMPARE(setFrequency.at(1).first().toInt(), 37000);
    }

    // Through the link: the window shows where the radio is, logs on its band and mode, tunes it
    // when the operator changes band, and goes back to the band's own frequency while the radio
    // is off.
    void theWindowFollowsTheRadio()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        TFakeRadio radio;
        radio.frequency = 140250;
        radio.mode = 1;
        // The factory ignores the rig name and port settings and always returns a fake rig reading
        // `radio`.
        TCatControl cat([&radio](const QString &, const TCatPortSettings &) {
            return std::make_unique<TFakeRig>(radio);
        });
        // The window is attached before the link starts, so it receives the first reading.
        Form().AttachCat(cat);
        cat.Start(QStringLiteral("Icom 746"), QStringLiteral("/dev/ttyUSB0"));
        // QTRY, because readings come from the link's thread.
        QTRY_COMPARE(Text("lbFreq"), QStringLiteral("14025.0 "));
        QVERIFY(Label("lbFreq")->isVisible());
        QCOMPARE(Text("stBand"), QStringLiteral(" 20M"));
        QCOMPARE(Text("stMode"), QStringLiteral("  CW"));

        radio.frequency = 70123;
        // A tick, then the wait, lets the new frequency through to the window.
        Form().ClockTimerTimer();
        QTRY_COMPARE(Text("stBand"), QStringLiteral(" 40M"));
        QCOMPARE(Text("lbFreq"), QStringLiteral("7012.3 "));
        QCOMPARE(Rules().CurBand(), 2);
        Work("DL1ABC", "59914"); // the whole exchange: Enter on CW asks again for less
        QCOMPARE(Log().QsoCount(), 1);
        // The logged frequency is the radio's in whole kHz: 7012.3 becomes 7012.
        QCOMPARE(Log().SelectQso(1).FREQ, 7012);
        QCOMPARE(Log().SelectQso(1).MODE, 1);

        // Back to 20 metres with the keys: the radio goes where it was there.
        Key(CallEd(), Qt::Key_F2, Qt::AltModifier);
        QCOMPARE(Text("stBand"), QStringLiteral(" 20M"));
        QTRY_COMPARE(radio.Tuned(), QList<int>{140250});

        radio.on = false;
        Form().ClockTimerTimer();
        // A silent radio is shown as such: the indicator and the status line.
        QTRY_COMPARE(Text("lbFreq"), TNewQsoForm::RadioSilentIndicator());
        QVERIFY(!Label("lbFreq")->isHidden());
        QCOMPARE(Label("lbFreq")->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(Text("LbDxccInfo"), TNewQsoForm::RadioSilentText());
        QVERIFY(Label("lbMode")->isHidden());
        // With the radio silent the QSO falls back to the band's own frequency, 14050 kHz.
        QCOMPARE(Form().InitQso().FREQ, 14050);
        // Keys are taken while the radio is silent.
        Type(CallEd(), "UA9AA");
        QCOMPARE(CallEd()->text(), QStringLiteral("UA9AA"));

        radio.on = true;
        radio.frequency = 140300;
        // Waits until the link has no work in hand before the next tick.
        QTRY_VERIFY(!cat.Busy());
        Form().ClockTimerTimer();
        QTRY_COMPARE(Text("lbFreq"), QStringLiteral("14030.0 "));
        QVERIFY(!Label("lbFreq")->isHidden());
        QCOMPARE(Label("lbFreq")->palette().color(QPalette::Window), QColor(Qt::black));
        // With the radio back, the QSO takes its frequency again.
        QCOMPARE(Form().InitQso().FREQ, 14030);
    }

    // While a call is typed the window tells what it would bring on this band and mode.
    void worthShownWhileTyping()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 1);
        Work("DL1ABC", "599 14");
        QCOMPARE(Log().QsoCount(), 1);
        QCOMPARE(Text("lbWorth"), QString());
        // New multipliers are shown in dark red and repeats in grey.
        const QColor multi(200, 0, 0), repeat(150, 150, 150);

        Type(CallEd(), "DL1ABC");
        // The call just logged, on the same band and mode, would bring nothing.
        QCOMPARE(Text("lbWorth"), QStringLiteral("Повтор: ничего не даст"));
        QCOMPARE(Label("lbWorth")->palette().color(QPalette::WindowText), repeat);
        Key(CallEd(), Qt::Key_Space); // clears the call
        QCOMPARE(Text("lbWorth"), QString());
        Type(CallEd(), "DL2XYZ");
        // Zone 14 and DL are already worked on 20M, so only 1 point.
        QCOMPARE(Text("lbWorth"), QStringLiteral("Новая связь: 1 очко"));
        // Another band: the zone and the country are new there.
        Key(CallEd(), Qt::Key_F1, Qt::AltModifier);
        QCOMPARE(Text("lbWorth"),
                 QStringLiteral("Новый множитель: зона CQ 14, страна DL · 1 очко"));
        QCOMPARE(Label("lbWorth")->palette().color(QPalette::WindowText), multi);
        // Back to 20M with the call cleared.
        Key(CallEd(), Qt::Key_F2, Qt::AltModifier);
        Key(CallEd(), Qt::Key_Space);
        Type(CallEd(), "K1ABC");
        // Zone 5 and K are new on 20M, and another continent gives 3 points.
        QCOMPARE(Text("lbWorth"), QStringLiteral("Новый множитель: зона CQ 5, страна K · 3 очка"));
        // The exchange typed counts instead of the expected one.
        Key(CallEd(), Qt::Key_Return);
        // The zone offered for K1ABC is 5.
        QCOMPARE(RxEd()->text(), QStringLiteral("5995"));
        RxEd()->selectAll();
        Type(RxEd(), "59904");
        // The typed zone 4 replaces the offered one in what the QSO would bring.
        QCOMPARE(Text("lbWorth"), QStringLiteral("Новый множитель: зона CQ 4, страна K · 3 очка"));
        Key(RxEd(), Qt::Key_Return);
        QCOMPARE(Log().QsoCount(), 2);
        // The logged QSO counts zone 4 and K, two multipliers.
        QCOMPARE(Log().SelectQso(2).MULTI, quint16(2));
        // After logging the line is empty again.
        QCOMPARE(Text("lbWorth"), QString());
    }

    // A call of the call history file gets its exchange from there; the operator may type over.
    void exchangeFromTheCallHistory()
    {
        Open("cq.xml", "CQ-WW-CW", {{"MyConstanta", "16"}});
        Select(3, 1);
        TCallHistory history;
        // A header line naming the columns, then DL3ZZ with CQ zone 15.
        history.Parse("!!Order!!,Call,CqZone\nDL3ZZ,15\n");
        // The contest rules say which history column holds the exchange.
        history.SetExchangeColumn(Rules().Contest().HistoryColumn);
        // The entry keeps a pointer to this local history, so it is cleared again before the
        // method returns.
        Form().Entry().SetCallHistory(&history);
        Type(CallEd(), "DL3ZZ");
        QCOMPARE(Text("lbWorth"),
                 QStringLiteral("Новый множитель: зона CQ 15, страна DL · 1 очко"));
        Key(CallEd(), Qt::Key_Return);
        QCOMPARE(RxEd()->text(), QStringLiteral("59915"));
        RxEd()->setText("59914");
        Key(RxEd(), Qt::Key_Return);
        QCOMPARE(Log().SelectQso(1).RXNR, QStringLiteral("599 14"));
        // Worked now: the log's exchange goes before the file's.
        Key(CallEd(), Qt::Key_F1, Qt::AltModifier);
        Type(CallEd(), "DL3ZZ");
        Key(CallEd(), Qt::Key_Return);
        // The exchange logged on 20M is offered, not the file's zone 15.
        QCOMPARE(RxEd()->text(), QStringLiteral("59914"));
        Form().Entry().SetCallHistory(nullptr);
    }
};

QTEST_MAIN(TestNewQsoForm)
#include "tst_newqsoform.moc"
