/*
 * Qt Test cases for the Cabrillo report dialog, the personal-data report dialog and the operator
 * call picker, all run offscreen against a throwaway TTestStation. Each test builds a
 * TReportContext with Context, copies the stored QSOs into a TListLog that the dialog reads, and
 * passes a TReportWorker that writes the report off the GUI thread. Confirmations are scripted
 * through s.prompts.confirmAnswers. A save either returns false at once or ends in the Written
 * signal, whose string is empty on success and is the error text otherwise. The written file is
 * then read back line by line with FileLines.
 */
#include "CabrilioForm.h"
#include "Cabrillo.h"
#include "ErmakForm.h"
#include "FormSelCall.h"
#include "IniStore.h"
#include "LogSource.h"
#include "OperatorRegister.h"
#include "ReportFiles.h"
#include "TestStation.h"
#include "WidgetChild.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Fixed report context shared by every test. The configured call "R1ABC/P" is what the tests
// expect to see as the report file R1ABC_P.cbr in the program folder, and as the CALLSIGN header
// line.
TReportContext Context(const TTestStation &s, const QString &contestFile)
{
    TReportContext c;
    c.version = "1.2.3.4";
    // The station's program folder is where the report goes. cabrilloDialogStaysOpenWhenNotWritten
    // points it at a missing subfolder so that the write fails.
    c.programFolder = s.folders.programFolder;
    c.configuredCall = "R1ABC/P";
    c.rulesCall = "R1ABC/P";
    c.contestName = "Чемпионат";
    c.contestFile = contestFile;
    c.contestId = "RCC";
    return c;
}

// Writes nothing: whatever the station, it returns the same contest rules file from the test data,
// which the dialogs read for contests, mode, e-mail and rules link.
QString WriteContest(const TTestStation &)
{
    return QStringLiteral(KORDVEX_TEST_DATA "/reports/contest.xml");
}

// The log as the report dialogs read it, held in a list: a QSO the test logs goes there.
class TListLog : public TLogSource
{
public:
    // Takes the list by value and moves it in, so the dialog sees this copy and not the station's
    // log.
    explicit TListLog(QList<TQso> qsos = {})
        : qsos(std::move(qsos))
    {}
    const QList<TQso> &Qsos() const override { return qsos; }
    // No QSO ever counts as a repeat, and FindRepeat answers 0 for any QSO, so repeat handling
    // never changes what is written.
    bool IsRepeat(int) const override { return false; }
    int FindRepeat(const TQso &) const override { return 0; }

    // Public so reportIsTheLogAsConfirmed can append and edit QSOs after the operator has
    // confirmed.
    QList<TQso> qsos;
};

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splits on CRLF, the line ending the reports use. A file that can't be opened gives an empty
// list, so lines.value(n) yields an empty string and the compare fails instead of indexing out of
// range.
QStringList FileLines(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split("\r\n");
}

} // namespace

class TestReportForms : public QObject
{
    Q_OBJECT

private slots:
    void cabrilloDialog()
    {
        TTestStation s;
        // One stored QSO, so the report has a QSO line, checked at index 18.
        s.log->InsertQso(LastGuid, MakeQso("UA3XYZ"));
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TReportContext context = Context(s, WriteContest(s));
        context.contestMode = "CW"; // a CW contest
        context.claimedScore = 1234;
        // A snapshot of the stored QSOs; later changes to s.log don't reach the dialog.
        TListLog log(StoredQsos(*s.log));
        TReportWorker reports;
        // Made on the heap because a successful save closes the dialog and deletes it; the
        // QPointer below watches for that.
        auto *form = new TCabrilioForm(context, log, reports, s.prompts, ini);
        QSignalSpy written(form, &TCabrilioForm::Written);
        QCOMPARE(form->windowTitle(), QStringLiteral("Cabrilio"));
        QCOMPARE(Child<QLabel>(form, "lbNameContest")->text(),
                 QStringLiteral("R1ABC/P :: Чемпионат"));
        auto *contest = Child<QComboBox>(form, "cbContest");
        // contest.xml offers two contests, and the first is preselected.
        QCOMPARE(contest->count(), 2);
        QCOMPARE(contest->currentText(), QStringLiteral("FIRST"));
        // The contest's own mode, not MIXED.
        QCOMPARE(Child<QComboBox>(form, "cbMode")->currentText(), QStringLiteral("CW"));
        QCOMPARE(Child<QComboBox>(form, "cbAss")->currentText(), QStringLiteral("ASSISTED"));
        QCOMPARE(Child<QLabel>(form, "lbE")->text(), QStringLiteral("email:"));
        QCOMPARE(Child<QLabel>(form, "lburl")->text(), QStringLiteral("log@example.org"));
        form->show();
        QVERIFY(Child<QLabel>(form, "lburl")->isVisible());

        // The second contest, so the header reads CONTEST: SECOND.
        contest->setCurrentIndex(1);
        // Power index 1 is written as CATEGORY-POWER: LOW.
        Child<QComboBox>(form, "cbPower")->setCurrentIndex(1);
        QTest::keyClicks(Child<QLineEdit>(form, "edOper"), "R1ABC UA1AAA");
        const QString file = s.folders.programFolder + "R1ABC_P.cbr";
        // The first confirmation is answered No. Button1Click then returns false before any file
        // is written, and the question names the target path after "\r".
        s.prompts.confirmAnswers = {false};
        QVERIFY(!form->Button1Click());
        QVERIFY(!QFile::exists(file));
        QCOMPARE(s.prompts.Texts().last(), "Журнал связей будет сохранен в файле\r" + file);
        QVERIFY(form->isVisible()); // nothing written: the dialog stays
        s.prompts.confirmAnswers = {true};
        QPointer<TCabrilioForm> alive(form);
        // The click takes the same path as Button1Click. The writing happens on the worker, so the
        // signal is waited for with QTRY_COMPARE.
        QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);
        QTRY_COMPARE(written.count(), 1);
        // An empty string in Written means the file was written.
        QCOMPARE(written.first().first().toString(), QString());
        // Header fields sit at fixed line indexes: 2 CONTEST, 3 CALLSIGN, 6 mode, 7 power, 11
        // score, 12 operators, and the first QSO at 18.
        const QStringList lines = FileLines(file);
        QCOMPARE(lines.value(2), QStringLiteral("CONTEST: SECOND"));
        QCOMPARE(lines.value(3), QStringLiteral("CALLSIGN: R1ABC/P"));
        QCOMPARE(lines.value(6), QStringLiteral("CATEGORY-MODE: CW"));
        QCOMPARE(lines.value(7), QStringLiteral("CATEGORY-POWER: LOW"));
        QCOMPARE(lines.value(11), QStringLiteral("CLAIMED-SCORE: 1234"));
        QCOMPARE(lines.value(12), QStringLiteral("OPERATORS: R1ABC UA1AAA"));
        QVERIFY(lines.value(18).startsWith("QSO: 14050 CW 2016-08-20 0830 R1ABC/P"));
        // Saved: the dialog closes, deleting itself and keeping its place.
        QVERIFY(alive.isNull() || !alive->isVisible());
        // deleteLater only takes effect once DeferredDelete events are delivered. The check above
        // therefore allows the form to be either already gone or merely hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
        // The closing dialog stores its position under the CABRILIO section of the INI file.
        QVERIFY(ini.Value("CABRILIO", "Left").isValid());
    }

    void cabrilloDialogWithoutContest()
    {
        TTestStation s;
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TListLog log;
        TReportWorker reports;
        // none.xml doesn't exist in the data folder. The contest box then holds one empty entry,
        // and the e-mail label and its caption are hidden.
        TCabrilioForm form(Context(s, s.folders.dataFolder + "none.xml"), log, reports, s.prompts,
                           ini);
        form.show();
        QCOMPARE(Child<QComboBox>(&form, "cbContest")->count(), 1);
        QCOMPARE(Child<QComboBox>(&form, "cbContest")->currentText(), QString());
        QVERIFY(!Child<QLabel>(&form, "lburl")->isVisible());
        QVERIFY(!Child<QLabel>(&form, "lbE")->isVisible());
    }

    void ermakGroupsAndPages()
    {
        TTestStation s;
        TOperatorRegister operators(*s.database);
        TListLog log;
        TReportWorker reports;
        TErmakForm form(Context(s, WriteContest(s)), log, reports, operators, s.prompts);
        QSignalSpy written(&form, &TErmakForm::Written);
        form.show();
        // Three groups. Group 0 enables only GroupBox1, and group 2 also enables the boxes for the
        // second and third operator.
        auto *group = Child<QComboBox>(&form, "cbGroup");
        QCOMPARE(group->count(), 3);
        QCOMPARE(group->itemText(0), QStringLiteral("Отчет для контроля"));
        QVERIFY(Child<QGroupBox>(&form, "GroupBox1")->isEnabled());
        QVERIFY(!Child<QGroupBox>(&form, "GroupBox2")->isEnabled());
        QVERIFY(!Child<QGroupBox>(&form, "GroupBox4")->isEnabled());
        group->setCurrentIndex(2);
        QVERIFY(Child<QGroupBox>(&form, "GroupBox2")->isEnabled());
        QVERIFY(Child<QGroupBox>(&form, "GroupBox3")->isEnabled());
        // Calls typed into the boxes still count after going back to a one-operator group.
        Child<QLineEdit>(&form, "edCall2")->setText("R1XYZ");
        Child<QLineEdit>(&form, "edFam2")->setText("Петрова");
        // Back to group 0: GroupBox2 is disabled, but edCall2 keeps R1XYZ, and it still comes out
        // as the second OPERATORS line.
        group->setCurrentIndex(0);
        QVERIFY(!Child<QGroupBox>(&form, "GroupBox2")->isEnabled());

        auto *next = Child<QPushButton>(&form, "btNext");
        // btNext flips between the two pages. Its text reads "<<<<" on the address page and ">>>>"
        // back on the first one.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(next->text(), QStringLiteral("<<<<"));
        QVERIFY(Child<QLineEdit>(&form, "leAd1")->isVisible());
        // The address page shows the rules link from contest.xml as plain text.
        QCOMPARE(Child<QLabel>(&form, "lbEmailText")->text(),
                 QStringLiteral("http://example.org/rules"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(next->text(), QStringLiteral(">>>>"));

        Child<QLineEdit>(&form, "edCall1")->setText("R1ABC");
        Child<QLineEdit>(&form, "edFam1")->setText("Иванов");
        Child<QLineEdit>(&form, "leAd2")->setText("Санкт-Петербург");
        s.prompts.confirmAnswers = {true};
        // btSaveClick returns true once confirmed. The file itself appears only when Written
        // fires.
        QVERIFY(form.btSaveClick());
        QTRY_COMPARE(written.count(), 1);
        QCOMPARE(written.first().first().toString(), QString());
        const QStringList lines = FileLines(s.folders.programFolder + "R1ABC_P.cbr");
        QCOMPARE(lines.value(2), QStringLiteral("CONTEST: ЧЕМПИОНАТ РОССИИ"));
        // Group 0 is the control-report group, written as CHECKLOG.
        QCOMPARE(lines.value(4), QStringLiteral("CATEGORY-OPERATOR: CHECKLOG"));
        // Each operator becomes one OPERATORS line of comma-separated fields in the order shown,
        // with two empty fields after the surname.
        QCOMPARE(lines.value(8),
                 QStringLiteral("OPERATORS: Иванов, , , 1980, Без разряда, R1ABC, 4"));
        QCOMPARE(lines.value(9), QStringLiteral("OPERATORS: Петрова, , , 1980, Без разряда, R1XYZ, "
                                                "4 категория"));
        QVERIFY(lines.contains("ADDRESS: Санкт-Петербург"));
    }

    void ermakOperatorRegister()
    {
        TTestStation s;
        TOperatorRegister operators(*s.database);
        TListLog log;
        TReportWorker reports;
        TErmakForm form(Context(s, WriteContest(s)), log, reports, operators, s.prompts);
        Child<QLineEdit>(&form, "edCall1")->setText("r1abc");
        Child<QLineEdit>(&form, "edFam1")->setText("Иванов");
        // "19x0" is not a number, so SaveOperator stores nothing even though the confirmation is
        // answered yes.
        Child<QLineEdit>(&form, "edYear1")->setText("19x0");
        s.prompts.confirmAnswers = {true};
        form.SaveOperator(0); // a year that is no number stores nothing
        QCOMPARE(operators.FindOperatorId("R1ABC"), quint16(0));
        Child<QLineEdit>(&form, "edYear1")->setText("1975");
        // Sport index 4 is the entry later shown as "КМС" after loading.
        Child<QComboBox>(&form, "cbSport1")->setCurrentIndex(4);
        s.prompts.confirmAnswers = {true};
        form.SaveOperator(0);
        // The question quotes the call as typed, in lower case, yet the lookup by "R1ABC" finds
        // it.
        QCOMPARE(s.prompts.Texts().last(), QStringLiteral("Сохранить r1abc в базе операторов ?"));
        QVERIFY(operators.FindOperatorId("R1ABC") != 0);

        form.ClearOperator(0);
        QCOMPARE(Child<QLineEdit>(&form, "edCall1")->text(), QString());
        // Clearing empties the call and resets the category box to index 1, not to 0.
        QCOMPARE(Child<QComboBox>(&form, "cbCat1")->currentIndex(), 1);

        // Loading through the call picker: the first entry is chosen.
        QTimer::singleShot(0, [] {
            // The timer fires from the event loop that runs while LoadOperator waits on the
            // picker. It finds the visible TFormSelCall among the top-level windows and presses
            // OK.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *picker = qobject_cast<TFormSelCall *>(w); picker && picker->isVisible())
                    picker->btOkClick();
        });
        // Slot 2 is the third operator, so edCall3 and its neighbours are filled.
        form.LoadOperator(2);
        QCOMPARE(Child<QLineEdit>(&form, "edCall3")->text(), QStringLiteral("R1ABC"));
        QCOMPARE(Child<QLineEdit>(&form, "edYear3")->text(), QStringLiteral("1975"));
        QCOMPARE(Child<QComboBox>(&form, "cbSport3")->currentText(), QStringLiteral("КМС"));
    }

    void reportIsTheLogAsConfirmed_data()
    {
        QTest::addColumn<bool>("ermak");
        QTest::newRow("Cabrillo") << false;
        QTest::newRow("personal data") << true;
    }
    // The worker writes the QSOs as they were when the operator confirmed, whatever is logged or
    // edited before it gets to them.
    void reportIsTheLogAsConfirmed()
    {
        QFETCH(bool, ermak);
        TTestStation s;
        // Three QSOs with calls UA3XY0 to UA3XY2, each made with its own index.
        for (int i = 0; i < 3; ++i)
            s.log->InsertQso(LastGuid, MakeQso(QStringLiteral("UA3XY%1").arg(i), i));
        // The log as confirmed, kept to build the expected report and to check the first call.
        const QList<TQso> confirmed = StoredQsos(*s.log);
        TListLog log(confirmed);
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TOperatorRegister operators(*s.database);
        TReportWorker reports;
        const TReportContext context = Context(s, WriteContest(s));
        // The worker is kept busy until the log has changed.
        QSemaphore gate;
        // A task that blocks on the semaphore, queued before the report. The report job can't run
        // until gate.release(), leaving time to change the log.
        reports.Run([&gate] { gate.acquire(); });
        // The Cabrillo dialog deletes itself once the report is written.
        QPointer<QDialog> form;
        if (ermak)
            form = new TErmakForm(context, log, reports, operators, s.prompts);
        else
            form = new TCabrilioForm(context, log, reports, s.prompts, ini);
        // A string-based signal, because the pointer is typed QDialog while each dialog class
        // declares its own Written.
        QSignalSpy written(form.data(), SIGNAL(Written(QString)));
        s.prompts.confirmAnswers = {true};
        QVERIFY(ermak ? static_cast<TErmakForm *>(form.data())->btSaveClick()
                      : static_cast<TCabrilioForm *>(form.data())->Button1Click());
        // While the job is pending, the save button is disabled.
        QVERIFY(!Child<QPushButton>(form.data(), ermak ? "btSave" : "Button1")->isEnabled());

        // A fourth QSO and an edited first call are both made after confirmation. The report must
        // still hold three lines, the first with UA3XY0.
        TQso late = MakeQso("R9LATE", 30);
        log.qsos.append(late);
        log.qsos[0].CALS = QStringLiteral("R9EDIT");
        gate.release();
        QTRY_COMPARE(written.count(), 1);
        QCOMPARE(written.first().first().toString(), QString());

        // The QSO lines of the same report written from the confirmed log.
        const QString expected = s.folders.programFolder + "expected.cbr";
        if (ermak)
            WriteErmak(confirmed, expected, "1", context.configuredCall, TErmakReport{});
        else
            WriteCabrillo(confirmed, expected, "1", context.configuredCall, TCabrilloHeader{}, 0);
        auto qsoLines = [](const QString &file) {
            return FileLines(file).filter(QRegularExpression(QStringLiteral("^QSO: ")));
        };
        const QStringList lines = qsoLines(s.folders.programFolder + "R1ABC_P.cbr");
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines, qsoLines(expected));
        QVERIFY(lines.first().contains("UA3XY0"));
        // The Cabrillo dialog may already have deleted itself. The QPointer is then null, and
        // deleting null does nothing.
        delete form.data();
    }

    void cabrilloDialogStaysOpenWhenNotWritten()
    {
        TTestStation s;
        s.log->InsertQso(LastGuid, MakeQso("UA3XYZ"));
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TReportContext context = Context(s, WriteContest(s));
        // A missing subfolder of the program folder, so the file can't be created.
        context.programFolder = s.folders.programFolder + "no/such/";
        TListLog log(StoredQsos(*s.log));
        TReportWorker reports;
        TCabrilioForm form(context, log, reports, s.prompts, ini);
        QSignalSpy written(&form, &TCabrilioForm::Written);
        form.show();
        s.prompts.confirmAnswers = {true};
        QTest::mouseClick(Child<QPushButton>(&form, "Button1"), Qt::LeftButton);
        QTRY_COMPARE(written.count(), 1);
        // On failure, Written carries an error text naming the path. The same text is shown as the
        // last prompt.
        const QString error = written.first().first().toString();
        QVERIFY(error.contains("no/such/R1ABC_P.cbr"));
        QCOMPARE(s.prompts.Texts().last(), error);
        // The choices stay for another try.
        QVERIFY(form.isVisible());
        QVERIFY(Child<QPushButton>(&form, "Button1")->isEnabled());
    }

    void pickerWithEmptyRegisterAnswersNothing()
    {
        TTestStation s;
        TOperatorRegister operators(*s.database);
        TFormSelCall picker(operators);
        // With an empty register, Choose answers at once with an empty string, and the picker
        // never appears.
        QCOMPARE(picker.Choose(), QString()); // returns at once, without showing
        QVERIFY(!picker.isVisible());
    }
};

QTEST_MAIN(TestReportForms)
#include "tst_reportforms.moc"
