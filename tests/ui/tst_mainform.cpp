#include "ConfigStore.h"
#include "IniStore.h"
#include "LogStore.h"
#include "MainForm.h"
#include "ScriptedPrompts.h"
#include "Station.h"
#include "TestStation.h"
#include "Version.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void firstStart()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        QVERIFY(station.Start());
        QCOMPARE(prompts.Texts(), QStringList{QStringLiteral("О! Ё! База данных создана! :)")});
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
        const struct
        {
            const char *name;
            QString hint;
            bool enabled;
        } buttons[] = {
            {"sbFile", "Contest, Save, Load", true},
            {"sbSetup", "Setup. \r\nНастройка программы", false},
            {"sbBoard", "Score board.\r\nОкно Информации.", false},
            {"sbCluster", "DX Cluster.\r\nКластер.", false},
            {"sbGrayLine", "Grayline", false},
        };
        for (const auto &b : buttons) {
            auto *button = station.MainForm().findChild<QToolButton *>(b.name);
            QVERIFY2(button, b.name);
            QCOMPARE(button->toolTip(), b.hint);
            QCOMPARE(button->isEnabled(), b.enabled);
            QCOMPARE(button->size(), QSize(40, 40));
            QVERIFY(!button->icon().isNull());
        }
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
        for (QAction *a : menu->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"Новый контест", "Сохранить журнал в ...",
                                        "Загрузить в журнал из ...", "Очистить журнал", "Выход"}));
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items[0]->objectName(), QStringLiteral("MenuNewContest"));
        QCOMPARE(items[1]->objectName(), QStringLiteral("MenuItem2"));
        QCOMPARE(items[2]->objectName(), QStringLiteral("MenuItem1"));
        QCOMPARE(items[4]->objectName(), QStringLiteral("MenuExit"));
        QStringList saveItems, loadItems;
        for (QAction *a : items[1]->menu()->actions())
            saveItems << a->objectName() + "=" + a->text();
        for (QAction *a : items[2]->menu()->actions())
            loadItems << a->objectName() + "=" + a->text();
        QCOMPARE(saveItems, (QStringList{"LogToCbr=Cabrilio", "LogToAdif=ADIF файл"}));
        QCOMPARE(loadItems,
                 (QStringList{"AdifToLog=из ADIF файла", "AddAdifFile=добавить из ADIF файла"}));
        QVERIFY(items[3]->isEnabled());
        QVERIFY(items[4]->isEnabled());
    }

    void clearLogAsksFirst()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        station.Log().InsertQso(LastGuid, MakeQso("R1AA"));
        station.Log().InsertQso(LastGuid, MakeQso("R1AB", 1));
        QAction *clear = station.MainForm().FileMenu()->actions().at(3);
        prompts.shown.clear();

        prompts.confirmAnswers = {false}; // Cancel
        clear->trigger();
        QCOMPARE(prompts.Texts(), QStringList{"Журнал связей будет очищен\rбез сохранения связей"});
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("okcancel"));
        QCOMPARE(station.Log().QsoCount(), 2);

        QSignalSpy reset(&station.Log(), &TLogStore::LogReset);
        prompts.confirmAnswers = {true}; // OK
        clear->trigger();
        QCOMPARE(station.Log().QsoCount(), 0);
        QCOMPARE(reset.count(), 1);
    }

    void exitEndsTheLoop()
    {
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        TStation station(TFolders::FromProgramFolder(dir.path()), prompts);
        station.Start();
        QSignalSpy exit(&station.MainForm(), &TMainForm::ExitRequested);
        station.MainForm().FileMenu()->actions().at(4)->trigger();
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
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
    }

    void positionAndWidthRule()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        {
            TIniStore ini(folders.programFolder + "kordvex.ini");
            ini.SetValue("MAIN", "Left", 120);
            ini.SetValue("MAIN", "Top", 80);
            ini.SetValue("MAIN", "Width", 100);
        }
        {
            TScriptedPrompts prompts;
            TStation station(folders, prompts);
            station.Start();
            QCOMPARE(station.MainForm().width(), 250);
            QCOMPARE(station.MainForm().pos(), QPoint(120, 80));
            station.MainForm().resize(320, station.MainForm().height());
            station.MainForm().move(40, 50);
        } // shutdown stores the window's place
        TIniStore ini(folders.programFolder + "kordvex.ini");
        QCOMPARE(ini.Value("MAIN", "Width").toInt(), 320);
        QCOMPARE(ini.Value("MAIN", "Left").toInt(), 40);
        QCOMPARE(ini.Value("MAIN", "Top").toInt(), 50);
    }

    void everySecondActivationFocusesTheEntryWindow()
    {
        TIniStore ini(QDir::tempPath() + "/unused-kordvex.ini");
        TScriptedPrompts prompts;
        TMainForm form("1.2.3.4", ini, prompts, nullptr);
        QSignalSpy focus(&form, &TMainForm::FocusEntryWindowRequested);
        form.FormActivate(); // without an entry window nothing moves
        form.FormActivate();
        QCOMPARE(focus.count(), 0);
        form.SetEntryWindowPresent(true);
        form.FormActivate(); // the counter went on: 3 > 1
        QCOMPARE(focus.count(), 1);
        form.FormActivate();
        QCOMPARE(focus.count(), 1);
        form.FormActivate();
        QCOMPARE(focus.count(), 2);
        QVERIFY(!form.FileMenu()->actions().at(3)->isEnabled()); // no log, no clearing
    }

    void withoutDatabaseTheWindowStillComesUp()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder + "kordvexbase.db.new/blocker"));
        TScriptedPrompts prompts;
        TStation station(folders, prompts);
        QVERIFY(!station.Start());
        QCOMPARE(prompts.Texts(), QStringList{"Неможу создать новую базу данных."});
        QCOMPARE(station.MainForm().windowTitle(), "KORDVEX ver-" + ProgramVersion());
        QVERIFY(!station.MainForm().FileMenu()->actions().at(3)->isEnabled());
        QVERIFY(station.MainForm().FileMenu()->actions().at(4)->isEnabled());
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
