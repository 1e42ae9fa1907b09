// The CW generator window offscreen: captions, the message editor, the switches and the speed
// stored, Esc, and a CW port that cannot be opened. Keying itself is tested on the keyer.

#include "ConfigStore.h"
#include "CwGenForm.h"
#include "CwMessages.h"
#include "IniStore.h"
#include "TestStation.h"
#include "WidgetChild.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

class TestCwGenForm : public QObject
{
    Q_OBJECT

private slots:
    void captionsFromTheSettings()
    {
        TTestStation s;
        s.prompts.shown.clear(); // the database's own first-start message
        s.config->ConfigSet("CwMSGbuttonF1", "CQ {MYCALL} TEST");
        s.config->ConfigSet("CwMSGbuttonF13", "5NN");
        s.config->ConfigSet("CwSpeedWPM", "24");
        s.config->ConfigSet("Cw0TBox", "-1");
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        QCOMPARE(form.windowTitle(), QStringLiteral("CW Generator"));
        QCOMPARE(Child<QPushButton>(&form, "btF1")->text(), QStringLiteral("F1:CQ {MYCALL} TEST"));
        QCOMPARE(Child<QPushButton>(&form, "btF13")->text(), QStringLiteral("INS:5NN"));
        QCOMPARE(Child<QPushButton>(&form, "btF16")->toolTip(), QStringLiteral("?/"));
        QCOMPARE(Child<QSpinBox>(&form, "SpWPM")->value(), 24);
        QVERIFY(Child<QCheckBox>(&form, "cb0T")->isChecked());
        QVERIFY(!Child<QCheckBox>(&form, "cb1A")->isChecked());
        QCOMPARE(Child<QLabel>(&form, "lbPortName")->text(), QStringLiteral("..."));
        QVERIFY(!form.PortOpen());
        QVERIFY(s.prompts.shown.isEmpty());
    }

    // A right click edits a message: upper case, stored without its label; Cancel changes nothing.
    void theMessageEditor()
    {
        TTestStation s;
        s.prompts.shown.clear(); // the database's own first-start message
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        form.show();
        auto *f2 = Child<QPushButton>(&form, "btF2");
        s.prompts.textAnswers = {"tu {mycall}"};
        QTest::mouseClick(f2, Qt::RightButton);
        QCOMPARE(s.prompts.shown.last().kind, QStringLiteral("ask"));
        QCOMPARE(s.prompts.shown.last().text, QStringLiteral("Сообщение"));
        QCOMPARE(f2->text(), QStringLiteral("F2:TU {MYCALL}"));
        QCOMPARE(s.config->ConfigGet("CwMSGbuttonF2"), QStringLiteral("TU {MYCALL}"));
        s.prompts.textAnswers.clear(); // Cancel
        QTest::mouseClick(f2, Qt::RightButton);
        QCOMPARE(f2->text(), QStringLiteral("F2:TU {MYCALL}"));
    }

    void switchesAndSpeedAreKept()
    {
        TTestStation s;
        s.prompts.shown.clear(); // the database's own first-start message
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        {
            TCwGenForm form(*s.config, ini, s.prompts);
            QSignalSpy cut(&form, &TCwGenForm::CutNumbersChanged);
            QTest::mouseClick(Child<QCheckBox>(&form, "cb1A"), Qt::LeftButton);
            QCOMPARE(cut.size(), 1);
            QCOMPARE(cut.first().first().value<TCutNumbers>(), (TCutNumbers{true, false, false}));
            QCOMPARE(form.Messages().CutNumbers(), (TCutNumbers{true, false, false}));
            Child<QSpinBox>(&form, "SpWPM")->setValue(28);
            QCOMPARE(form.Messages().Speed(), 28);
            form.move(300, 200);
        }
        QCOMPARE(s.config->ConfigGet("Cw1ABox"), QStringLiteral("-1"));
        QCOMPARE(s.config->ConfigGet("CwSpeedWPM"), QStringLiteral("28"));
        QCOMPARE(ini.Value("CWGEN", "Left").toInt(), 300);
    }

    void escapeEmptiesTheText()
    {
        TTestStation s;
        s.prompts.shown.clear(); // the database's own first-start message
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(Child<QLabel>(&form, "lbMSG")->text(), QString());
    }

    void aPortThatDoesNotOpenIsReported()
    {
        TTestStation s;
        s.prompts.shown.clear(); // the database's own first-start message
        s.config->ConfigSet("CwPortName", s.folders.programFolder + "no-such-port");
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        QVERIFY(!form.PortOpen());
        // Said in the window's status line, not in a box before the windows are up.
        const QString problem =
            "Не открывается порт CW " + s.folders.programFolder + "no-such-port";
        QCOMPARE(form.PortProblem(), problem);
        QCOMPARE(Child<QLabel>(&form, "lbStatus")->text(), TCwGenForm::NotSentText + problem);
        QVERIFY(s.prompts.Texts().isEmpty());
        // The window works on without keying, and says so at every message asked for.
        QSignalSpy notSent(&form, &TCwGenForm::CwNotSent);
        form.btCwMSGClick(1);
        form.btTestClick();
        QCOMPARE(notSent.size(), 2);
        QCOMPARE(notSent.at(0).at(0).toString(), TCwGenForm::NotSentText + problem);
    }

    // The buttons of what Enter sends next stand out, the others do not; Enter's messages without
    // a keyer are said here only, so that the entry window keeps the country in its status line.
    void whatEnterSendsNext()
    {
        TTestStation s;
        s.prompts.shown.clear();
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto marked = [&] {
            QList<int> buttons;
            for (int i = 1; i <= TCwMessages::Count; ++i) {
                auto *button = Child<QPushButton>(&form, qPrintable(QString("btF%1").arg(i)));
                // Right of the text, inside the padding.
                const QColor background =
                    button->grab().toImage().pixelColor(button->width() - 4, button->height() / 2);
                // The style shades the colour: its hue, and colour at all, tell.
                if (background.hsvSaturation() > 100 &&
                    qAbs(background.hsvHue() - TCwGenForm::NextColour.hsvHue()) < 10)
                    buttons << i;
            }
            return buttons;
        };
        QCOMPARE(marked(), QList<int>());
        form.ShowNext({2});
        QCOMPARE(marked(), QList<int>{2});
        form.ShowNext({5, 3});
        QCOMPARE(marked(), (QList<int>{3, 5}));
        form.ShowNext({});
        QCOMPARE(marked(), QList<int>());

        QSignalSpy notSent(&form, &TCwGenForm::CwNotSent);
        TQso prepared;
        prepared.MODE = TCwMessages::CwMode;
        form.SendMessages({1}, prepared);
        QCOMPARE(notSent.size(), 0);
        QVERIFY(Child<QLabel>(&form, "lbStatus")->text().startsWith(TCwGenForm::NotSentText));
    }

    // Long messages are cut on their buttons, not widening the window; a right click edits the
    // message of the button under the mouse.
    void longMessagesAndTheEditor()
    {
        TTestStation s;
        s.prompts.shown.clear();
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int width = form.width();
        const QString longText = "CQ CQ CQ DE {MYCALL} {MYCALL} {MYCALL} CONTEST TEST PSE K";
        s.prompts.textAnswers = {longText};
        auto *f9 = Child<QPushButton>(&form, "btF9");
        QTest::mouseClick(f9, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(form.Messages().Message(9), longText);
        QCOMPARE(form.Messages().Message(1), QStringLiteral("CQ {MYCALL} TEST")); // not F1
        QCOMPARE(form.width(), width);
        QVERIFY(f9->text().endsWith(QChar(0x2026)));
        QCOMPARE(f9->toolTip(), "F9:" + longText);
    }
};

QTEST_MAIN(TestCwGenForm)
#include "tst_cwgenform.moc"
