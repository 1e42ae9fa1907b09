// The contest selection dialog offscreen, with scripted answers, and the main window's
// "Новый контест" command.

#include "Adif.h"
#include "IniStore.h"
#include "MainForm.h"
#include "SelContForm.h"
#include "SelectionFixture.h"
#include "WidgetChild.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QUrl>

namespace {

// Must match the fixture's contest titles exactly, since Select uses MatchExactly.
const QString CqWwCw = QStringLiteral("CQ World Wide DX Contest — CW");
const QString CqWpxCw = QStringLiteral("CQ WW WPX Contest — CW");
const QString IaruHf = QStringLiteral("IARU HF World Championship");

// A station with an INI file and a dialog factory that records the addresses it opens.
struct TFormStation : TSelectionStation
{
    // The INI file sits in the station's program folder and keeps the dialog's position between
    // forms.
    TFormStation()
        : ini(s.folders.programFolder + "kordvex.ini")
    {}

    // The caller owns the returned dialog. The last argument stands in for opening a link: it
    // records each URL in opened instead.
    TSelContForm *NewForm(QWidget *owner = nullptr)
    {
        return new TSelContForm(Services(), s.prompts, ini, owner,
                                [this](const QUrl &url) { opened << url.toString(); });
    }

    TIniStore ini;
    QStringList opened;
};

// A failed QVERIFY2 here returns only from this helper. The test is marked failed but the caller
// goes on.
void Select(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    list->setCurrentItem(found.first());
}

void ChooseGroup(QComboBox *box, const QString &group)
{
    // findText returns -1 for a missing group, which QVERIFY2 reports with the group name.
    const int index = box->findText(group);
    QVERIFY2(index >= 0, qPrintable(group));
    box->setCurrentIndex(index);
}

} // namespace

class TestSelContForm : public QObject
{
    Q_OBJECT

private slots:
    void controlsAndTexts()
    {
        TFormStation st;
        // The configured call is what lbCall shows on the parameters page.
        st.s.config->ConfigSet("MyCall", "R1ABC");
        std::unique_ptr<TSelContForm> form(st.NewForm());
        QCOMPARE(form->windowTitle(), QStringLiteral("Select contest"));
        QVERIFY(!form->isModal());
        auto *pages = Child<QStackedWidget>(form.get(), "PageControl");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("TabContest"));
        QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TabParam"));
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(!Child<QComboBox>(form.get(), "CbGroup")->isEditable());
        // Child fails the test when no LBCnt is found; the return value isn't needed.
        Child<QListWidget>(form.get(), "LBCnt");
        QCOMPARE(Child<QPushButton>(form.get(), "btNext")->text(), QStringLiteral(">>>"));
        QCOMPARE(Child<QPushButton>(form.get(), "btOK")->text(), QStringLiteral("OK"));
        QCOMPARE(Child<QPushButton>(form.get(), "btLast")->text(), QStringLiteral("<<<"));

        auto *rgContest = Child<QGroupBox>(form.get(), "rgContest");
        QCOMPARE(rgContest->title(), QStringLiteral("Contest"));
        QCOMPARE(Child<QRadioButton>(rgContest, "rgContest0")->text(),
                 QStringLiteral("Работа в контесте"));
        QCOMPARE(Child<QRadioButton>(rgContest, "rgContest1")->text(),
                 QStringLiteral("Писать отчет"));
        QVERIFY(Child<QRadioButton>(rgContest, "rgContest0")->isChecked());
        QVERIFY(!rgContest->isHidden());

        auto *firstQso = Child<QLabel>(form.get(), "lbFirstQso");
        QCOMPARE(firstQso->text(), QStringLiteral("Дата и время  первого QSO"));
        // The first-QSO date and time only appear once a report is chosen.
        QVERIFY(firstQso->isHidden());
        auto *date = Child<QDateEdit>(form.get(), "dtFirstQsoDate");
        // The date starts at today and the time at midnight.
        QCOMPARE(date->date(), QDate::currentDate());
        QCOMPARE(date->displayFormat(), QStringLiteral("yyyy.MM.dd"));
        QVERIFY(date->isHidden());
        auto *time = Child<QTimeEdit>(form.get(), "dtFirstQsoTime");
        QCOMPARE(time->text(), QStringLiteral("00:00"));
        QVERIFY(time->isHidden());

        auto *rgMode = Child<QGroupBox>(form.get(), "rgMode");
        QCOMPARE(rgMode->title(), QStringLiteral("Mode contest"));
        QCOMPARE(Child<QRadioButton>(rgMode, "rgMode0")->text(), QStringLiteral("CW"));
        QCOMPARE(Child<QRadioButton>(rgMode, "rgMode1")->text(), QStringLiteral("SSB"));
        QVERIFY(Child<QRadioButton>(rgMode, "rgMode0")->isChecked());
        QVERIFY(rgMode->isHidden());

        // lbPrompt stays hidden until a contest with a constant is chosen.
        QVERIFY(Child<QLineEdit>(form.get(), "lbPrompt")->isHidden());
        QCOMPARE(Child<QLabel>(form.get(), "lbCallLabel")->text(), QStringLiteral("CALL:"));
        QVERIFY(!Child<QLineEdit>(form.get(), "lbCall")->isHidden());
        QCOMPARE(Child<QLineEdit>(form.get(), "lbCall")->text(), QStringLiteral("R1ABC"));

        auto *url = Child<QLabel>(form.get(), "lbURL");
        QCOMPARE(url->text(), QStringLiteral("Прочитать положение"));
        QVERIFY(url->isHidden());
        QVERIFY(url->font().bold());
        QVERIFY(url->font().underline());
        QCOMPARE(url->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(url->styleSheet().contains("blue"));
    }

    void absentCallLeavesTheFieldEmpty()
    {
        TFormStation st;
        std::unique_ptr<TSelContForm> form(st.NewForm());
        QCOMPARE(Child<QLineEdit>(form.get(), "lbCall")->text(), QString());
    }

    void showingListsTheGroupsOnce()
    {
        TFormStation st;
        std::unique_ptr<TSelContForm> form(st.NewForm());
        form->show();
        auto *groups = Child<QComboBox>(form.get(), "CbGroup");
        auto *contests = Child<QListWidget>(form.get(), "LBCnt");
        // Three groups with the CQ group first, holding four contests, none of them selected.
        QCOMPARE(groups->count(), 3);
        QCOMPARE(groups->currentText(), CqGroup);
        QCOMPARE(contests->count(), 4);
        QCOMPARE(contests->item(0)->text(), CqWwCw);
        QVERIFY(contests->selectedItems().isEmpty());
        QVERIFY(st.s.prompts.shown.isEmpty());

        // Nothing chosen: the message, and the first page stays.
        QTest::mouseClick(Child<QPushButton>(form.get(), "btNext"), Qt::LeftButton);
        // Next with no contest chosen shows one message and stays on the first page.
        QCOMPARE(st.s.prompts.Texts(), QStringList{"Не выбран контест"});
        QCOMPARE(Child<QStackedWidget>(form.get(), "PageControl")->currentIndex(), 0);

        // The Russian group holds eight contests.
        ChooseGroup(groups, RussianGroup);
        QCOMPARE(contests->count(), 8);
        // Showing again rebuilds the lists: still three groups, not six, and the selection is back
        // to the CQ group.
        form->hide();
        form->show();
        QCOMPARE(groups->count(), 3);
        QCOMPARE(groups->currentText(), CqGroup);
        QCOMPARE(contests->count(), 4);
    }

    void aBrokenFileIsReportedAndListsNothing()
    {
        TFormStation st;
        // An unclosed element makes the file unreadable. One message names it.
        st.WriteDataFile("broken.xml", "<contest_rules name=\"x\"><contest></contest_rules>");
        std::unique_ptr<TSelContForm> form(st.NewForm());
        form->show();
        QCOMPARE(st.s.prompts.shown.size(), 1);
        QVERIFY(st.s.prompts.shown[0].text.contains("broken.xml"));
        auto *groups = Child<QComboBox>(form.get(), "CbGroup");
        // A fourth group with an empty title comes first and is current, and it lists no contests.
        QCOMPARE(groups->count(), 4);
        QCOMPARE(groups->itemText(0), QString());
        // The empty line is the first: its contests list is empty.
        QCOMPARE(Child<QListWidget>(form.get(), "LBCnt")->count(), 0);
        ChooseGroup(groups, CqGroup);
        QCOMPARE(Child<QListWidget>(form.get(), "LBCnt")->count(), 4);
        groups->setCurrentIndex(0);
        QCOMPARE(Child<QListWidget>(form.get(), "LBCnt")->count(), 0);
    }

    void parametersPage()
    {
        TFormStation st;
        std::unique_ptr<TSelContForm> form(st.NewForm());
        form->show();
        auto *pages = Child<QStackedWidget>(form.get(), "PageControl");
        auto *groups = Child<QComboBox>(form.get(), "CbGroup");
        auto *contests = Child<QListWidget>(form.get(), "LBCnt");
        auto *prompt = Child<QLineEdit>(form.get(), "lbPrompt");
        auto *promptLabel = Child<QLabel>(form.get(), "lbPromptLabel");
        auto *rgMode = Child<QGroupBox>(form.get(), "rgMode");
        auto *url = Child<QLabel>(form.get(), "lbURL");

        // A contest with a constant and a link, one mode.
        Select(contests, CqWwCw);
        QTest::mouseClick(Child<QPushButton>(form.get(), "btNext"), Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), 1);
        QVERIFY(prompt->isVisible());
        QCOMPARE(promptLabel->text(), QStringLiteral("Ваша зона CQ (например 16)"));
        QVERIFY(!rgMode->isVisible());
        QVERIFY(url->isVisible());
        QCOMPARE(form->Url(), QStringLiteral("https://www.cqww.com/rules.htm"));
        // Clicking the link goes through the injected opener, so st.opened records the address.
        QTest::mouseClick(url, Qt::LeftButton);
        QCOMPARE(st.opened, QStringList{"https://www.cqww.com/rules.htm"});

        // The pointer over the link strikes it through.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(url, &enter);
        QVERIFY(url->font().strikeOut());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(url, &leave);
        QVERIFY(!url->font().strikeOut());

        // Back, and a mixed-mode contest.
        QTest::mouseClick(Child<QPushButton>(form.get(), "btLast"), Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), 0);
        ChooseGroup(groups, InternationalGroup);
        // IARU HF is mixed-mode and asks for an ITU zone.
        Select(contests, IaruHf);
        QTest::mouseClick(Child<QPushButton>(form.get(), "btNext"), Qt::LeftButton);
        QVERIFY(rgMode->isVisible());
        QCOMPARE(promptLabel->text(), QStringLiteral("Ваша зона ITU (например 29)"));

        // Once shown, the constant and the mode stay shown.
        QTest::mouseClick(Child<QPushButton>(form.get(), "btLast"), Qt::LeftButton);
        ChooseGroup(groups, CqGroup);
        Select(contests, CqWpxCw);
        QTest::mouseClick(Child<QPushButton>(form.get(), "btNext"), Qt::LeftButton);
        QVERIFY(rgMode->isVisible());
        QVERIFY(prompt->isVisible());
        // The link follows the chosen contest even though the visibility of the controls doesn't
        // reset.
        QCOMPARE(form->Url(), QStringLiteral("https://www.cqwpx.com/rules.htm"));
    }

    void contestOrReport()
    {
        TFormStation st;
        std::unique_ptr<TSelContForm> form(st.NewForm());
        form->show();
        Select(Child<QListWidget>(form.get(), "LBCnt"), CqWpxCw);
        form->btNextClick();
        auto *label = Child<QLabel>(form.get(), "lbFirstQso");
        auto *date = Child<QDateEdit>(form.get(), "dtFirstQsoDate");
        auto *time = Child<QTimeEdit>(form.get(), "dtFirstQsoTime");
        // Choosing to write a report shows the first-QSO date and time; going back to working in
        // the contest hides them.
        Child<QRadioButton>(form.get(), "rgContest1")->click();
        QVERIFY(label->isVisible() && date->isVisible() && time->isVisible());
        Child<QRadioButton>(form.get(), "rgContest0")->click();
        QVERIFY(!label->isVisible() && !date->isVisible() && !time->isVisible());
    }

    void confirmingWithBackupThenCancel()
    {
        TFormStation st;
        st.s.config->ConfigSet("MyCall", "R1ABC/3");
        st.s.config->ConfigSet("MyContest", "T1");
        // Two stored QSOs, so confirming asks about clearing the log and backing it up.
        st.AddQsos(2);
        const QStringList before = st.ConfigSnapshot();
        QPointer<TSelContForm> form = st.NewForm();
        // Declared after st, so it is destroyed first and the dialog goes before the station it
        // uses. If the dialog has already deleted itself, the pointer is null and nothing is
        // deleted.
        const auto release = qScopeGuard([&] { delete form.data(); }); // before the station
        form->show();
        ChooseGroup(Child<QComboBox>(form, "CbGroup"), InternationalGroup);
        Select(Child<QListWidget>(form, "LBCnt"), IaruHf);
        form->btNextClick();
        Child<QLineEdit>(form, "lbPrompt")->setText("29");
        Child<QRadioButton>(form, "rgMode1")->click();
        Child<QRadioButton>(form, "rgContest1")->click();
        Child<QDateEdit>(form, "dtFirstQsoDate")->setDate(QDate(2024, 5, 11));
        Child<QTimeEdit>(form, "dtFirstQsoTime")->setTime(QTime(8, 0));
        Child<QLineEdit>(form, "lbCall")->setText("ua3abc");
        // The backup name starts with the old call, with "/" written as "_", and the old contest
        // id T1.
        const QString backup = st.s.folders.programFolder + "R1ABC_3_T1_20240511-210509.adi";

        // Cancel: the dialog stays open, nothing changes.
        st.s.prompts.confirmAnswers = {false};
        QSignalSpy accepted(form.data(), &QDialog::accepted);
        QVERIFY(!form->btOKClick());
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(st.s.prompts.Texts(),
                 QStringList{"Журнал связей будет очищен и сохранен в файле\r" + backup});
        QCOMPARE(st.ConfigSnapshot(), before);
        QCOMPARE(st.s.log->QsoCount(), 2);
        QVERIFY(!QFile::exists(backup));
        QVERIFY(form->isVisible());

        // OK: backup, settings, cleared log, new rules; the dialog closes.
        st.s.prompts.shown.clear();
        st.s.prompts.confirmAnswers = {true};
        QTest::mouseClick(Child<QPushButton>(form, "btOK"), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1); // the entry window takes the keyboard on it
        QCOMPARE(st.s.prompts.Texts(),
                 (QStringList{"Журнал связей будет очищен и сохранен в файле\r" + backup,
                              "Программу надо выключить и\r\n включить заново"}));
        QVERIFY(QFile::exists(backup));
        // The backup holds both QSOs, and the log is emptied.
        QCOMPARE(ReadAdifFile(backup).records.size(), 2);
        QCOMPARE(st.s.log->QsoCount(), 0);
        // The call is upper-cased, the report choice is stored as MyWriteLog=1 with the date and
        // time in "yyyy.MM.dd HH:mm" form, and rgMode1 is stored as SSB.
        QCOMPARE(
            st.ConfigSnapshot(),
            (QStringList{"MyCall=UA3ABC", "MyContest=IARU-HF", "MyContestName=" + IaruHf,
                         "MyFileContest=international.xml", "MyWriteLog=1",
                         "MyWriteLogTime=2024.05.11 08:00", "MyConstanta=29", "MyWorkMode=SSB"}));
        // The rules holder has loaded the new contest and its constant.
        QCOMPARE(st.holder.Rules().ContestName(), IaruHf);
        QCOMPARE(st.holder.Rules().Constant(), QStringLiteral("29"));
        // The dialog is released after closing, not at once, hence the wait.
        QTRY_VERIFY(form.isNull()); // closed and released
    }

    // The whole choice from the keyboard: an arrow chooses the first contest, Enter goes on, Tab
    // walks down the page, Enter confirms.
    void keyboardAlone()
    {
        TFormStation st;
        std::unique_ptr<TSelContForm> form(st.NewForm());
        form->show();
        form->activateWindow();
        // Keyboard focus is only given to an active window.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto *contests = Child<QListWidget>(form.get(), "LBCnt");
        QCOMPARE(QApplication::focusWidget(), contests);
        // With nothing selected, Down selects the first contest.
        QTest::keyClick(contests, Qt::Key_Down);
        QCOMPARE(contests->selectedItems().size(), 1);
        QCOMPARE(contests->selectedItems().first()->text(), CqWwCw);
        // Return on the list acts as Next.
        QTest::keyClick(contests, Qt::Key_Return);
        auto *pages = Child<QStackedWidget>(form.get(), "PageControl");
        QCOMPARE(pages->currentIndex(), 1);

        QWidget *at = QApplication::focusWidget();
        // On the parameters page, focus starts at the first radio button.
        QCOMPARE(at->objectName(), QStringLiteral("rgContest0"));
        QStringList order;
        // Four Tab presses record the focus order over the visible controls.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"lbPrompt", "lbCall", "btLast", "btOK"}));
        Child<QLineEdit>(form.get(), "lbPrompt")->setText("16");
        QLineEdit *call = Child<QLineEdit>(form.get(), "lbCall");
        call->setFocus();
        QTest::keyClicks(call, "ra3dx");
        // Return in the call field confirms. With no QSOs logged, no backup question is asked, and
        // only the restart message appears.
        QTest::keyClick(call, Qt::Key_Return);
        QCOMPARE(st.s.prompts.Texts(),
                 QStringList{"Программу надо выключить и\r\n включить заново"});
        QCOMPARE(st.s.config->ConfigGet("MyContest"), QStringLiteral("CQ-WW-CW"));
        QCOMPARE(st.s.config->ConfigGet("MyCall"), QStringLiteral("RA3DX"));
    }

    // The new contest works at once: the restart is asked for only where the program says it is
    // needed (a log on a SQL server, chosen by the call at start), with the old and the new call.
    void restartOnlyWhenNeeded_data()
    {
        QTest::addColumn<bool>("needed");
        QTest::newRow("not needed") << false;
        QTest::newRow("needed") << true;
    }

    void restartOnlyWhenNeeded()
    {
        QFETCH(bool, needed);
        TFormStation st;
        st.s.config->ConfigSet("MyCall", "R1ABC");
        TContestSelectionServices services = st.Services();
        QStringList asked;
        // The service gets the old call and the new call upper-cased, and its answer alone decides
        // whether the restart message is shown.
        services.restartNeeded = [&](const QString &oldCall, const QString &newCall) {
            asked << oldCall << newCall;
            return needed;
        };
        TSelContForm form(services, st.s.prompts, st.ini);
        form.show();
        ChooseGroup(Child<QComboBox>(&form, "CbGroup"), CqGroup);
        Select(Child<QListWidget>(&form, "LBCnt"), CqWwCw);
        form.btNextClick();
        Child<QLineEdit>(&form, "lbPrompt")->setText("16");
        Child<QLineEdit>(&form, "lbCall")->setText("ra3dx");
        QVERIFY(form.btOKClick());
        QCOMPARE(asked, (QStringList{"R1ABC", "RA3DX"}));
        QCOMPARE(st.s.prompts.Texts(),
                 needed ? QStringList{"Программу надо выключить и\r\n включить заново"}
                        : QStringList());
        // The call is saved whether or not a restart is asked for.
        QCOMPARE(st.s.config->ConfigGet("MyCall"), QStringLiteral("RA3DX"));
    }

    void contestTitlesShowWhole()
    {
        TFormStation st;
        std::unique_ptr<TSelContForm> form(st.NewForm());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto *contests = Child<QListWidget>(form.get(), "LBCnt");
        ChooseGroup(Child<QComboBox>(form.get(), "CbGroup"), RussianGroup);
        QVERIFY(contests->count() > 0);
        for (int i = 0; i < contests->count(); ++i) {
            QListWidgetItem *item = contests->item(i);
            // Each title is also its tooltip and must fit the list's viewport width.
            QCOMPARE(item->toolTip(), item->text());
            QVERIFY2(contests->fontMetrics().horizontalAdvance(item->text()) <=
                         contests->viewport()->width(),
                     qPrintable(item->text()));
        }
    }

    void positionIsKept()
    {
        TFormStation st;
        {
            std::unique_ptr<TSelContForm> form(st.NewForm());
            form->show();
            // Destroying the form stores its position under SELECTCONTEST, and the next form opens
            // at that place.
            form->move(123, 45);
        }
        QCOMPARE(st.ini.Value("SELECTCONTEST", "Left").toInt(), 123);
        QCOMPARE(st.ini.Value("SELECTCONTEST", "Top").toInt(), 45);
        std::unique_ptr<TSelContForm> again(st.NewForm());
        QCOMPARE(again->pos(), QPoint(123, 45));
    }

    void newContestCommand()
    {
        TFormStation st;
        {
            // Without a newContestDialog service, the menu item is disabled.
            TMainFormServices none;
            none.log = &st.book;
            TMainForm main("1.2.3.4", st.ini, st.s.prompts, none);
            // New contest is the first action of the File menu.
            QAction *item = main.FileMenu()->actions().at(0);
            QCOMPARE(item->objectName(), QStringLiteral("MenuNewContest"));
            QVERIFY(!item->isEnabled());
            main.MenuNewContestClick(); // nothing happens
        }

        TMainFormServices services;
        services.log = &st.book;
        QList<QPointer<TSelContForm>> made;
        // Each trigger calls the factory, so two triggers give two separate, non-modal dialogs
        // owned by the main window.
        services.newContestDialog = [&](QWidget *owner) {
            TSelContForm *form = st.NewForm(owner);
            made << form;
            return form;
        };
        TMainForm main("1.2.3.4", st.ini, st.s.prompts, services);
        main.show();
        QAction *item = main.FileMenu()->actions().at(0);
        QVERIFY(item->isEnabled());
        item->trigger();
        item->trigger();
        QCOMPARE(made.size(), 2);
        QVERIFY(made[0] != made[1]);
        for (const QPointer<TSelContForm> &form : made) {
            QVERIFY(form->isVisible());
            QVERIFY(!form->isModal());
            QCOMPARE(form->parentWidget(), &main);
            QCOMPARE(Child<QComboBox>(form, "CbGroup")->count(), 3);
        }
        // Closing one releases it; the other stays.
        made[0]->close();
        QTRY_VERIFY(made[0].isNull());
        QVERIFY(made[1]->isVisible());
    }
};

QTEST_MAIN(TestSelContForm)
#include "tst_selcontform.moc"
