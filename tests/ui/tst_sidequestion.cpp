// The network's questions beside the entry window: the operator's keys stay in the window he
// types in while a question waits, and the answer comes from the box.

#include "SideQuestion.h"

#include "ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

class TestSideQuestion : public QObject
{
    Q_OBJECT

private slots:
    void keysStayInTheEntryWindow_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("answered yes") << true;
        QTest::newRow("answered no") << false;
    }

    void keysStayInTheEntryWindow()
    {
        QFETCH(bool, yes);
        QWidget window;
        auto *call = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(call);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        call->setFocus();
        TScriptedPrompts ordinary;
        TSideQuestions questions(ordinary, &window);

        bool seen = false;
        QTimer::singleShot(0, [&] {
            QMessageBox *box = window.findChild<QMessageBox *>("SideQuestion");
            QVERIFY(box);
            QTRY_VERIFY(box->isVisible());
            // The operator types on: the keys go where they went.
            QTest::keyClicks(QApplication::focusWidget(), "UA1AA");
            QCOMPARE(QApplication::activeWindow(), &window);
            QCOMPARE(call->text(), QStringLiteral("UA1AA"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(box->isVisible()); // Enter in the entry window answers nothing
            QCOMPARE(box->text(), QStringLiteral("Ошибка синхронизации журнала"));
            seen = true;
            QTest::mouseClick(box->button(yes ? QMessageBox::Yes : QMessageBox::No),
                              Qt::LeftButton);
        });
        const bool answer = questions.ConfirmYesNo(TPrompts::Kind::Error,
                                                   QStringLiteral("Ошибка синхронизации журнала"),
                                                   TPrompts::Default::Cancel);
        QVERIFY(seen);
        QCOMPARE(answer, yes);
        QCOMPARE(call->text(), QStringLiteral("UA1AA"));
        QVERIFY(ordinary.shown.isEmpty());
    }

    // The window the box belongs to goes away while it waits: nothing was agreed.
    void aBoxThatGoesAwayAgreesToNothing()
    {
        auto *window = new QWidget;
        window->show();
        TScriptedPrompts ordinary;
        TSideQuestions questions(ordinary, window);
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(window->findChild<QMessageBox *>("SideQuestion"));
            delete window;
        });
        QVERIFY(!questions.ConfirmYesNo(TPrompts::Kind::Question, QStringLiteral("?"),
                                        TPrompts::Default::Confirm));
    }
};

QTEST_MAIN(TestSideQuestion)
#include "tst_sidequestion.moc"
