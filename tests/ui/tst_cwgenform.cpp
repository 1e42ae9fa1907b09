// The CW generator window offscreen: captions, the message editor, the switches and the speed
// stored, Esc, and a CW port that cannot be opened. Keying itself is tested on the keyer.

#include "CatControl.h"
#include "CatLink.h"
#include "ConfigStore.h"
#include "CwGenForm.h"
#include "CwMessages.h"
#include "IniStore.h"
#include "RadioResponder.h"
#include "TestStation.h"
#include "WidgetChild.h"
#include "WinKeyerSim.h"

#include <QCheckBox>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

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
        QCOMPARE(Child<QLabel>(&form, "lbStatus")->text(), TCwGenForm::NotSentText() + problem);
        QVERIFY(s.prompts.Texts().isEmpty());
        // The window works on without keying, and says so at every message asked for.
        QSignalSpy notSent(&form, &TCwGenForm::CwNotSent);
        form.btCwMSGClick(1);
        form.btTestClick();
        QCOMPARE(notSent.size(), 2);
        QCOMPARE(notSent.at(0).at(0).toString(), TCwGenForm::NotSentText() + problem);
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
        QVERIFY(Child<QLabel>(&form, "lbStatus")->text().startsWith(TCwGenForm::NotSentText()));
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

    // F1 through the keyer chosen in the setup: the station's CQ reaches the device, the window
    // names the keyer and its state, Esc stops it.
    void f1ThroughAWinKeyer()
    {
        QTemporaryDir dir;
        TPtyPair pair;
        QVERIFY2(pair.Start(dir.filePath("pc"), dir.filePath("wk")), "socat did not start");
        TWinKeyerSim chip(31, 40);
        QVERIFY(chip.Start(dir.filePath("wk")));
        TTestStation s;
        s.config->ConfigSet("CwKeyer", "1");
        s.config->ConfigSet("CwPortName", dir.filePath("pc"));
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        form.SetMyCall("R3AB");
        form.show();
        QVERIFY(form.PortOpen());
        auto *state = Child<QLabel>(&form, "lbKeyerState");
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("готов"), 5000);
        QCOMPARE(Child<QLabel>(&form, "lbPortName")->text(), "WinKeyer v3.1 " + dir.filePath("pc"));
        QTest::keyClick(&form, Qt::Key_F1);
        QTRY_VERIFY(chip.Received().endsWith("CQ R3AB TEST"));
        QTRY_COMPARE(state->text(), QStringLiteral("передает"));
        QTRY_VERIFY(!chip.Sent().isEmpty());
        QTest::keyClick(&form, Qt::Key_Escape);
        QTRY_VERIFY(chip.Received().endsWith(Bytes({0x0A})));
        QTRY_COMPARE(state->text(), QStringLiteral("готов"));
        QCOMPARE(Child<QLabel>(&form, "lbMSG")->text(), QString());
        QVERIFY(chip.Sent().size() < 4); // stopped within a character or so
    }

    void f1ThroughCwdaemon()
    {
        QUdpSocket daemon;
        QVERIFY(daemon.bind(QHostAddress::LocalHost, 0));
        TTestStation s;
        s.config->ConfigSet("CwKeyer", "2");
        s.config->ConfigSet("CwDaemonAddr", "127.0.0.1:" + QString::number(daemon.localPort()));
        s.config->ConfigSet("CwSpeedWPM", "12");
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        form.SetMyCall("R3AB");
        QCOMPARE(Child<QLabel>(&form, "lbPortName")->text(),
                 "cwdaemon 127.0.0.1:" + QString::number(daemon.localPort()));
        QList<QByteArray> datagrams;
        auto receive = [&](int count) {
            for (int i = 0; i < 500 && datagrams.size() < count; ++i) {
                daemon.waitForReadyRead(10);
                while (daemon.hasPendingDatagrams())
                    datagrams << daemon.receiveDatagram().data();
            }
            return datagrams.size() >= count;
        };
        QVERIFY(receive(3)); // weighting, PTT delay, speed
        QCOMPARE(datagrams.at(2), QByteArray("\x1b"
                                             "212"));
        QTRY_COMPARE(Child<QLabel>(&form, "lbKeyerState")->text(), QStringLiteral("готов"));
        QTest::keyClick(&form, Qt::Key_F1);
        QVERIFY(receive(4));
        QCOMPARE(datagrams.at(3), QByteArray("CQ R3AB TEST"));
        // The speed box speaks for every keyer.
        Child<QSpinBox>(&form, "SpWPM")->setValue(45);
        QVERIFY(receive(5));
        QCOMPARE(datagrams.at(4), QByteArray("\x1b"
                                             "245"));
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(receive(6));
        QCOMPARE(datagrams.at(5), QByteArray("\x1b"
                                             "4"));
        QVERIFY(form.Keyer()->WaitUntilIdle(2000));
    }

    // A daemon that is not running: the window says so in its state and status line, and a
    // message asked for says why nothing was keyed, without a box.
    void aDaemonThatIsNotRunning()
    {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        const QString address = "127.0.0.1:" + QString::number(probe.localPort());
        probe.close();
        TTestStation s;
        s.prompts.shown.clear();
        s.config->ConfigSet("CwKeyer", "2");
        s.config->ConfigSet("CwDaemonAddr", address);
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        QSignalSpy notSent(&form, &TCwGenForm::CwNotSent);
        QTRY_COMPARE_WITH_TIMEOUT(Child<QLabel>(&form, "lbKeyerState")->text(),
                                  QStringLiteral("не отвечает"), 5000);
        QVERIFY(Child<QLabel>(&form, "lbStatus")->text().contains(address));
        form.btCwMSGClick(1);
        QTRY_COMPARE_WITH_TIMEOUT(notSent.size(), 1, 5000);
        QVERIFY(notSent.first().first().toString().startsWith(TCwGenForm::NotSentText()));
        QVERIFY(s.prompts.Texts().isEmpty());
    }

    void f1ThroughTheRadiosKeyer()
    {
        QTemporaryDir dir;
        TPtyPair pair;
        QVERIFY2(pair.Start(dir.filePath("pc"), dir.filePath("radio")), "socat did not start");
        TRadioResponder radio(';', false);
        QVERIFY(radio.Start(dir.filePath("radio")));
        TCatControl cat([](const QString &trx, const TCatPortSettings &) {
            auto link = std::make_unique<TCatLink>();
            link->SetSettleWaits(0, 0, 0);
            link->LoadTrx(trx);
            return std::unique_ptr<TCatRig>(std::move(link));
        });
        QSignalSpy opened(&cat, &TCatControl::Opened);
        cat.Start("Kenwood TS-590", dir.filePath("pc"));
        QTRY_COMPARE(opened.size(), 1);
        TTestStation s;
        s.config->ConfigSet("CwKeyer", "3");
        s.config->ConfigSet("CwSpeedWPM", "20");
        TIniStore ini(s.folders.programFolder + "kordvex.ini");
        TCwGenForm form(*s.config, ini, s.prompts);
        form.SetMyCall("R3AB");
        QVERIFY(!form.PortOpen()); // until the CAT link is handed over
        form.UseCat(cat);
        QVERIFY(form.PortOpen());
        QCOMPARE(Child<QLabel>(&form, "lbPortName")->text(), QStringLiteral("Радио по CAT"));
        QTRY_COMPARE(radio.Requests(), QList<QByteArray>{"KS020;"});
        QTest::keyClick(&form, Qt::Key_F1);
        QTRY_COMPARE(radio.Requests().size(), 2);
        QCOMPARE(radio.Requests().at(1), QByteArray("KY CQ R3AB TEST            ;"));
        QTest::keyClick(&form, Qt::Key_Escape);
        QTRY_COMPARE(radio.Requests().size(), 3);
        QCOMPARE(radio.Requests().at(2), QByteArray("KY0;"));
    }
};

QTEST_MAIN(TestCwGenForm)
#include "tst_cwgenform.moc"
