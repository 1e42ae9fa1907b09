/*
 * Checks the program's translations: with the English catalogs no window shows Cyrillic, chosen
 * controls show their expected Russian or English text, exported Cabrillo and ADIF files match
 * byte for byte in both languages, and the Russian setting loads only Qt's own catalogs. The
 * Windows() table holds one opener per window, and each opener drives a TLatinStation the way an
 * operator would. StationIn keeps one such station per language, built while that language's
 * catalogs are in. TTextScan walks a shown window's widget tree and gathers every visible text
 * with a path. cleanup closes the self-deleting dialogs a row opened, while the cached stations
 * live until the end of the run.
 */
#include "BoardForm.h"
#include "CabrilioForm.h"
#include "ClusterForm.h"
#include "CwGenForm.h"
#include "ErmakForm.h"
#include "Language.h"
#include "LogBook.h"
#include "LogQsoForm.h"
#include "MainForm.h"
#include "NeededForm.h"
#include "NewQsoForm.h"
#include "ProgramFolder.h"
#include "QsoEditForm.h"
#include "ReportFiles.h"
#include "ScpForm.h"
#include "ScriptedPrompts.h"
#include "Station.h"
#include "TestStation.h"
#include "UpdateForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>

namespace {

// The language setting names itself in both languages, and Russian by its own name, so that an
// operator who reads only one of them finds it: these stay Cyrillic in English.
const QStringList BothLanguages{QStringLiteral("Язык / Language:"), QStringLiteral("Русский")};

// Returns true when any character lies in the Unicode Cyrillic block U+0400 to U+04FF, so "Exit"
// gives false and "Выход" gives true.
bool HasCyrillic(const QString &text)
{
    // Static, so the pattern is compiled once and reused for every text of every scan.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return cyrillic.match(text).hasMatch();
}

// Every text of one window an operator may see, each with where it was found.
class TTextScan
{
public:
    // The whole scan happens here. The root path is the window's object name, and Widget then
    // appends "/name(Class)" to it, so a window named MainForm gives paths that begin
    // "MainForm/MainForm(" followed by its class name.
    explicit TTextScan(QWidget &window) { Widget(window, window.objectName()); }

    // Gives one "path: text" line for each gathered text that contains Cyrillic, in scan order.
    QStringList Cyrillic() const
    {
        QStringList found;
        for (const auto &[where, text] : m_texts) {
            // The comparison is whole-string: a label that held "Русский" plus any other text
            // would still be reported.
            if (BothLanguages.contains(text))
                continue;
            if (HasCyrillic(text))
                found << where + QStringLiteral(": ") + text;
        }
        return found;
    }

    // Counts the non-empty texts gathered, duplicates included; the test uses it to reject a scan
    // that found nothing.
    int Count() const { return int(m_texts.size()); }

private:
    // Empty strings are dropped, so controls without a tooltip or placeholder add nothing to the
    // count. A text reached by two paths is stored twice.
    void Add(const QString &where, const QString &text)
    {
        if (!text.isEmpty())
            m_texts.push_back({where, text});
    }

    // Records each action's text, its status tip and any tooltip of its own, then descends into
    // the action's menu with the action's path as the prefix.
    void Actions(const QList<QAction *> &actions, const QString &where)
    {
        for (QAction *action : actions) {
            const QString at = where + QLatin1Char('/') + action->objectName();
            Add(at, action->text());
            Add(at + QStringLiteral(" tooltip"),
                action->toolTip() == action->text().remove('&') ? QString() : action->toolTip());
            Add(at + QStringLiteral(" status tip"), action->statusTip());
            // A menu reached through an action is scanned as a widget, so its own actions are
            // walked as well.
            if (QMenu *menu = action->menu())
                Widget(*menu, at);
        }
    }

    // Reads the display and tooltip roles of every horizontal header section, every vertical
    // header section and every cell. A 2-row, 3-column model gives 6 + 4 + 12 = 22 reads before
    // empties are dropped.
    void Model(const QAbstractItemModel *model, const QString &where)
    {
        if (!model)
            return;
        // rowCount and index are called without a parent, so only top-level rows are read.
        for (int c = 0; c < model->columnCount(); ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                Add(where + QStringLiteral(" column %1").arg(c),
                    model->headerData(c, Qt::Horizontal, role).toString());
        // The cells are read row by row, under the path " cell r,c".
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                Add(where + QStringLiteral(" row %1").arg(r),
                    model->headerData(r, Qt::Vertical, role).toString());
            for (int c = 0; c < model->columnCount(); ++c)
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                    Add(where + QStringLiteral(" cell %1,%2").arg(r).arg(c),
                        model->index(r, c).data(role).toString());
        }
    }

    // First adds the texts any widget can carry, then the texts of each widget kind it casts to.
    // Each test is a separate if, because one widget can match several casts.
    void Widget(QWidget &widget, const QString &where)
    {
        const QString at = where + QLatin1Char('/') + widget.objectName() + QLatin1Char('(') +
                           QLatin1String(widget.metaObject()->className()) + QLatin1Char(')');
        Add(at + QStringLiteral(" title"), widget.windowTitle());
        Add(at + QStringLiteral(" tooltip"), widget.toolTip());
        Add(at + QStringLiteral(" status tip"), widget.statusTip());
        Add(at + QStringLiteral(" what's this"), widget.whatsThis());
        Add(at + QStringLiteral(" accessible name"), widget.accessibleName());
        if (auto *label = qobject_cast<QLabel *>(&widget))
            Add(at, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(&widget))
            Add(at, button->text());
        if (auto *edit = qobject_cast<QLineEdit *>(&widget)) {
            Add(at, edit->text());
            Add(at + QStringLiteral(" placeholder"), edit->placeholderText());
        }
        if (auto *text = qobject_cast<QPlainTextEdit *>(&widget)) {
            Add(at, text->toPlainText());
            Add(at + QStringLiteral(" placeholder"), text->placeholderText());
        }
        if (auto *box = qobject_cast<QComboBox *>(&widget))
            for (int i = 0; i < box->count(); ++i) {
                Add(at + QStringLiteral(" item %1").arg(i), box->itemText(i));
                Add(at + QStringLiteral(" item %1 tooltip").arg(i),
                    box->itemData(i, Qt::ToolTipRole).toString());
            }
        if (auto *group = qobject_cast<QGroupBox *>(&widget))
            Add(at, group->title());
        if (auto *tabs = qobject_cast<QTabWidget *>(&widget))
            for (int i = 0; i < tabs->count(); ++i) {
                Add(at + QStringLiteral(" tab %1").arg(i), tabs->tabText(i));
                Add(at + QStringLiteral(" tab %1 tooltip").arg(i), tabs->tabToolTip(i));
            }
        if (auto *spin = qobject_cast<QSpinBox *>(&widget)) {
            Add(at + QStringLiteral(" prefix"), spin->prefix());
            Add(at + QStringLiteral(" suffix"), spin->suffix());
        }
        // A QSpinBox already read above also matches here, and so do the other spin box kinds.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(&widget))
            Add(at + QStringLiteral(" special value"), spin->specialValueText());
        if (auto *menu = qobject_cast<QMenu *>(&widget))
            Add(at, menu->title());
        // A header shows the model of its view, which is read with the view.
        if (auto *view = qobject_cast<QAbstractItemView *>(&widget);
            view && !qobject_cast<QHeaderView *>(view))
            Model(view->model(), at);
        // Only direct children are recursed into, so each descendant is visited exactly once
        // through its parent's path; a recursive search at every level would add grandchildren
        // again at each step.
        Actions(widget.actions(), at);
        for (QWidget *child : widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            Widget(*child, at);
    }

    // Pairs of path and text, in the order the scan visits them.
    std::vector<std::pair<QString, QString>> m_texts;
};

// A CQ WW station on a data folder whose only contest file has Latin texts: the names and rules
// texts of a contest file are the file's, not the program's, and are shown as they are written.
struct TLatinStation
{
    // Removes the three contest files, then writes a copy of the shipped cq.xml with its Cyrillic
    // replaced. The settings are configured before the station is built and started, so the
    // station reads them. Each failure is fatal to the whole run, because every test row depends
    // on this station.
    TLatinStation()
    {
        for (const char *name : {"russian.xml", "cq.xml", "international.xml"})
            QFile::remove(home.folders.dataFolder + name);
        QFile shipped(QStringLiteral(KORDVEX_SOURCE_DATA "/cq.xml"));
        if (!shipped.open(QIODevice::ReadOnly))
            qFatal("no cq.xml");
        QString text = QString::fromUtf8(shipped.readAll());
        // Each Cyrillic character becomes one "x", so a five-letter Cyrillic word becomes "xxxxx"
        // and every text keeps its length in characters.
        text.replace(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]")),
                     QStringLiteral("x"));
        QFile latin(home.folders.dataFolder + "cq.xml");
        if (!latin.open(QIODevice::WriteOnly))
            qFatal("cannot write cq.xml");
        latin.write(text.toUtf8());
        latin.close();
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "R1ABC"},
                        {"MyContestName", "CQ WW DX"}});
        // Built only after Configure, so the station starts from these settings.
        station = std::make_unique<TStation>(home.folders, prompts);
        if (!station->Start())
            qFatal("the station did not start");
    }

    // Declared before station: home and prompts are ready when the constructor body hands them to
    // the station, and because members are destroyed in reverse order they outlive it.
    TProgramFolder home;
    TScriptedPrompts prompts;
    std::unique_ptr<TStation> station;
};

// Finds a window that a click or menu action created without handing back a pointer. Hidden
// windows with the same name are skipped, and null is returned when none is shown.
QWidget *VisibleTopLevel(const QString &objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

// Searches all descendants of the File menu by object name and returns null when none matches; the
// callers use the result directly.
QAction *MenuAction(TStation &station, const char *name)
{
    return station.MainForm().FileMenu()->findChild<QAction *>(QLatin1String(name));
}

using Opener = std::function<QWidget *(TLatinStation &)>;

// Each window and dialog of the program as the operator reaches it.
const QList<std::pair<const char *, Opener>> &Windows()
{
    // Built once. A row's data holds a position in this list, so the list's order must stay the
    // same for the whole run. Windows that the operator opens with a click or a menu command are
    // opened the same way here before they are returned.
    static const QList<std::pair<const char *, Opener>> windows{
        {"main window",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             return &s.MainForm();
         }},
        {"entry window",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             return s.NewQsoForm();
         }},
        {"log view",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             return s.LogForm();
         }},
        {"QSO editor",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             return s.LogForm()->QsoEditForm();
         }},
        {"CW window",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             return s.CwGenForm();
         }},
        {"board",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             // The board is shown by clicking its toolbar button before the form is read.
             QTest::mouseClick(s.MainForm().findChild<QToolButton *>("sbBoard"), Qt::LeftButton);
             return s.BoardForm();
         }},
        {"cluster",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             return s.ClusterForm();
         }},
        {"needed multipliers",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             MenuAction(s, "MenuNeeded")->trigger();
             return s.NeededForm();
         }},
        {"call partial",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             return s.ScpForm();
         }},
        {"update",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             // With an empty server the check cannot reach a network. The check is started only
             // when no update form exists yet, so a second call returns the form that is already
             // there.
             s.SetUpdateServer(QString()); // the window without a check: no server
             if (!s.UpdateForm())
                 s.StartUpdateCheck();
             return s.UpdateForm();
         }},
        {"setup",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             QTest::mouseClick(s.MainForm().findChild<QToolButton *>("sbSetup"), Qt::LeftButton);
             // The setup dialog is found by object name among the visible windows; if it did not
             // appear, null fails the caller's QVERIFY.
             return VisibleTopLevel("SetupForm");
         }},
        {"new contest",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             MenuAction(s, "MenuNewContest")->trigger();
             return VisibleTopLevel("SelContForm");
         }},
        {"Cabrillo",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             MenuAction(s, "LogToCbr")->trigger();
             // The Cabrillo dialog is found by its type rather than by object name; null is
             // returned when none is visible.
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (qobject_cast<TCabrilioForm *>(w) && w->isVisible())
                     return w;
             return nullptr;
         }},
        {"personal-data report",
         [](TLatinStation &l) -> QWidget * {
             TStation &s = *l.station;
             // The contests that ask for it are Russian ones; the window is the same for any.
             TReportContext context = s.ReportContext();
             context.ermakReport = true;
             // The worker is created first because the form takes it. It is then parented to the
             // form, so it is deleted together with the form.
             auto *reports = new TReportWorker;
             auto *form = new TErmakForm(context, s.Book(), *reports, s.Operators(), l.prompts);
             reports->setParent(form);
             // The form deletes itself on close, which lets cleanup find it and remove it like the
             // dialogs the other openers show.
             form->setAttribute(Qt::WA_DeleteOnClose);
             form->show();
             return form;
         }},
    };
    return windows;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each data row; windowTexts also calls it between its two languages.
    // It closes only QDialogs that delete themselves on close, and main windows stay with their
    // station. Closing such a dialog only schedules its deletion, so the posted deferred deletes
    // are sent here, and a later search of the top-level windows no longer finds the old dialog.
    void cleanup()
    {
        // The dialogs a row opened; the stations stay for the next rows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w) && w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The stations, and with them their windows, are destroyed after the last row.
    void cleanupTestCase() { m_stations.clear(); }

    void englishWindowsShowNoCyrillic_data()
    {
        QTest::addColumn<int>("window");
        // Each row is named after its window and holds that window's position in Windows().
        for (int i = 0; i < Windows().size(); ++i)
            QTest::newRow(Windows()[i].first) << i;
    }

    // With the English catalogs every text of every window is English.
    void englishWindowsShowNoCyrillic()
    {
        QFETCH(int, window);
        // The English catalogs stay in for the whole row. A missing catalog fails here, before any
        // window is searched for Cyrillic.
        const TTranslations english(QStringLiteral("en"));
        QVERIFY(english.Loaded().contains(QStringLiteral("kordvex_ui_en.qm")));
        QVERIFY(english.Loaded().contains(QStringLiteral("kordvex_app_en.qm")));
        // The cached English station is reused, so each window is built once under the English
        // catalogs and then shown for its row.
        QWidget *shown = Windows()[window].second(StationIn(QStringLiteral("en")));
        QVERIFY(shown);
        const TTextScan scan(*shown);
        // Guards against a window whose texts the scan cannot reach, which would otherwise pass
        // with nothing found.
        QVERIFY2(scan.Count() > 0, "the scan found no text at all");
        const QStringList cyrillic = scan.Cyrillic();
        // Every finding is printed before the check, so one run lists them all.
        for (const QString &found : cyrillic)
            qWarning("%s", qPrintable(found));
        QVERIFY2(cyrillic.isEmpty(), "Cyrillic texts in English, listed above");
    }

    void windowTexts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        // The control column uses TextOf's forms: "" for the title, "tab N", "<name> item N", or
        // an object name.
        QTest::newRow("setup title") << "setup"
                                     << ""
                                     << "Настройка программы"
                                     << "Program settings";
        QTest::newRow("setup network page") << "setup"
                                            << "tab 2"
                                            << "СЕТЬ"
                                            << "NETWORK";
        QTest::newRow("setup language") << "setup"
                                        << "cbLanguage item 0"
                                        << "Как в системе"
                                        << "As the system";
        QTest::newRow("file menu") << "main window"
                                   << "MenuNewContest"
                                   << "Новый контест"
                                   << "New contest";
        QTest::newRow("exit") << "main window"
                              << "MenuExit"
                              << "Выход"
                              << "Exit";
        QTest::newRow("sub-round") << "entry window"
                                   << "lbPodturText"
                                   << "Подтур:"
                                   << "Sub-round:";
        QTest::newRow("board page") << "board"
                                    << "tab 2"
                                    << "QSO по диапазонам"
                                    << "QSOs by band";
        QTest::newRow("editor save") << "QSO editor"
                                     << "btOK"
                                     << "Сохранить"
                                     << "Save";
        QTest::newRow("log delete") << "log view"
                                    << "btRemove"
                                    << "Удалить"
                                    << "Delete";
    }

    // Without a catalog the windows show the texts they always had; with the English one, their
    // English texts.
    void windowTexts()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        // Russian runs first, then English, each on the station built under its own catalogs. The
        // cleanup at the end of each pass keeps the Russian pass's dialogs out of the English
        // pass.
        for (const QString &language : {QStringLiteral("ru"), QStringLiteral("en")}) {
            const TTranslations catalogs(language);
            QWidget *shown = nullptr;
            // The whole table is searched; a window name that matches no entry leaves shown null,
            // which fails the next check.
            for (const auto &[name, open] : Windows())
                if (window == QLatin1String(name))
                    shown = open(StationIn(language));
            QVERIFY(shown);
            QCOMPARE(TextOf(*shown, control), language == QLatin1String("ru") ? russian : english);
            cleanup();
        }
    }

    // What goes into files is the same in every language: the Cabrillo report written from its
    // dialog and the ADIF file of the File menu, byte for byte.
    void reportsAreTheSameInEveryLanguage()
    {
        QMap<QString, QByteArray> cabrillo, adif;
        for (const QString &language : {QStringLiteral("ru"), QStringLiteral("en")}) {
            const TTranslations catalogs(language);
            // Each language gets a fresh station rather than the cached one, because this test
            // appends QSOs and writes files.
            TLatinStation latin;
            TStation &station = *latin.station;
            station.Book().Append(MakeQso("DL1ABC", 1, "599 16", "599 14"));
            station.Book().Append(MakeQso("JA1XYZ", 2, "599 16", "599 25"));
            // The scripted prompts are given two yes answers before the export starts.
            latin.prompts.confirmAnswers = {true, true};
            MenuAction(station, "LogToCbr")->trigger();
            TCabrilioForm *form = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<TCabrilioForm *>(w); f && f->isVisible())
                    form = f;
            QVERIFY(form);
            // Written on the report thread; the dialog closes itself once the file is there.
            QSignalSpy cabrilloWritten(form, &TCabrilioForm::Written);
            // The QPointer turns null once the dialog is deleted, which QTRY_VERIFY(!open) waits
            // for.
            const QPointer<TCabrilioForm> open(form);
            QVERIFY(form->Button1Click());
            QTRY_COMPARE(cabrilloWritten.count(), 1);
            // The test requires the first argument of Written to be an empty string.
            QCOMPARE(cabrilloWritten.at(0).at(0).toString(), QString());
            QTRY_VERIFY(!open);
            const QString folder = station.Folders().programFolder;
            QFile cbr(folder + "R1ABC.cbr");
            QVERIFY2(cbr.open(QIODevice::ReadOnly), qPrintable(cbr.fileName()));
            cabrillo[language] = cbr.readAll();
            MenuAction(station, "LogToAdif")->trigger();
            // Written on the report thread: done when both records are in.
            auto written = [&] {
                QFile adi(folder + "R1ABC.adi");
                return adi.open(QIODevice::ReadOnly) ? adi.readAll() : QByteArray();
            };
            // The file is re-read until it holds exactly two EOR markers; toUpper lets lower-case
            // markers count as well. This waits out a file that is still being written.
            QTRY_COMPARE(written().toUpper().count("<EOR>"), 2);
            // Read once more after the wait, so the stored bytes are the complete file.
            adif[language] = written();
            cleanup();
        }
        // Checks that the reports have content, so the equality below cannot pass on two empty
        // files.
        QVERIFY(cabrillo["ru"].contains("QSO:"));
        QCOMPARE(cabrillo["en"], cabrillo["ru"]);
        QVERIFY(adif["ru"].contains("DL1ABC"));
        QCOMPARE(adif["en"], adif["ru"]);
    }

    // The Russian catalogs are none of ours: only Qt's own texts change.
    void russianLoadsNoCatalogOfOurs()
    {
        // Every loaded catalog's file name must start with "qt".
        const TTranslations russian(QStringLiteral("ru"));
        for (const QString &loaded : russian.Loaded())
            QVERIFY2(loaded.startsWith(QLatin1String("qt")), qPrintable(loaded));
        // translate returns the source text when no catalog has a translation, so the Russian
        // source comes back unchanged.
        QCOMPARE(QCoreApplication::translate("TSetupForm", "Настройка программы"),
                 QStringLiteral("Настройка программы"));
    }

private:
    // One text of a window: its title (""), a control's text by object name, a tab ("tab N") or a
    // combo box item ("<name> item N").
    static QString TextOf(QWidget &window, const QString &control)
    {
        // An empty control means the window title.
        if (control.isEmpty())
            return window.windowTitle();
        const QStringList parts = control.split(QLatin1Char(' '));
        // Reads the first QTabWidget found in the window: "tab 2" gives the text of its third tab.
        if (parts[0] == QLatin1String("tab"))
            return window.findChild<QTabWidget *>()->tabText(parts[1].toInt());
        // "cbLanguage item 0" splits into three parts and gives item 0 of the combo box named
        // cbLanguage.
        if (parts.size() == 3 && parts[1] == QLatin1String("item"))
            return window.findChild<QComboBox *>(parts[0])->itemText(parts[2].toInt());
        // Actions are tried first, then buttons, then labels.
        if (auto *action = window.findChild<QAction *>(control))
            return action->text();
        if (auto *button = window.findChild<QAbstractButton *>(control))
            return button->text();
        if (auto *label = window.findChild<QLabel *>(control))
            return label->text();
        // This text never equals an expected one, so the comparison fails and names the missing
        // control.
        return QStringLiteral("(no control %1)").arg(control);
    }

    // One station for each language, its windows made while that language's catalogs were in.
    TLatinStation &StationIn(const QString &language)
    {
        // operator[] inserts an empty pointer on first use. The station is built inside the
        // catalogs' scope, and later calls return the same station whatever catalogs are in at
        // that moment.
        std::unique_ptr<TLatinStation> &station = m_stations[language];
        if (!station) {
            const TTranslations catalogs(language);
            station = std::make_unique<TLatinStation>();
        }
        return *station;
    }

    // Keyed by language code; each entry is filled on first use by StationIn.
    std::map<QString, std::unique_ptr<TLatinStation>> m_stations;
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
