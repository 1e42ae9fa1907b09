/*
 * Drives the program's main tool-bar window through a full station in a temporary program folder
 * and checks it from outside: buttons, the File menu and its ADIF and log commands, the setup
 * dialog, exit, and window places kept in the INI file. Each test builds its own TStation on a
 * fresh QTemporaryDir with a TScriptedPrompts object. The prompts object records every question
 * and file dialog in `shown` and answers them from the scripted `confirmAnswers` and `fileAnswers`
 * lists. Tests that check saved state end the station in an inner block, then read the INI file it
 * left behind.
 */
#include "Adif.h"
#include "BoardForm.h"
#include "ClusterForm.h"
#include "ConfigStore.h"
#include "HamlibRig.h"
#include "IniStore.h"
#include "LogQsoForm.h"
#include "LogStore.h"
#include "MainForm.h"
#include "Network.h"
#include "NewQsoForm.h"
#include "RulesHolder.h"
#include "ScriptedPrompts.h"
#include "SetupForm.h"
#include "Station.h"
#include "TestStation.h"
#include "Version.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Asks the system for a free local port by listening on port zero, then returns the port it was
// given.
quint16 FreePort()
{
    // The probe closes when it goes out of scope, which releases the port for the station to bind
    // next.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// Qt Test runs each private slot as its own test case. No state is shared between slots; every
// slot creates its own folder, prompts and station.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void firstStart()
    {
        // A new empty folder means no INI file and no database, so Start takes the first-run path.
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        QVERIFY(station.Start());
        // On first run the database is created, and exactly one message says so.
        QCOMPARE(prompts.Texts(), QStringList{QStringLiteral("О! Ё! База данных создана! :)")});
        // The version has four dot-separated numbers. The same string appears in the window title
        // and is stored in the configuration under kordvex.exe_version.
        QVERIFY(
            QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(ProgramVersion()).hasMatch());
        QCOMPARE(station.MainForm().windowTitle(), "KORDVEX ver-" + ProgramVersion());
        QCOMPARE(station.Config().ConfigGet("kordvex.exe_version"), ProgramVersion());
        QVERIFY(station.MainForm().width() >= TMainForm::MinimumWidth);
    }

    void toolBar()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        // Table of tool-bar buttons by object name, with the tooltip and enabled state each must
        // have. Of the five, only Grayline is disabled.
        const struct
        {
            const char *name;
            QString hint;
            bool enabled;
        } buttons[] = {
            {"sbFile", "Contest, Save, Load", true},
            {"sbSetup", "Setup. \r\nНастройка программы", true},
            {"sbBoard", "Score board.\r\nОкно Информации.", true},
            {"sbCluster", "DX Cluster.\r\nКластер.", true},
            {"sbGrayLine", "Grayline", false},
        };
        // Every button must exist, be 40 by 40 pixels and carry an icon.
        for (const auto &b : buttons) {
            auto *button = station.MainForm().findChild<QToolButton *>(b.name);
            QVERIFY2(button, b.name);
            QCOMPARE(button->toolTip(), b.hint);
            QCOMPARE(button->isEnabled(), b.enabled);
            QCOMPARE(button->size(), QSize(40, 40));
            QVERIFY(!button->icon().isNull());
        }
        // The Board button does not open the board itself; it emits BoardRequested once per click.
        QSignalSpy board(&station.MainForm(), &TMainForm::BoardRequested);
        QTest::mouseClick(station.MainForm().findChild<QToolButton *>("sbBoard"), Qt::LeftButton);
        QCOMPARE(board.size(), 1);

        // DX shows the cluster window; a spot chosen there goes to the entry window, which
        // without CAT turns to the spot's band.
        QVERIFY(station.ClusterForm() && !station.ClusterForm()->isVisible());
        QTest::mouseClick(station.MainForm().findChild<QToolButton *>("sbCluster"), Qt::LeftButton);
        QVERIFY(station.ClusterForm()->isVisible());
        // The signal is emitted directly, as the cluster window would emit it, with a call and the
        // frequency 70125. The entry window must take the call, and its entry must read band 2.
        emit station.ClusterForm()->SpotChosen(QStringLiteral("JA1AA"), 70125);
        QCOMPARE(station.NewQsoForm()->findChild<QLineEdit *>("CallEd")->text(),
                 QStringLiteral("JA1AA"));
        QCOMPARE(station.NewQsoForm()->Entry().Band(), 2);
    }

    // Every click makes a new setup dialog beside the others; Save puts the network settings to
    // work at once.
    void setupButton()
    {
        // The network address and port are set before Start, so the server started by Save binds a
        // local port that is known to be free.
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        // Save with "Server" starts listening: on 127.0.0.1 and a free port here.
        station.SetListenAddress(QHostAddress::LocalHost);
        station.SetNetworkPort(FreePort());
        QVERIFY(station.Start());
        auto *button = station.MainForm().findChild<QToolButton *>("sbSetup");
        // Two clicks give two setup dialogs, both children of the main window; the test works on
        // the newer one.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        const QList<TSetupForm *> dialogs = station.MainForm().findChildren<TSetupForm *>();
        QCOMPARE(dialogs.size(), 2);
        TSetupForm *dialog = dialogs.last();
        QVERIFY(dialog->isVisible());
        // The dialog is not modal, so it does not block the other windows.
        QVERIFY(!dialog->isModal());
        // The built-in transceivers, then the Hamlib library's.
        auto *trx = dialog->findChild<QComboBox *>("cbTRX");
        // The TRX list holds exactly the names from CatTrxNames. Index 15 is Kenwood TS-590, and
        // the Hamlib entries come after the built-in ones, so their index is above 15.
        QCOMPARE(trx->count(), CatTrxNames().size());
        QCOMPARE(trx->itemText(15), QStringLiteral("Kenwood TS-590"));
        QVERIFY(trx->findText("Hamlib NET rigctl") > 15);

        // The stCrc label in the entry window is hidden until a network mode is saved.
        QLabel *crc = station.NewQsoForm()->findChild<QLabel *>("stCrc");
        QVERIFY(!crc->isVisibleTo(station.NewQsoForm()));
        // rgNetwork1 is the Server choice. Once saved, it is stored in the configuration as "1"
        // and read back by the rules as NetworkMode 1.
        dialog->findChild<QRadioButton *>("rgNetwork1")->click(); // Server
        QTest::mouseClick(dialog->findChild<QPushButton *>("btOK"), Qt::LeftButton);
        QCOMPARE(station.Config().ConfigGet("NetworkMode"), QStringLiteral("1"));
        QCOMPARE(station.Rules().Rules().NetworkMode(), 1);
        QVERIFY(crc->isVisibleTo(station.NewQsoForm()));
        // The network started without a restart: the server listens and says so.
        QVERIFY(station.Network()->IsServer());
        auto *nettext = station.NewQsoForm()->findChild<QLabel *>("nettext");
        // The entry window shows SRV in nettext and reports in LbDxccInfo that the network accepts
        // connections.
        QVERIFY(nettext->isVisibleTo(station.NewQsoForm()));
        QCOMPARE(nettext->text(), QStringLiteral("SRV"));
        QCOMPARE(station.NewQsoForm()->findChild<QLabel *>("LbDxccInfo")->text(),
                 QStringLiteral("Network Accepting connections"));
    }

    void fileMenuItemsInOrder()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        QMenu *menu = station.MainForm().FileMenu();
        QCOMPARE(menu->objectName(), QStringLiteral("FileMenu"));
        QStringList captions;
        // Captions are collected in menu order, so this check also fixes the order of the seven
        // items.
        for (QAction *a : menu->actions())
            captions << a->text();
        QCOMPARE(captions,
                 (QStringList{"Новый контест", "Сохранить журнал в ...",
                              "Загрузить в журнал из ...", "Очистить журнал",
                              "Недостающие множители", "Файл истории позывных ...", "Выход"}));
        const QList<QAction *> items = menu->actions();
        // Item 3, the clear-log command, is not checked by object name; other tests reach it by
        // index 3.
        QCOMPARE(items[0]->objectName(), QStringLiteral("MenuNewContest"));
        QCOMPARE(items[1]->objectName(), QStringLiteral("MenuItem2"));
        QCOMPARE(items[2]->objectName(), QStringLiteral("MenuItem1"));
        QCOMPARE(items[4]->objectName(), QStringLiteral("MenuNeeded"));
        QCOMPARE(items[5]->objectName(), QStringLiteral("MenuCallHistory"));
        QCOMPARE(items[6]->objectName(), QStringLiteral("MenuExit"));
        QStringList saveItems, loadItems;
        // Each submenu item is written as objectName=text, so one comparison checks both name and
        // caption.
        for (QAction *a : items[1]->menu()->actions())
            saveItems << a->objectName() + "=" + a->text();
        for (QAction *a : items[2]->menu()->actions())
            loadItems << a->objectName() + "=" + a->text();
        QCOMPARE(saveItems, (QStringList{"LogToCbr=Cabrilio", "LogToAdif=ADIF файл"}));
        QCOMPARE(loadItems,
                 (QStringList{"AdifToLog=из ADIF файла", "AddAdifFile=добавить из ADIF файла"}));
        // With a started database, the clear, multipliers, history and exit items are enabled.
        // Compare the failed start at the end of the file.
        QVERIFY(items[3]->isEnabled());
        QVERIFY(items[4]->isEnabled());
        QVERIFY(items[5]->isEnabled());
        QVERIFY(items[6]->isEnabled());
    }

    void clearLogAsksFirst()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        station.Config().ConfigSet("MyCall", "R1AA");
        station.Book().Append(MakeQso("R1AA"));
        station.Book().Append(MakeQso("R1AB", 1));
        QAction *clear = station.MainForm().FileMenu()->actions().at(3);
        // Earlier prompts are dropped, so Texts below holds only the clear question.
        prompts.shown.clear();

        // confirmAnswers scripts the answer to the next confirmation: false means Cancel.
        prompts.confirmAnswers = {false}; // Cancel
        clear->trigger();
        // The question names the file the log is saved to before it is erased.
        QCOMPARE(prompts.Texts().size(), 1);
        // With QSOs in the log, the question names the backup file. Its name starts with the call
        // and an underscore and ends in .adi; capture 1 keeps the full path.
        const QRegularExpression question(
            "^Журнал связей будет сохранен в файле\r(.*/R1AA_[^/]*\\.adi)\rи очищен$");
        const QRegularExpressionMatch named = question.match(prompts.Texts().first());
        QVERIFY2(named.hasMatch(), qPrintable(prompts.Texts().first()));
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("okcancel"));
        QVERIFY(prompts.shown[0].cancelByDefault); // Enter alone never erases
        // Cancel leaves both QSOs in place and writes no .adi file.
        QCOMPARE(station.Log().QsoCount(), 2);
        QCOMPARE(QDir(dir.path()).entryList({"*.adi"}), QStringList());

        // After OK, the book emits LogChanged exactly once.
        QSignalSpy reset(&station.Book(), &TLogBook::LogChanged);
        prompts.confirmAnswers = {true}; // OK
        clear->trigger();
        QCOMPARE(station.Log().QsoCount(), 0);
        QCOMPARE(reset.count(), 1);
        // Cleared, not lost: the log was saved first.
        const QStringList backups = QDir(dir.path()).entryList({"R1AA_*.adi"});
        QCOMPARE(backups.size(), 1);
        QCOMPARE(ReadAdifFile(dir.filePath(backups.first())).records.size(), 2);
        // The file named in the Cancel question and the file written after OK must agree on their
        // first nine characters.
        QCOMPARE(QFileInfo(named.captured(1)).fileName().left(9), backups.first().left(9));

        // An empty log: nothing to save, and the question says no file.
        prompts.shown.clear();
        prompts.confirmAnswers = {false};
        clear->trigger();
        // With no QSOs there is nothing to save, so the question leaves out the file.
        QCOMPARE(prompts.Texts(), QStringList{"Журнал связей будет очищен"});
    }

    void adifCommands()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        station.Config().ConfigSet("MyCall", "R1ABC/P");
        station.Book().Append(MakeQso("UA3XYZ"));
        station.Book().Append(MakeQso("DL1ABC", 1));
        TMainForm &form = station.MainForm();
        // The call R1ABC/P gives the file name R1ABC_P.adi: the slash becomes an underscore.
        const QString adi = dir.filePath("R1ABC_P.adi");
        prompts.shown.clear();

        prompts.confirmAnswers = {false};
        // On Cancel no file is written, though the question still named the target path.
        form.LogToAdifClick();
        QVERIFY(!QFile::exists(adi));
        QCOMPARE(prompts.Texts().last(), "Журнал связей будет сохранен в файле\r" + adi);
        prompts.confirmAnswers = {true};
        form.LogToAdifClick();
        // QTRY_VERIFY polls, because the file appears only after the report worker has written it.
        QTRY_VERIFY(QFile::exists(adi)); // written on the report worker
        {
            QFile written(adi);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray text = written.readAll();
            // STATION_CALLSIGN has length 7, the length of R1ABC/P, and it appears once per QSO:
            // 2.
            QCOMPARE(text.count("<STATION_CALLSIGN:7>R1ABC/P<EOR>"), 2);
        }

        // Replacing: no file chosen, then Cancel, change nothing.
        station.Book().Append(MakeQso("K1ZZ", 2));
        prompts.shown.clear();
        // No file answer is scripted, so the file dialog returns nothing and no question follows.
        form.AdifToLogClick();
        QCOMPARE(prompts.shown.size(), 1); // only the file dialog
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("file"));
        // The file dialog starts in the INI file's folder. For example, /tmp/x/kordvex.ini gives
        // /tmp/x/.
        QCOMPARE(prompts.shown[0].text, station.Ini().FileName().section('/', 0, -2) + "/");
        prompts.fileAnswers = {adi};
        prompts.confirmAnswers = {false};
        // The file is chosen but the question is cancelled: the log keeps its 3 QSOs.
        form.AdifToLogClick();
        // One question, after the file was read: what is done, where the old log goes, figures.
        QCOMPARE(prompts.shown.size(), 3); // two file dialogs, one question
        QVERIFY2(QRegularExpression("^Журнал связей будет очищен\rи сохранен в файле\r.*R1ABC_P_.*"
                                    "\\.adi\n\nПрочитано связей: 2, не прочитано: 0\\.$")
                     .match(prompts.Texts().last())
                     .hasMatch(),
                 qPrintable(prompts.Texts().last()));
        // Replacing erases the log, so the question defaults to Cancel.
        QVERIFY(prompts.shown.last().cancelByDefault);
        QCOMPARE(station.Log().QsoCount(), 3);
        prompts.fileAnswers = {adi};
        prompts.confirmAnswers = {true};
        form.AdifToLogClick();
        // OK replaces the three QSOs with the two from the file, in file order: the second one is
        // DL1ABC.
        QCOMPARE(station.Log().QsoCount(), 2);
        QCOMPARE(station.Log().SelectQso(2).CALS, QStringLiteral("DL1ABC"));
        // The three QSOs it replaced were saved first.
        const QStringList backups = QDir(dir.path()).entryList({"R1ABC_P_*.adi"});
        QCOMPARE(backups.size(), 1);
        // The backup made before the replace holds all three old QSOs.
        QCOMPARE(ReadAdifFile(dir.filePath(backups.first())).records.size(), 3);

        // Adding merges by time.
        prompts.fileAnswers = {adi};
        prompts.confirmAnswers = {true};
        prompts.shown.clear();
        form.AddAdifFileClick();
        // Adding asks only one question after the file dialog. Because every record was read, OK
        // is the default; the log goes from 2 to 4.
        QCOMPARE(prompts.shown.size(), 2); // the file dialog and one question
        QCOMPARE(prompts.Texts().last(),
                 "Добавить связи из файла " + adi + "?\n\nПрочитано связей: 2, не прочитано: 0.");
        QVERIFY(!prompts.shown.last().cancelByDefault);
        QCOMPARE(station.Log().QsoCount(), 4);

        // A file that fails is reported and leaves the log alone.
        QFile bad(dir.filePath("bad.adi"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<CALL:4>K1AB<FREQ:3>abc<EOR>\n");
        bad.close();
        prompts.fileAnswers = {bad.fileName()};
        prompts.confirmAnswers = {true};
        form.AdifToLogClick();
        QCOMPARE(station.Log().QsoCount(), 4);
        QVERIFY(prompts.Texts().last().contains("строка 1"));

        // Nor does a file that is not ADIF at all erase the log.
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sixteen bytes with no ADIF tag at all: the read is reported as holding no ADIF record.
        // Neither the log nor the book changes.
        bad.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        bad.close();
        prompts.fileAnswers = {bad.fileName()};
        prompts.confirmAnswers = {true};
        form.AdifToLogClick();
        QCOMPARE(station.Log().QsoCount(), 4);
        QCOMPARE(station.Book().Count(), 4);
        QVERIFY(prompts.Texts().last().contains("нет ни одной записи ADIF"));

        // Some records that do not read: the operator is told how many and asked first.
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("<call:4>K1AB<qso_date:8>20160820<time_on:4>0900<eor>\n"
                  "<call:4>K2AB<qso_date:8>2016082X<eor>\n"
                  "<call:4>K3AB<qso_date:8>20160820<time_on:4>0901<eor>\n");
        bad.close();
        // The same file is added once with Cancel and once with OK. Because a record failed,
        // Cancel is now the default. OK adds the 2 good records: 4 becomes 6.
        for (const bool goOn : {false, true}) {
            prompts.fileAnswers = {bad.fileName()};
            prompts.confirmAnswers = {goOn};
            prompts.shown.clear();
            form.AddAdifFileClick();
            QCOMPARE(prompts.shown.size(), 2);
            const QString asked = prompts.Texts().last();
            QVERIFY2(asked.startsWith("Добавить связи из файла " + bad.fileName() +
                                      "?\n\nПрочитано связей: 2, не прочитано: 1."),
                     qPrintable(asked));
            QVERIFY2(asked.contains("строка 2"), qPrintable(asked));
            QVERIFY(prompts.shown.last().cancelByDefault);
            QCOMPARE(station.Log().QsoCount(), goOn ? 6 : 4);
        }
    }

    void reportCommandOpensTheCabrilloDialog()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        // File menu item 1 is the save submenu; its first action, LogToCbr, opens the Cabrillo
        // dialog.
        station.MainForm().FileMenu()->actions().at(1)->menu()->actions().at(0)->trigger();
        QWidget *dialog = nullptr;
        // The dialog is a top-level window, not a child of the main form, so it is found by object
        // name among all top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "CabrilioForm")
                dialog = w;
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        dialog->close();
        // Deferred deletes are processed now, so a window scheduled for deletion on close is gone
        // before the station is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Two rows: exit through the Exit menu item, or by closing the tool-bar window.
    void exitEndsTheLoop_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("Выход") << false;
        QTest::newRow("the tool bar closed") << true;
    }
    void exitEndsTheLoop()
    {
        QFETCH(bool, byClosing);
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        station.MainForm().show();
        QSignalSpy exit(&station.MainForm(), &TMainForm::ExitRequested);
        // The other windows stay open: they must not keep the program running.
        QVERIFY(station.NewQsoForm()->isVisible() && station.LogForm()->isVisible());
        if (byClosing)
            QVERIFY(station.MainForm().close());
        else
            station.MainForm().FileMenu()->findChild<QAction *>("MenuExit")->trigger();
        QCOMPARE(exit.count(), 1);
        // The quit is queued: the event loop started next ends at once.
        QTimer guard;
        guard.setSingleShot(true);
        bool timedOut = false;
        connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QApplication::exit(1);
        });
        guard.start(10000);
        // exec returns 0 at once only if ExitRequested already queued a quit.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
    }

    // Shutdown after the tool bar closed: every window keeps its place in the INI file.
    void closingTheToolBarKeepsEveryWindowsPlace()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        {
            TScriptedPrompts prompts;
            TStation station(folders, prompts);
            station.Start();
            station.MainForm().show();
            station.BoardForm()->show();
            station.NewQsoForm()->move(30, 140);
            station.LogForm()->move(30, 400);
            station.BoardForm()->move(600, 20);
            QVERIFY(station.MainForm().close());
        }
        TIniStore ini(folders.programFolder + "kordvex.ini");
        for (const char *section : {"MAIN", "NEWQSO", "LOG", "BOARD"})
            QVERIFY2(ini.Value(section, "Left").isValid(), section);
        QCOMPARE(ini.Value("NEWQSO", "Top").toInt(), 140);
        QCOMPARE(ini.Value("LOG", "Top").toInt(), 400);
        QCOMPARE(ini.Value("BOARD", "Left").toInt(), 600);
    }

    // The File menu from the keyboard opens under its button; a click opens it at the mouse.
    void fileMenuFromTheKeyboard()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        TMainForm &form = station.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *file = form.findChild<QToolButton *>("sbFile");
        QCOMPARE(file->focusPolicy(), Qt::StrongFocus);
        // Global position of the button's bottom-left corner, where a keyboard-opened menu must
        // appear.
        const QPoint below = file->mapToGlobal(QPoint(0, file->height()));
        // From the entry window, where the tool bar hands the keyboard.
        station.NewQsoForm()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(station.NewQsoForm()));
        auto *call = station.NewQsoForm()->findChild<QLineEdit *>("CallEd");
        // Alt+F pressed in the entry window's call field reaches the tool bar. It opens the File
        // menu under the button and types nothing into the field.
        QTest::keyClick(call, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(form.FileMenu()->isVisible());
        QCOMPARE(form.FileMenu()->pos(), below);
        QCOMPARE(call->text(), QString()); // nothing typed
        form.FileMenu()->hide();
        // Space on the focused button, the mouse elsewhere.
        QCursor::setPos(QPoint(700, 500));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        file->setFocus();
        QTest::keyClick(file, Qt::Key_Space);
        QTRY_VERIFY(form.FileMenu()->isVisible());
        QCOMPARE(form.FileMenu()->pos(), below);
        form.FileMenu()->hide();
    }

    // A desktop without a panel has no other way back to a minimised window.
    void minimisedWindowsComeBackWithTheFileMenu()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        station.MainForm().show();
        station.LogForm()->showMinimized();
        station.NewQsoForm()->showMinimized();
        QTRY_VERIFY(station.LogForm()->isMinimized());
        // Triggering acFileMenu restores both minimised windows along with showing the menu.
        station.MainForm().findChild<QAction *>("acFileMenu")->trigger();
        QVERIFY(!station.LogForm()->isMinimized());
        QVERIFY(!station.NewQsoForm()->isMinimized());
        station.MainForm().FileMenu()->hide();
    }

    void positionAndWidthRule()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        {
            // The block closes this store before the station opens the same INI file.
            TIniStore ini(folders.programFolder + "kordvex.ini");
            ini.SetValue("MAIN", "Left", 120);
            ini.SetValue("MAIN", "Top", 80);
            ini.SetValue("MAIN", "Width", 100);
        }
        {
            TScriptedPrompts prompts;
            TStation station(folders, prompts);
            station.Start();
            // The stored width of 100 is raised to 250 on start, while the stored position is used
            // as is.
            QCOMPARE(station.MainForm().width(), 250);
            QCOMPARE(station.MainForm().pos(), QPoint(120, 80));
            station.MainForm().resize(320, station.MainForm().height());
            station.MainForm().move(40, 50);
        } // shutdown stores the window's place
        TIniStore ini(folders.programFolder + "kordvex.ini");
        // The new size and place are written on shutdown and replace the values stored before.
        QCOMPARE(ini.Value("MAIN", "Width").toInt(), 320);
        QCOMPARE(ini.Value("MAIN", "Left").toInt(), 40);
        QCOMPARE(ini.Value("MAIN", "Top").toInt(), 50);
    }

    void everySecondActivationFocusesTheEntryWindow()
    {
        // A bare form with no station behind it and an INI path that is never expected to be read.
        TIniStore ini(QDir::tempPath() + "/unused-kordvex.ini");
        TScriptedPrompts prompts;
        TMainForm form("1.2.3.4", ini, prompts, {});
        QSignalSpy focus(&form, &TMainForm::FocusEntryWindowRequested);
        // These two activations happen with no entry window present, so no focus request is
        // emitted.
        form.FormActivate(); // without an entry window nothing moves
        form.FormActivate();
        QCOMPARE(focus.count(), 0);
        form.SetEntryWindowPresent(true);
        // With the entry window present, focus is requested on every second activation: the 3rd
        // and 5th emit, the 4th does not.
        form.FormActivate(); // the counter went on: 3 > 1
        QCOMPARE(focus.count(), 1);
        form.FormActivate();
        QCOMPARE(focus.count(), 1);
        form.FormActivate();
        QCOMPARE(focus.count(), 2);
        // A form without a log keeps the clear-log item disabled.
        QVERIFY(!form.FileMenu()->actions().at(3)->isEnabled()); // no log, no clearing
    }

    void withoutDatabaseTheWindowStillComesUp()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        // A directory is made at the path where the new database would be created, so creating the
        // database fails and Start returns false.
        QVERIFY(QDir().mkpath(folders.dataFolder + "kordvexbase.db.new/blocker"));
        TScriptedPrompts prompts;
        TStation station(folders, prompts);
        QVERIFY(!station.Start());
        // The failure is reported in one message, and the window still gets its versioned title.
        QCOMPARE(prompts.Texts(), QStringList{"Неможу создать новую базу данных."});
        QCOMPARE(station.MainForm().windowTitle(), "KORDVEX ver-" + ProgramVersion());
        // Without a database, items 3, 4 and 5 are disabled; only Exit stays usable.
        QVERIFY(!station.MainForm().FileMenu()->actions().at(3)->isEnabled());
        QVERIFY(!station.MainForm().FileMenu()->actions().at(4)->isEnabled()); // no multipliers
        QVERIFY(!station.MainForm().FileMenu()->actions().at(5)->isEnabled()); // no history
        QVERIFY(station.MainForm().FileMenu()->findChild<QAction *>("MenuExit")->isEnabled());
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot. For exitEndsTheLoop, each row
// of its _data function is run in turn.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
