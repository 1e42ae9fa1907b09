// The setup dialog's page for the score that goes out (scoreboards and the score page): what it
// shows, what Save stores and announces, addresses it refuses; and the board's line that shows
// what became of the posts.

#include "BoardForm.h"
#include "CallLookup.h"
#include "IniStore.h"
#include "LogBook.h"
#include "RulesHolder.h"
#include "ScoreSettingsPage.h"
#include "SetupForm.h"
#include "TestStation.h"
#include "WidgetChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Used both as the stored password and inside a refused address, so the tests can check that no
// message text ever contains it.
const QString Password = QStringLiteral("Zx9-secret-Qw");

// Members are built in declaration order: s first, then lookup from its database, then holder from
// its config, lookup and data folder.
struct TScoreSetupStation
{
    // Runs after all members are built, so messages shown while building them are dropped and each
    // test counts only its own.
    TScoreSetupStation() { s.prompts.shown.clear(); }

    // Every form gets an empty serial-port list. WA_DeleteOnClose is switched off so that closing
    // on OK doesn't delete a form the unique_ptr still owns.
    std::unique_ptr<TSetupForm> NewForm()
    {
        TSetupServices services;
        services.portNames = [] { return QStringList(); };
        auto form = std::make_unique<TSetupForm>(*s.config, holder, ini, s.prompts, services);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        return form;
    }

    TTestStation s;
    TCallLookup lookup{*s.database};
    TRulesHolder holder{*s.config, lookup, s.folders.dataFolder};
    TIniStore ini{s.folders.programFolder + "kordvex.ini"};
};

// The page is found by caption, not by index. qFatal aborts the whole run if no tab has that
// caption.
QWidget *ScorePage(TSetupForm *form)
{
    auto *pages = Child<QTabWidget>(form, "PageControl");
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == TScoreSettingsPage::Caption())
            return pages->widget(i);
    qFatal("no scoreboard page");
}

} // namespace

class TestScoreSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        TScoreSetupStation st;
        auto form = st.NewForm();
        QWidget *page = ScorePage(form.get());
        QVERIFY(!Child<QCheckBox>(page, "cbScoreboardOn")->isChecked());
        QVERIFY(!Child<QCheckBox>(page, "cbScorePageOn")->isChecked());
        QVERIFY(!Child<QCheckBox>(page, "cbScorePageOpen")->isChecked());
        QVERIFY(!Child<QLineEdit>(page, "edScoreboardUrl")->isEnabled());
        QCOMPARE(Child<QLineEdit>(page, "edScoreboardPass")->echoMode(), QLineEdit::Password);
        auto *minutes = Child<QSpinBox>(page, "seScoreboardMinutes");
        // Posting every 2 minutes by default, with 1 as the lowest value allowed.
        QCOMPARE(minutes->value(), 2);
        QCOMPARE(minutes->minimum(), 1);
        QCOMPARE(Child<QSpinBox>(page, "seScorePagePort")->value(), 8073);
        // The Cabrillo categories, as the report asks for them.
        const QList<std::pair<const char *, QString>> boxes{
            {"cbScoreOps", "SINGLE-OP"},   {"cbScoreMode", "MIXED"},
            {"cbScorePower", "HIGH"},      {"cbScoreBands", "ALL"},
            {"cbScoreTransmitter", "ONE"}, {"cbScoreAssisted", "ASSISTED"}};
        for (const auto &[name, selected] : boxes)
            QCOMPARE(Child<QComboBox>(page, name)->currentText(), selected);
        // Seven band choices in all.
        QCOMPARE(Child<QComboBox>(page, "cbScoreBands")->count(), 7);

        // Saving the other pages alone stores nothing of this one and announces nothing.
        QSignalSpy update(form.get(), &TSetupForm::ScoreboardUpdate);
        // With posting left off, OK succeeds but neither stores ScoreboardOn nor emits
        // ScoreboardUpdate.
        QVERIFY(form->btOKClick());
        QCOMPARE(update.count(), 0);
        QCOMPARE(st.s.config->ConfigGet("ScoreboardOn"), std::nullopt);
    }

    void saveStoresAndAnnounces()
    {
        TScoreSetupStation st;
        {
            auto form = st.NewForm();
            QWidget *page = ScorePage(form.get());
            // Checking the box is what enables the address field.
            QTest::mouseClick(Child<QCheckBox>(page, "cbScoreboardOn"), Qt::LeftButton);
            QVERIFY(Child<QLineEdit>(page, "edScoreboardUrl")->isEnabled());
            // Two addresses separated by a space are accepted, and they are stored as one string.
            QTest::keyClicks(Child<QLineEdit>(page, "edScoreboardUrl"),
                             "https://scores.example/post http://127.0.0.1:9/x");
            QTest::keyClicks(Child<QLineEdit>(page, "edScoreboardUser"), "ra3dx");
            QTest::keyClicks(Child<QLineEdit>(page, "edScoreboardPass"), Password);
            Child<QComboBox>(page, "cbScoreMode")->setCurrentText("CW");
            Child<QComboBox>(page, "cbScorePower")->setCurrentText("LOW");
            Child<QSpinBox>(page, "seScoreboardMinutes")->setValue(5);
            Child<QCheckBox>(page, "cbScorePageOn")->setChecked(true);
            Child<QSpinBox>(page, "seScorePagePort")->setValue(8200);
            QSignalSpy update(form.get(), &TSetupForm::ScoreboardUpdate);
            QVERIFY(form->btOKClick());
            // One save emits the update signal exactly once.
            QCOMPARE(update.count(), 1);
        }
        // The form has been destroyed at the end of the block, so only stored settings are read
        // here.
        const TScoreboardSettings s = TScoreboardSettings::Read(*st.s.config);
        QVERIFY(s.postOn);
        QCOMPARE(s.urls, QStringLiteral("https://scores.example/post http://127.0.0.1:9/x"));
        QCOMPARE(s.user, QStringLiteral("ra3dx"));
        QCOMPARE(s.password, Password);
        QCOMPARE(s.category.mode, QStringLiteral("CW"));
        QCOMPARE(s.category.power, QStringLiteral("LOW"));
        QCOMPARE(s.minutes, 5);
        QVERIFY(s.pageOn);
        QCOMPARE(int(s.pagePort), 8200);
        // cbScorePageOpen was never checked.
        QVERIFY(!s.pageOpen);
        // Shown again next time, the password masked; no message holds it.
        auto form = st.NewForm();
        auto *pass = Child<QLineEdit>(ScorePage(form.get()), "edScoreboardPass");
        QCOMPARE(pass->text(), Password);
        QCOMPARE(pass->echoMode(), QLineEdit::Password);
        for (const QString &text : st.s.prompts.Texts())
            QVERIFY2(!text.contains(Password), qPrintable(text));
    }

    void addressesItRefuses_data()
    {
        QTest::addColumn<QString>("urls");
        QTest::newRow("none") << "";
        QTest::newRow("not http") << "ftp://scores.example/";
        // An address that carries a user name and password is refused.
        QTest::newRow("login in the address") << "http://ra3dx:" + Password + "@scores.example/";
    }
    void addressesItRefuses()
    {
        QFETCH(QString, urls);
        TScoreSetupStation st;
        auto form = st.NewForm();
        form->show();
        QWidget *page = ScorePage(form.get());
        Child<QCheckBox>(page, "cbScoreboardOn")->setChecked(true);
        Child<QLineEdit>(page, "edScoreboardUrl")->setText(urls);
        // Switching to the first tab shows that a refused save brings the score page back to the
        // front.
        Child<QTabWidget>(form.get(), "PageControl")->setCurrentIndex(0);
        QSignalSpy update(form.get(), &TSetupForm::ScoreboardUpdate);
        // A refused address makes OK return false. The form stays open, with exactly one message
        // and no setting stored.
        QVERIFY(!form->btOKClick());
        QVERIFY(form->isVisible());
        QCOMPARE(Child<QTabWidget>(form.get(), "PageControl")->currentWidget(), page);
        QCOMPARE(update.count(), 0);
        QCOMPARE(st.s.prompts.shown.size(), 1);
        QVERIFY(!st.s.prompts.Texts().join('\n').contains(Password));
        QCOMPARE(st.s.config->ConfigGet("ScoreboardOn"), std::nullopt);
        QCOMPARE(st.s.config->ConfigGet("ScoreboardUrl"), std::nullopt);
    }

    // The board's line: hidden while empty, red for a failure.
    void theBoardsStatusLine()
    {
        TTestStation s;
        TCallLookup lookup{*s.database};
        TRulesHolder holder{*s.config, lookup, s.folders.dataFolder};
        TLogBook book{*s.database, *s.log, holder};
        TIniStore ini{s.folders.programFolder + "kordvex.ini"};
        TBoardForm board(book, holder, ini, s.prompts);
        board.show();
        // Visibility is only meaningful once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        auto *line = Child<QLabel>(&board, "lbScoreboard");
        QVERIFY(!line->isVisible());
        // The second argument marks a failure, and a failure gets a red style.
        board.ShowScoreboardState("Табло: не отправлено", true);
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("Табло: не отправлено"));
        QVERIFY(line->styleSheet().contains("red"));
        board.ShowScoreboardState("Табло: счёт отправлен", false);
        QVERIFY(!line->styleSheet().contains("red"));
        // An empty text hides the line again.
        board.ShowScoreboardState(QString(), false);
        QVERIFY(!line->isVisible());
    }
};

QTEST_MAIN(TestScoreSettings)
#include "tst_scoresettings.moc"
