// The update window offscreen: its controls, a download it shows and the install it offers, and
// how it closes when there is nothing to do.

#include "UpdateForm.h"
#include "UpdateStation.h"
#include "WidgetChild.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

// A contest file of more than two kilobytes: its size shows as "2 Kb".
QByteArray LargeContest()
{
    return ContestText(QStringLiteral("2025.2"),
                       QStringLiteral("<!-- %1 -->").arg(QString(2100, QLatin1Char('x'))));
}

std::unique_ptr<TUpdateForm> NewForm(TUpdateStation &s)
{
    TUpdateOptions options;
    options.myCall = QStringLiteral("RA3DX");
    options.startDelayMs = 0;
    options.fileDelayMs = 0;
    auto form = std::make_unique<TUpdateForm>(*s.config, s.folders, s.prompts, options);
    form->move(0, 1000);
    form->show();
    return form;
}

} // namespace

class TestUpdateForm : public QObject
{
    Q_OBJECT

private slots:
    void controls()
    {
        TUpdateStation s;
        auto form = NewForm(s);
        QCOMPARE(form->windowTitle(), QStringLiteral("Kordvex  Update"));
        QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(Child<QLabel>(form.get(), "lbProcent")->text(), QStringLiteral("0%"));
        QCOMPARE(Child<QProgressBar>(form.get(), "pbFile")->value(), 0);
        QVERIFY(Child<QLabel>(form.get(), "lbDownload")->text().isEmpty());
        auto *timer = form->findChild<QTimer *>(QStringLiteral("TimerUpdate"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 500);
        // No download yet: the window stays where it was put.
        form->TimerUpdateTimer();
        QCOMPARE(form->pos(), QPoint(0, 1000));
    }

    // The download's status and progress, the install and the restart question, then the window
    // closes.
    void downloadAndInstall()
    {
        TUpdateStation s;
        QVERIFY(Write(s.Data("cq.xml"), OldContest));
        const QByteArray contest = LargeContest();
        s.server.Set("/update.xml", {ListXml({}, {Entry("cq.xml", "2025.2")})});
        s.server.Set("/cq.xml", {contest});
        s.prompts.confirmAnswers = {true, true};

        auto form = NewForm(s);
        QSignalSpy restart(form.get(), &TUpdateForm::RestartRequested);
        form->Start();
        QVERIFY(restart.wait(30000));
        QVERIFY(!form->isVisible());
        QCOMPARE(Child<QLabel>(form.get(), "lbDownload")->text(),
                 QStringLiteral("Download: cq.xml 2 Kb"));
        QCOMPARE(s.prompts.Texts(), (QStringList{InstallQuestion, RestartQuestion}));
        QCOMPARE(ReadAll(s.Data("cq.xml")), contest);

        // The last file arrived whole: the progress shows it, and the window went to the top.
        form->TimerUpdateTimer();
        QCOMPARE(Child<QProgressBar>(form.get(), "pbFile")->value(), 100);
        QCOMPARE(Child<QLabel>(form.get(), "lbProcent")->text(), QStringLiteral("100%"));
        QCOMPARE(form->pos(), QPoint(0, form->screen()->geometry().top()));
        form->TimerUpdateTimer(); // and stays there
        QCOMPARE(form->pos(), QPoint(0, form->screen()->geometry().top()));
    }

    void nothingToInstall_data()
    {
        QTest::addColumn<QString>("url"); // empty: the check is off
        QTest::newRow("nothing newer") << "server";
        QTest::newRow("check off") << "";
    }

    void nothingToInstall()
    {
        QFETCH(QString, url);
        TUpdateStation s;
        QVERIFY(Write(s.Data("cq.xml"), OldContest));
        s.server.Set("/update.xml", {ListXml({}, {Entry("cq.xml", "2025.1")})});
        if (url.isEmpty())
            s.config->ConfigSet(QStringLiteral("UpdateUrl"), QString());

        auto form = NewForm(s);
        QSignalSpy ended(&form->Check(), &TUpdateCheck::Ended);
        QSignalSpy restart(form.get(), &TUpdateForm::RestartRequested);
        form->Start();
        if (!url.isEmpty())
            QVERIFY(ended.wait(30000));
        QVERIFY(!form->isVisible());
        QVERIFY(!form->findChild<QTimer *>(QStringLiteral("TimerUpdate"))->isActive());
        QVERIFY(s.prompts.shown.isEmpty());
        QVERIFY(restart.isEmpty());
        QCOMPARE(s.server.requests.size(), url.isEmpty() ? 0 : 1);
    }
};

QTEST_MAIN(TestUpdateForm)
#include "tst_updateform.moc"
