// The setup dialog offscreen: what it shows from an empty and from a filled configuration, the
// port lists, the network fields per mode, Save and Cancel, a store that refuses, its position
// and the keyboard.

#include "CallLookup.h"
#include "CatProtocol.h"
#include "IniStore.h"
#include "KeyerSettings.h"
#include "Language.h"
#include "RulesHolder.h"
#include "SetupForm.h"
#include "TestStation.h"
#include "WidgetChild.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

namespace {

const QStringList Ports{"/dev/ttyS0", "/dev/ttyUSB0"};

// Every key the dialog writes.
const QStringList SetupKeys{"CatPortName",  "CatPortSpeed", "CatPortBits", "CatPortChet",
                            "CatPortStop",  "CatTRXName",   "CwPortName",  "NetworkMode",
                            "NetworkIpSrv", "NetworkTrx",   "NetworkUser", "NetworkPass"};

// Collects a combo box's texts in index order so a whole list can be checked with one QCOMPARE; an
// empty box gives an empty list.
QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The caption next to a field: the label whose buddy it is.
QLabel *Caption(QWidget *form, QWidget *field)
{
    // Every label under the form is scanned and the first one whose buddy is the field wins, so
    // two labels pointing at one field would make the result depend on child order.
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->buddy() == field)
            return label;
    // qFatal ends the whole run instead of returning null, so callers can call ->text() or
    // ->isVisible() on the result directly, and a field without a buddy link is reported by its
    // object name.
    qFatal("no caption for %s", qPrintable(field->objectName()));
}

// The named control that has the keyboard (an editable box's line edit counts as the box).
QString FocusedName()
{
    // Climbs from the focus widget through its parents to the first one with an object name; with
    // no focus, or no named ancestor, the result is an empty string, which no expected name
    // matches.
    QWidget *w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// A click on a radio button's circle, where the button surely takes it.
void ClickRadio(QRadioButton *radio)
{
    // initFrom copies the radio's rect, state and direction into the option, so subElementRect
    // gives the indicator in the radio's own coordinates, the same ones mouseClick takes as its
    // position.
    QStyleOptionButton option;
    option.initFrom(radio);
    const QRect circle =
        radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
    QTest::mouseClick(radio, Qt::LeftButton, {}, circle.center());
}

} // namespace

// A database, rules and an INI file in a temporary folder, and the dialog on them.
struct TSetupStation
{
    TSetupStation() { s.prompts.shown.clear(); } // the database's own first-start message

    // Each call builds a fresh dialog on the station's one config, rules holder and INI store, so
    // a second form made in the same test sees what an earlier Save wrote. The ports list is
    // captured by value, so the port service still answers after this returns. trxNames, when
    // given, replaces the transceiver list. Without it, the defaults test expects the TRX box to
    // hold BuiltInTrxNames().
    std::unique_ptr<TSetupForm> NewForm(QStringList ports = Ports,
                                        std::optional<QStringList> trxNames = std::nullopt)
    {
        TSetupServices services;
        services.portNames = [ports] { return ports; };
        if (trxNames)
            services.trxNames = *trxNames;
        auto form = std::make_unique<TSetupForm>(*s.config, holder, ini, s.prompts, services);
        // Save and Cancel end the dialog, and with this attribute set Qt would delete it then,
        // while the unique_ptr still holds it.
        form->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
        return form;
    }

    // Writes each pair straight through ConfigSet. It is called before NewForm, so the dialog's
    // opening reads these values as if an earlier session had saved them.
    void Store(const QMap<QString, QString> &values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            s.config->ConfigSet(it.key(), it.value());
    }

    // One "key=value" string per SetupKeys entry, always in that fixed order, with "(absent)" for
    // a key never written. Equal snapshots taken before and after Cancel show that nothing was
    // written, and one expected list checks everything a Save stored.
    QStringList ConfigSnapshot() const
    {
        QStringList values;
        for (const QString &key : SetupKeys)
            values << key + "=" + s.config->ConfigGet(key).value_or("(absent)");
        return values;
    }

    // The rules as the holder has them now; tests compare these with the stored config to tell
    // "stored" from "applied".
    TRules &Rules() { return holder.Rules(); }

    // Members are built in declaration order: s provides the database, config and folders that
    // lookup, holder and ini need, so s must stay first.
    TTestStation s;
    TCallLookup lookup{*s.database};
    TRulesHolder holder{*s.config, lookup, s.folders.dataFolder};
    // The INI file lives in the program folder; the language and position tests read it back
    // through this same object.
    TIniStore ini{s.folders.programFolder + "kordvex.ini"};
};

// Each slot builds its own TSetupStation, so no slot sees another's configuration, INI file or
// prompts. QTest runs the private slots in declaration order, and each X_data slot supplies the
// rows for slot X.
class TestSetupForm : public QObject
{
    Q_OBJECT

private slots:
    // Checks what a dialog on a configuration with no setup keys shows: title, tabs, every combo's
    // caption, items and selection, the network group and fields, the CW page captions and the
    // buttons. It also checks that opening writes nothing and shows no message.
    void defaultsFromAnEmptyConfiguration()
    {
        TSetupStation st;
        auto form = st.NewForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Настройка программы"));
        auto *pages = Child<QTabWidget>(form.get(), "PageControl");
        QCOMPARE(pages->count(), 5);
        QCOMPARE(pages->tabText(0), QStringLiteral("CAT"));
        QCOMPARE(pages->tabText(1), QStringLiteral("CW"));
        QCOMPARE(pages->tabText(2), QStringLiteral("СЕТЬ"));
        QCOMPARE(pages->tabText(3), QStringLiteral("Enter"));
        QCOMPARE(pages->tabText(4), QStringLiteral("ТАБЛО"));

        // One combo's expectations: object name, the text of its buddy caption, its full item list
        // and its selected index when nothing is stored.
        struct Expected
        {
            const char *name;
            QString caption;
            QStringList items;
            int index;
        };
        // Both port boxes are expected to begin with the "..." placeholder, followed by the
        // service's ports in their order.
        const QStringList ports = QStringList{"..."} + Ports;
        // With nothing stored, the bits box sits on index 4, its fifth item, and parity on index
        // 2, its third; every other box starts at index 0.
        const QList<Expected> boxes{
            {"cbCatPort", "COM порт:", ports, 0},
            {"cbCatSpeed", "Бит в секунду:", {"9600", "19200", "38400", "57600", "115200"}, 0},
            {"cbCatBits", "Биты данных:", {"4", "5", "6", "7", "8"}, 4},
            {"cbCatChet", "Четность:", {"Чет", "Нечет", "Нет", "Маркер", "Пробел"}, 2},
            {"cbStopBit", "Стоповые биты:", {"1", "1,5", "2"}, 0},
            {"cbTRX", "TRX:", BuiltInTrxNames(), 0},
            {"cbCwPort", "COM порт:", ports, 0},
        };
        for (const Expected &e : boxes) {
            auto *box = Child<QComboBox>(form.get(), e.name);
            QCOMPARE(Caption(form.get(), box)->text(), e.caption);
            QCOMPARE(Items(box), e.items);
            QCOMPARE(box->currentIndex(), e.index);
        }
        // The TRX box is also checked against TrxList(), so its count must match both that list
        // and BuiltInTrxNames(), and its first entry is the "..." placeholder.
        QCOMPARE(Child<QComboBox>(form.get(), "cbTRX")->count(), TrxList().size());
        QCOMPARE(Child<QComboBox>(form.get(), "cbTRX")->itemText(0), QStringLiteral("..."));
        QVERIFY(Child<QComboBox>(form.get(), "cbCatPort")->isEditable());
        QVERIFY(Child<QComboBox>(form.get(), "cbCwPort")->isEditable());

        // The group's buttons are found as children named rgNetwork0 to rgNetwork3, by index;
        // ItemIndex 0 is the first mode.
        auto *network = Child<TRadioGroup>(form.get(), "rgNetwork");
        QCOMPARE(network->title(), QStringLiteral("Режим сети"));
        QStringList modes;
        for (int i = 0; i < 4; ++i)
            modes
                << Child<QRadioButton>(network, qPrintable(QString("rgNetwork%1").arg(i)))->text();
        QCOMPARE(modes, (QStringList{"Нет", "Сервер", "Клиент", "SQL сервер"}));
        QCOMPARE(network->ItemIndex(), 0);

        // Each network edit is paired with its caption and the text it shows when no network value
        // is stored.
        const QList<std::pair<const char *, QStringList>> fields{
            {"lbIpv4", {"Адрес сервера:", "192.168.1.1"}},
            {"lbTrx", {"Номер станции или позывной:", "1"}},
            {"lbUser", {"Имя пользователя:", "user"}},
            {"lbPass", {"Пароль:", "wvkq"}},
        };
        for (const auto &[name, expected] : fields) {
            auto *edit = Child<QLineEdit>(form.get(), name);
            QCOMPARE((QStringList{Caption(form.get(), edit)->text(), edit->text()}), expected);
        }
        QCOMPARE(Child<QLineEdit>(form.get(), "lbPass")->echoMode(), QLineEdit::Password);

        // findChildren also returns hidden labels, so the captions of every keyer kind count
        // whichever keyer is chosen. The sort makes the check depend only on which captions exist,
        // not on layout order.
        QStringList cwLabels;
        for (QLabel *label : pages->widget(1)->findChildren<QLabel *>())
            cwLabels << label->text();
        cwLabels.sort();
        // The serial keyer's port and its line labels, then the choice of keyer and its settings.
        QCOMPARE(cwLabels,
                 (QStringList{"COM порт:", "CW:", "PTT:", "cwdaemon:", "Вес:", "Задержка PTT:",
                              "Ключ:", "Пауза между знаками:", "Самоконтроль:", "Хвост PTT:"}));
        // Save being the default button is what lets Enter in a field save, as the port, network
        // and keyboard tests rely on.
        auto *ok = Child<QPushButton>(form.get(), "btOK");
        QCOMPARE(ok->text(), QStringLiteral("Сохранить"));
        QVERIFY(ok->isDefault());
        QCOMPARE(Child<QPushButton>(form.get(), "btCancel")->text(), QStringLiteral("Отмена"));

        // Opening reads only.
        QCOMPARE(st.s.config->ConfigGet("CatPortName"), std::nullopt);
        // The constructor cleared the database's own message, so any prompt here would have come
        // from opening the dialog.
        QVERIFY(st.s.prompts.shown.isEmpty());
    }

    // Stored indexes pick combo items by position: CatPortBits "2" is the third item, CatPortChet
    // "4" is the fifth and CatPortStop "1" is the second. Speed, ports and transceiver are stored
    // as text and matched by text.
    void storedValuesAreShown()
    {
        TSetupStation st;
        st.Store({{"CatPortName", "/dev/ttyUSB0"},
                  {"CatPortSpeed", "57600"},
                  {"CatPortBits", "2"},
                  {"CatPortChet", "4"},
                  {"CatPortStop", "1"},
                  {"CatTRXName", "TS-590"},
                  {"CwPortName", "/dev/ttyS0"},
                  {"NetworkMode", "3"},
                  {"NetworkIpSrv", "10.0.0.5"},
                  {"NetworkTrx", "UA3ABC"},
                  {"NetworkUser", "op"},
                  {"NetworkPass", "s3cret"}});
        // A list longer than the built-in one is shown whole, in its order.
        const QStringList radios{"...", "IC-7300", "TS-590", "Remote rig A", "TS-590"};
        // The given list holds "TS-590" twice; it must appear unchanged, duplicates included.
        auto form = st.NewForm(Ports, radios);
        auto text = [&](const char *name) {
            return Child<QComboBox>(form.get(), name)->currentText();
        };
        QCOMPARE(text("cbCatPort"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(text("cbCatSpeed"), QStringLiteral("57600"));
        QCOMPARE(text("cbCatBits"), QStringLiteral("6"));
        QCOMPARE(text("cbCatChet"), QStringLiteral("Пробел"));
        QCOMPARE(text("cbStopBit"), QStringLiteral("1,5"));
        QCOMPARE(Items(Child<QComboBox>(form.get(), "cbTRX")), radios);
        QCOMPARE(Child<QComboBox>(form.get(), "cbTRX")->currentIndex(), 2); // the first equal one
        QCOMPARE(text("cbCwPort"), QStringLiteral("/dev/ttyS0"));
        // NetworkMode "3" selects the fourth radio.
        QCOMPARE(Child<TRadioGroup>(form.get(), "rgNetwork")->ItemIndex(), 3);
        QCOMPARE(Child<QLineEdit>(form.get(), "lbIpv4")->text(), QStringLiteral("10.0.0.5"));
        QCOMPARE(Child<QLineEdit>(form.get(), "lbTrx")->text(), QStringLiteral("UA3ABC"));
        QCOMPARE(Child<QLineEdit>(form.get(), "lbUser")->text(), QStringLiteral("op"));
        QCOMPARE(Child<QLineEdit>(form.get(), "lbPass")->text(), QStringLiteral("s3cret"));
    }

    // Without serial ports the boxes hold "..." and still take a typed name; Save stores "..." for
    // both ports, and no transceiver model without a port.
    void withoutSerialPorts()
    {
        // An empty port list from the service leaves only the placeholder in both port boxes.
        TSetupStation st;
        auto form = st.NewForm({});
        auto *cat = Child<QComboBox>(form.get(), "cbCatPort");
        auto *cw = Child<QComboBox>(form.get(), "cbCwPort");
        for (QComboBox *box : {cat, cw}) {
            QCOMPARE(Items(box), QStringList{"..."});
            QVERIFY(box->isEnabled());
            QVERIFY(box->isEditable());
        }
        // This picks a model while the CAT port is still the placeholder, and it needs at least
        // four built-in names; the expected CatTRXName below is still "...".
        Child<QComboBox>(form.get(), "cbTRX")->setCurrentIndex(3);
        cw->lineEdit()->clear(); // nothing typed is no port
        // btOKClick returns true when the settings were saved. The cleared CW field is expected to
        // be stored as the placeholder, not as an empty string.
        QVERIFY(form->btOKClick());
        QCOMPARE(st.s.config->ConfigGet("CatPortName"), QStringLiteral("..."));
        QCOMPARE(st.s.config->ConfigGet("CwPortName"), QStringLiteral("..."));
        QCOMPARE(st.s.config->ConfigGet("CatTRXName"), QStringLiteral("..."));
    }

    // A part of a radio's name, typed in any case, finds it; a text that names no radio gives the
    // one chosen before back.
    void typingARadiosName()
    {
        // The window must really be active, so that setFocus and the Tab key reach the TRX box's
        // line edit.
        TSetupStation st;
        auto form =
            st.NewForm(Ports, BuiltInTrxNames() + QStringList{"Icom IC-7300", "Yaesu FT-991"});
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto *trx = Child<QComboBox>(form.get(), "cbTRX");
        trx->setFocus();
        // With MatchContains, "7300" matches the middle of "Icom IC-7300"; setting the prefix
        // drives the completer without typing.
        QCOMPARE(trx->completer()->filterMode(), Qt::MatchContains);
        trx->completer()->setCompletionPrefix("7300");
        QCOMPARE(trx->completer()->currentCompletion(), QStringLiteral("Icom IC-7300"));
        // Lower-case text for a built-in name. Leaving the field with Tab is expected to select
        // the entry with the exact stored spelling.
        trx->lineEdit()->setText("kenwood ts-590");
        QTest::keyClick(trx->lineEdit(), Qt::Key_Tab);
        QCOMPARE(trx->currentText(), QStringLiteral("Kenwood TS-590"));
        trx->lineEdit()->setText("no such radio");
        // editingFinished is emitted by hand because a second Tab is not needed: text that matches
        // no radio must put back the previous choice, "Kenwood TS-590".
        emit trx->lineEdit()->editingFinished();
        QCOMPARE(trx->currentText(), QStringLiteral("Kenwood TS-590"));
        // A real CAT port is chosen here, so the model is not forced back to "..." as it is when
        // no port is set.
        Child<QComboBox>(form.get(), "cbCatPort")->setCurrentIndex(1);
        // "Yaesu" is part of "Yaesu FT-991", but editing is never finished, so Save is expected to
        // keep the Kenwood choice.
        trx->lineEdit()->setText("Yaesu");
        QVERIFY(form->btOKClick());
        QCOMPARE(st.s.config->ConfigGet("CatTRXName"), QStringLiteral("Kenwood TS-590"));
    }

    // A stored port is chosen when listed and kept when the system does not list it, whether it
    // exists (a pseudo-terminal) or not (an adapter unplugged); Save keeps it.
    void aStoredPort_data()
    {
        QTest::addColumn<QString>("stored"); // "@" stands for the test's own folder
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("saved");
        // The list a listed port is expected to give; rows with an unlisted stored port expect it
        // appended after these items.
        const QStringList listed = QStringList{"..."} + Ports;
        QTest::newRow("listed") << "/dev/ttyUSB0" << Ports << listed << "/dev/ttyUSB0";
        QTest::newRow("gone") << "@/no-such-port" << Ports << listed + QStringList{"@/no-such-port"}
                              << "@/no-such-port";
        QTest::newRow("gone, no ports") << "@/no-such-port" << QStringList{}
                                        << QStringList{"...", "@/no-such-port"} << "@/no-such-port";
        QTest::newRow("exists, not listed")
            << "@/pty7" << Ports << listed + QStringList{"@/pty7"} << "@/pty7";
        QTest::newRow("exists, no ports")
            << "@/pty7" << QStringList{} << QStringList{"...", "@/pty7"} << "@/pty7";
        // A host:port text is not a device path, yet it is expected to be kept and saved like any
        // unlisted port name.
        QTest::newRow("a radio behind rigctld")
            << "127.0.0.1:4532" << Ports << listed + QStringList{"127.0.0.1:4532"}
            << "127.0.0.1:4532";
    }

    void aStoredPort()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, ports);
        QFETCH(QStringList, items);
        QFETCH(QString, saved);
        TSetupStation st;
        // "@" in the row data is replaced by this temporary folder, so paths are unique per run.
        const QString folder = st.s.dir.path();
        // An empty regular file named pty7 gives the "exists" rows a path that is on disk, unlike
        // "no-such-port".
        QFile pty(folder + "/pty7");
        QVERIFY(pty.open(QIODevice::WriteOnly));
        pty.close();
        stored.replace("@", folder);
        // items is a list, so replaceInStrings substitutes inside each entry.
        items.replaceInStrings("@", folder);
        saved.replace("@", folder);
        // The same value is stored for both ports, so one loop checks both boxes; the model lets
        // the Enter save below run with a transceiver set.
        st.Store({{"CatPortName", stored}, {"CwPortName", stored}, {"CatTRXName", "IC-7300"}});

        // IC-7300 is in the given list, so the TRX box can show the stored model.
        auto form = st.NewForm(ports, QStringList{"...", "IC-7300", "TS-590"});
        for (const char *name : {"cbCatPort", "cbCwPort"}) {
            auto *box = Child<QComboBox>(form.get(), name);
            QCOMPARE(Items(box), items);
            QCOMPARE(box->currentText(), saved);
        }
        QCOMPARE(Child<QComboBox>(form.get(), "cbTRX")->currentText(), QStringLiteral("IC-7300"));
        // Enter in the port box saves, as everywhere in the dialog.
        QTest::keyClick(Child<QComboBox>(form.get(), "cbCatPort")->lineEdit(), Qt::Key_Return);
        // Enter in the editable port box must reach the default button; the dialog's result
        // records the accept.
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(st.s.config->ConfigGet("CatPortName"), saved);
        QCOMPARE(st.s.config->ConfigGet("CwPortName"), saved);
        QCOMPARE(st.s.config->ConfigGet("CatTRXName"), QStringLiteral("IC-7300"));
        // Nothing changed: nothing waits for the next start.
        QVERIFY(st.s.prompts.shown.isEmpty());
    }

    // Save writes what the operator changed: a stored value the dialog cannot show as it is (an
    // index out of range, a radio this build does not know) stays as it was.
    void saveKeepsWhatWasNotChanged()
    {
        // CatPortBits "9" is past the five items, "/dev/ttyS9" is not among the service ports, and
        // "Old radio" is not in the TRX list.
        TSetupStation st;
        st.Store({{"CatPortBits", "9"},
                  {"CatTRXName", "Old radio"},
                  {"CatPortName", "/dev/ttyS9"},
                  {"NetworkTrx", "3"}});
        auto form = st.NewForm(Ports, QStringList{"...", "IC-7300"});
        // The bits box falls back to its default index 4 on the out-of-range value, but the stored
        // "9" must survive Save because the box was not touched.
        QCOMPARE(Child<QComboBox>(form.get(), "cbCatBits")->currentIndex(), 4);
        QCOMPARE(Child<QComboBox>(form.get(), "cbTRX")->currentText(), QStringLiteral("Old radio"));
        // Only the station field changes, from "3" to "4", so it is the one value expected to be
        // rewritten.
        Child<QLineEdit>(form.get(), "lbTrx")->setText("4");
        QVERIFY(form->btOKClick());
        QCOMPARE(st.s.config->ConfigGet("CatPortBits"), QStringLiteral("9"));
        QCOMPARE(st.s.config->ConfigGet("CatTRXName"), QStringLiteral("Old radio"));
        QCOMPARE(st.s.config->ConfigGet("CatPortName"), QStringLiteral("/dev/ttyS9"));
        QCOMPARE(st.s.config->ConfigGet("NetworkTrx"), QStringLiteral("4"));
        // A station name applies at once: no word about a restart.
        QVERIFY(st.s.prompts.shown.isEmpty());
    }

    // The keyer chosen shows the settings it needs; Save stores them, the next opening and the
    // keyer read them back.
    void keyerChoice_data()
    {
        // kind is the keyer box's index; shown lists the probed controls that must be visible for
        // it, in the fixed probe order used in keyerChoice.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("serial lines")
            << 0 << QStringList{"cbCwPort", "spCwWeight", "spCwCharSpace", "spCwPttLead"};
        QTest::newRow("WinKeyer") << 1
                                  << QStringList{"cbCwPort", "spCwWeight", "spCwPttLead",
                                                 "spCwPttTail", "spCwSidetone"};
        QTest::newRow("cwdaemon") << 2 << QStringList{"edCwDaemon", "spCwWeight", "spCwPttLead"};
        // Keying through the radio over CAT needs none of the probed controls.
        QTest::newRow("radio over CAT") << 3 << QStringList{};
    }
    void keyerChoice()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, shown);
        TSetupStation st;
        auto form = st.NewForm();
        QCOMPARE(Child<QComboBox>(form.get(), "cbKeyer")->currentIndex(), 0);
        QCOMPARE(Child<QLineEdit>(form.get(), "edCwDaemon")->text(),
                 QStringLiteral("127.0.0.1:6789"));
        // Widgets on a tab page that is not current are hidden, so the CW page is made current
        // before isVisibleTo is asked.
        Child<QTabWidget>(form.get(), "PageControl")->setCurrentIndex(1);
        Child<QComboBox>(form.get(), "cbKeyer")->setCurrentIndex(kind);
        QStringList visible;
        // isVisibleTo(form) judges visibility relative to the dialog, so the dialog itself need
        // not be shown.
        for (const char *name : {"cbCwPort", "edCwDaemon", "spCwWeight", "spCwCharSpace",
                                 "spCwPttLead", "spCwPttTail", "spCwSidetone"})
            if (form->findChild<QWidget *>(name)->isVisibleTo(form.get()))
                visible << name;
        QCOMPARE(visible, shown);
        // Every field is set, even those hidden for this kind, and the expected settings include
        // them all, so Save is expected to store hidden keyer settings too. Port index 2 is
        // "/dev/ttyUSB0", after the placeholder.
        Child<QComboBox>(form.get(), "cbCwPort")->setCurrentIndex(2);
        Child<QLineEdit>(form.get(), "edCwDaemon")->setText("10.0.0.5:7000");
        Child<QSpinBox>(form.get(), "spCwWeight")->setValue(60);
        Child<QSpinBox>(form.get(), "spCwCharSpace")->setValue(1);
        Child<QSpinBox>(form.get(), "spCwPttLead")->setValue(40);
        Child<QSpinBox>(form.get(), "spCwPttTail")->setValue(70);
        Child<QSpinBox>(form.get(), "spCwSidetone")->setValue(750);
        QVERIFY(form->btOKClick());
        // Reads back through the same function the keyer uses, so this checks the stored keys as
        // the keyer will read them.
        const TKeyerSettings stored = KeyerSettingsOf(*st.s.config);
        // The values mirror the ones set above: the chosen kind, CW port, cwdaemon address, weight
        // 60, extra char space 1, PTT lead 40, tail 70 and sidetone 750.
        TKeyerSettings expected{
            TKeyerKind(kind), "/dev/ttyUSB0", "10.0.0.5:7000", 60, 1, 40, 70, 750};
        QCOMPARE(stored == expected, true);
        // A second dialog on the same station must show the saved kind and sidetone.
        auto again = st.NewForm();
        QCOMPARE(Child<QComboBox>(again.get(), "cbKeyer")->currentIndex(), kind);
        QCOMPARE(Child<QSpinBox>(again.get(), "spCwSidetone")->value(), 750);
    }

    // Stored keyer settings out of their ranges are brought into them; unreadable ones keep the
    // defaults.
    void keyerSettingsOutOfRange()
    {
        // Worked cases: keyer 9 clamps to the last kind, 3. Weight 99 clamps to 75. Char space -3
        // clamps to 0. "many" is not a number, so the lead keeps its default of 30. 12000 Hz
        // clamps to 4000. CwPttTail is not stored at all.
        TSetupStation st;
        st.Store({{"CwKeyer", "9"},
                  {"CwWeight", "99"},
                  {"CwCharSpace", "-3"},
                  {"CwPttLead", "many"},
                  {"CwSidetone", "12000"}});
        const TKeyerSettings k = KeyerSettingsOf(*st.s.config);
        QCOMPARE(int(k.kind), 3);
        QCOMPARE(k.weight, 75);
        QCOMPARE(k.extraCharSpace, 0);
        QCOMPARE(k.pttLeadMs, 30);
        QCOMPARE(k.sidetoneHz, 4000);
    }

    // Settings read only at start are named after Save; the others are not.
    void whatWaitsForTheNextStart_data()
    {
        // said is the text expected after NextStartText() in the one prompt; an empty said means
        // no prompt at all.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("said");
        QTest::newRow("CAT port") << "cbCatPort" << 1 << "связь с трансивером (CAT).";
        QTest::newRow("CAT speed") << "cbCatSpeed" << 3 << "связь с трансивером (CAT).";
        QTest::newRow("CW port") << "cbCwPort" << 2 << "порт CW.";
        QTest::newRow("keyer") << "cbKeyer" << 1 << "ключ CW.";
        QTest::newRow("SQL server mode") << "rgNetwork" << 3 << "журнал на SQL сервере.";
        // Server mode is applied at once, while the SQL server mode is named as waiting for a
        // restart.
        QTest::newRow("server mode") << "rgNetwork" << 1 << "";
        QTest::newRow("language") << "cbLanguage" << 2 << "язык программы.";
    }

    // Changes one control from the defaults and saves; the network mode is a radio group, not a
    // combo, hence the separate branch.
    void whatWaitsForTheNextStart()
    {
        QFETCH(QString, control);
        QFETCH(int, index);
        QFETCH(QString, said);
        TSetupStation st;
        auto form = st.NewForm();
        if (control == QLatin1String("rgNetwork"))
            Child<TRadioGroup>(form.get(), "rgNetwork")->SetItemIndex(index);
        else
            Child<QComboBox>(form.get(), qPrintable(control))->setCurrentIndex(index);
        QVERIFY(form->btOKClick());
        if (said.isEmpty()) {
            QVERIFY(st.s.prompts.shown.isEmpty());
        } else {
            // Exactly one prompt, whose text is the common opening followed by the setting that
            // waits for the next start.
            QCOMPARE(st.s.prompts.Texts(), QStringList{TSetupForm::NextStartText() + said});
        }
    }

    // The language is this computer's choice, kept in the INI file (not in the log's database):
    // Save keeps it, Cancel does not, and the dialog opens with the kept one.
    void languageIsKeptInTheIniFile()
    {
        // Each block destroys its form before the INI file is read, so the checks see only what
        // Save or Cancel did.
        TSetupStation st;
        {
            auto form = st.NewForm();
            auto *language = Child<QComboBox>(form.get(), "cbLanguage");
            // With nothing in the INI file the box shows System; the box has three choices.
            QCOMPARE(language->currentIndex(), int(TLanguageChoice::System));
            QCOMPARE(language->count(), 3);
            language->setCurrentIndex(int(TLanguageChoice::Russian));
            form->btCancelClick();
        }
        // Cancel after choosing Russian must leave the INI choice at System.
        QCOMPARE(Language::ReadChoice(st.ini), TLanguageChoice::System);
        {
            auto form = st.NewForm();
            Child<QComboBox>(form.get(), "cbLanguage")
                ->setCurrentIndex(int(TLanguageChoice::English));
            QVERIFY(form->btOKClick());
        }
        // English is kept as "en" under the PROGRAM section, while the log's configuration gets no
        // Language key.
        QCOMPARE(st.ini.Value("PROGRAM", "Language").toString(), QStringLiteral("en"));
        QCOMPARE(Language::ReadChoice(st.ini), TLanguageChoice::English);
        QVERIFY(!st.s.config->ConfigGet("Language").has_value());
        auto form = st.NewForm();
        QCOMPARE(Child<QComboBox>(form.get(), "cbLanguage")->currentIndex(),
                 int(TLanguageChoice::English));
        // Shown as it is in both languages.
        QCOMPARE(Child<QLabel>(form.get(), "lbLanguage")->text(),
                 QStringLiteral("Язык / Language:"));
    }

    // The fields each network mode needs, with their captions: when the dialog opens with a stored
    // mode, and when the operator chooses the mode.
    void networkFields_data()
    {
        // shown per mode index: None shows no field, Server only the station field, Client the
        // address and station, and SQL server all four. Each mode gets a stored row and a clicked
        // row.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<QStringList>("shown");
        const QList<QStringList> shown{
            {}, {"lbTrx"}, {"lbIpv4", "lbTrx"}, {"lbIpv4", "lbTrx", "lbUser", "lbPass"}};
        const char *names[] = {"None", "Server", "Client", "SQL server"};
        for (int mode = 0; mode < 4; ++mode) {
            QTest::addRow("%s stored", names[mode]) << mode << false << shown[mode];
            QTest::addRow("%s clicked", names[mode]) << mode << true << shown[mode];
        }
    }

    void networkFields()
    {
        QFETCH(int, mode);
        QFETCH(bool, clicked);
        QFETCH(QStringList, shown);
        TSetupStation st;
        // A click starts from a mode that shows a different set.
        const int start = !clicked ? mode : mode == 3 ? 0 : 3;
        st.Store({{"NetworkMode", QString::number(start)}});
        auto form = st.NewForm();
        // The network page is made current and the form shown, because isVisible is false on a
        // hidden window and on a page that is not current.
        Child<QTabWidget>(form.get(), "PageControl")->setCurrentIndex(2);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        if (clicked)
            ClickRadio(
                Child<QRadioButton>(form.get(), qPrintable(QString("rgNetwork%1").arg(mode))));
        QCOMPARE(Child<TRadioGroup>(form.get(), "rgNetwork")->ItemIndex(), mode);
        QStringList visible;
        for (const char *name : {"lbIpv4", "lbTrx", "lbUser", "lbPass"}) {
            auto *edit = Child<QLineEdit>(form.get(), name);
            // A caption must appear and disappear together with its field.
            QCOMPARE(Caption(form.get(), edit)->isVisible(), edit->isVisible());
            if (edit->isVisible())
                visible << name;
        }
        QCOMPARE(visible, shown);
    }

    // Every setting stored as shown (a typed port trimmed), the network handed to the rules, and
    // one NetworkUpdate once both are done; Enter saves.
    void saveStoresAndApplies()
    {
        // Changes one value in every group through the widgets, then saves with Enter in the
        // station field.
        TSetupStation st;
        auto form = st.NewForm(Ports, QStringList{"...", "IC-7300", "TS-590"});
        QSignalSpy update(form.get(), &TSetupForm::NetworkUpdate);
        QStringList atUpdate;
        // The lambda records the stored mode and the rules' mode at the moment the signal fires,
        // to prove both were done before it.
        connect(form.get(), &TSetupForm::NetworkUpdate, this, [&] {
            atUpdate << st.s.config->ConfigGet("NetworkMode").value_or("(absent)")
                     << QString::number(st.Rules().NetworkMode());
        });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        // Worked indexes: port 2 is "/dev/ttyUSB0", speed 2 is 38400 and TRX 2 is TS-590. Bits,
        // parity and stop are stored as the index itself, so bits index 3 is stored as "3".
        Child<QComboBox>(form.get(), "cbCatPort")->setCurrentIndex(2);
        Child<QComboBox>(form.get(), "cbCatSpeed")->setCurrentIndex(2);
        Child<QComboBox>(form.get(), "cbCatBits")->setCurrentIndex(3);
        Child<QComboBox>(form.get(), "cbCatChet")->setCurrentIndex(1);
        Child<QComboBox>(form.get(), "cbStopBit")->setCurrentIndex(2);
        Child<QComboBox>(form.get(), "cbTRX")->setCurrentIndex(2);
        QLineEdit *cwPort = Child<QComboBox>(form.get(), "cbCwPort")->lineEdit();
        cwPort->clear();
        // Leading and trailing spaces are typed into the CW port and are expected to be trimmed to
        // "/dev/pts/7".
        QTest::keyClicks(cwPort, "  /dev/pts/7 ");
        auto *pages = Child<QTabWidget>(form.get(), "PageControl");
        pages->setCurrentIndex(2);
        // Mode 2, Client, is chosen by a real click, which also shows the address field typed into
        // below.
        ClickRadio(Child<QRadioButton>(form.get(), "rgNetwork2"));
        auto *ip = Child<QLineEdit>(form.get(), "lbIpv4");
        auto *trx = Child<QLineEdit>(form.get(), "lbTrx");
        ip->clear();
        QTest::keyClicks(ip, "10.1.2.3");
        trx->clear();
        QTest::keyClicks(trx, "UA3ABC");
        // Return in a line edit reaches the default Save button.
        QTest::keyClick(trx, Qt::Key_Return);

        // User and password were not touched, yet their shown defaults are stored as well.
        QCOMPARE(st.ConfigSnapshot(),
                 (QStringList{"CatPortName=/dev/ttyUSB0", "CatPortSpeed=38400", "CatPortBits=3",
                              "CatPortChet=1", "CatPortStop=2", "CatTRXName=TS-590",
                              "CwPortName=/dev/pts/7", "NetworkMode=2", "NetworkIpSrv=10.1.2.3",
                              "NetworkTrx=UA3ABC", "NetworkUser=user", "NetworkPass=wvkq"}));
        QCOMPARE(st.Rules().NetworkMode(), 2);
        QCOMPARE(st.Rules().NetworkIpSrv(), QStringLiteral("10.1.2.3"));
        QCOMPARE(st.Rules().NetworkTrx(), QStringLiteral("UA3ABC"));
        QCOMPARE(update.size(), 1);
        QCOMPARE(atUpdate, (QStringList{"2", "2"})); // stored and applied before the signal
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Accepted));
        // The CAT and CW port changes both wait for a restart and are named in one prompt, CAT
        // once although several CAT values changed.
        QCOMPARE(st.s.prompts.Texts(),
                 QStringList{TSetupForm::NextStartText() + "связь с трансивером (CAT), порт CW."});
    }

    void cancelStoresNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelStoresNothing()
    {
        QFETCH(bool, escape);
        TSetupStation st;
        // Nonzero values are stored first, so an unchanged snapshot proves Cancel wrote nothing
        // back.
        st.Store({{"CatPortName", "/dev/ttyS0"},
                  {"CatPortBits", "3"},
                  {"NetworkMode", "1"},
                  {"NetworkTrx", "7"}});
        const QStringList before = st.ConfigSnapshot();
        auto form = st.NewForm();
        QSignalSpy update(form.get(), &TSetupForm::NetworkUpdate);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Child<QComboBox>(form.get(), "cbCatPort")->setCurrentIndex(2);
        Child<QComboBox>(form.get(), "cbCatBits")->setCurrentIndex(0);
        Child<QComboBox>(form.get(), "cbCwPort")->setCurrentIndex(1);
        Child<TRadioGroup>(form.get(), "rgNetwork")->SetItemIndex(3);
        Child<QLineEdit>(form.get(), "lbTrx")->setText("9");
        Child<QLineEdit>(form.get(), "lbPass")->setText("other");
        // Escape on the dialog is expected to reject just like the button.
        if (escape)
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(Child<QPushButton>(form.get(), "btCancel"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(st.ConfigSnapshot(), before);
        // The rules still report mode 0 and no station, though NetworkMode "1" is stored: neither
        // Store nor Cancel hands values to the rules.
        QCOMPARE(st.Rules().NetworkMode(), 0);
        QCOMPARE(st.Rules().NetworkTrx(), QString());
        QCOMPARE(update.size(), 0);
    }

    // A store that refuses: the operator reads why, the dialog stays open and nothing is applied;
    // once the store takes writes again, Save works.
    void aStoreFailureKeepsTheDialogOpen()
    {
        TSetupStation st;
        auto form = st.NewForm();
        QSignalSpy update(form.get(), &TSetupForm::NetworkUpdate);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Child<TRadioGroup>(form.get(), "rgNetwork")->SetItemIndex(1);
        // SQLite triggers abort every INSERT and UPDATE on the CONFIG table, so any config write
        // fails with this message.
        for (const char *event : {"INSERT", "UPDATE"})
            st.s.database->Exec(QString("CREATE TRIGGER Locked%1 BEFORE %1 ON CONFIG BEGIN "
                                        "SELECT RAISE(ABORT, 'configuration is locked'); END")
                                    .arg(event));
        QTest::mouseClick(Child<QPushButton>(form.get(), "btOK"), Qt::LeftButton);
        // Exactly one prompt, carrying the database's message, while the dialog stays open and no
        // NetworkUpdate is emitted.
        QCOMPARE(st.s.prompts.shown.size(), 1);
        QVERIFY2(st.s.prompts.shown.first().text.contains("configuration is locked"),
                 qPrintable(st.s.prompts.shown.first().text));
        QVERIFY(form->isVisible());
        QCOMPARE(update.size(), 0);
        QCOMPARE(st.Rules().NetworkMode(), 0);

        // With both triggers dropped, the same open dialog saves on the next click.
        st.s.database->Exec("DROP TRIGGER LockedINSERT");
        st.s.database->Exec("DROP TRIGGER LockedUPDATE");
        QTest::mouseClick(Child<QPushButton>(form.get(), "btOK"), Qt::LeftButton);
        QCOMPARE(st.s.config->ConfigGet("NetworkMode"), QStringLiteral("1"));
        QCOMPARE(st.Rules().NetworkMode(), 1);
        QCOMPARE(update.size(), 1);
        QVERIFY(!form->isVisible());
    }

    // The position kept in the INI file; configured coordinates win over it.
    void position()
    {
        // The INI file holds the dialog's position under SETUP.
        TSetupStation st;
        st.ini.SetValue("SETUP", "Left", 140);
        st.ini.SetValue("SETUP", "Top", 90);
        // The temporary form is destroyed at the end of this statement.
        QCOMPARE(st.NewForm()->pos(), QPoint(140, 90));
        // A configured SetupForm_Left overrides only the left coordinate; Top still comes from the
        // INI file.
        st.Store({{"SetupForm_Left", "210"}});
        {
            auto form = st.NewForm();
            QCOMPARE(form->pos(), QPoint(210, 90));
            // The form is never shown, so move sets pos directly; when the block destroys the
            // form, the INI file is expected to hold 230 and 120.
            form->move(230, 120);
        }
        QCOMPARE(st.ini.Value("SETUP", "Left").toInt(), 230);
        QCOMPARE(st.ini.Value("SETUP", "Top").toInt(), 120);
    }

    // Tab walks a page in the order it is seen; Ctrl+Tab turns the page.
    void keyboardAlone()
    {
        TSetupStation st;
        auto form = st.NewForm();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The first CAT control gets the keyboard when the dialog opens.
        QCOMPARE(FocusedName(), QStringLiteral("cbCatPort"));
        QStringList order;
        // Five Tabs walk the CAT page top to bottom, ending on the TRX box.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << FocusedName();
        }
        QCOMPARE(order,
                 (QStringList{"cbCatSpeed", "cbCatBits", "cbCatChet", "cbStopBit", "cbTRX"}));
        // Ctrl+Tab from a box that searches its items by the typed key, too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        auto *pages = Child<QTabWidget>(form.get(), "PageControl");
        QCOMPARE(pages->currentIndex(), 1);
        // Turning the page puts the keyboard on that page's first control.
        QCOMPARE(FocusedName(), QStringLiteral("cbCwPort"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 2);
        // On the network page, the first control is the first mode's radio.
        QCOMPARE(FocusedName(), QStringLiteral("rgNetwork0"));
        // Shift with Ctrl+Tab arrives as Key_Backtab, which turns back to the CW page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pages->currentIndex(), 1);
    }

    // Enter that sends messages: on for CW and off for phone at first, the usual keys; what is
    // stored is shown, and a Save applies it at once.
    void enterSendsPage()
    {
        TSetupStation st;
        // The message boxes in a fixed order, matched by position with the expected key lists.
        const QStringList boxes{"cbEsmCq",     "cbEsmExchange", "cbEsmTu",
                                "cbEsmMyCall", "cbEsmHisCall",  "cbEsmAgain"};
        auto shownKeys = [&](TSetupForm *form) {
            QStringList keys;
            for (const QString &name : boxes)
                keys << Child<QComboBox>(form, qPrintable(name))->currentText();
            return keys;
        };
        {
            auto form = st.NewForm();
            QVERIFY(Child<QCheckBox>(form.get(), "cbEsmCw")->isChecked());
            QVERIFY(!Child<QCheckBox>(form.get(), "cbEsmSsb")->isChecked());
            QCOMPARE(shownKeys(form.get()), (QStringList{"F1", "F2", "F3", "F4", "F5", "F7"}));
            auto *tu = Child<QComboBox>(form.get(), "cbEsmTu");
            QCOMPARE(Caption(form.get(), tu)->text(), QStringLiteral("TU:"));
            // Twelve keys, F1 to F12; index 8 is "F9", which is stored as "9", the index plus one.
            QCOMPARE(tu->count(), 12);
            // The spy is made before Save; exactly one EnterSendsUpdate must follow.
            QSignalSpy applied(form.get(), &TSetupForm::EnterSendsUpdate);
            tu->setCurrentIndex(8);
            Child<QCheckBox>(form.get(), "cbEsmCw")->setChecked(false);
            QVERIFY(form->btOKClick());
            QCOMPARE(applied.size(), 1);
        }
        QCOMPARE(st.s.config->ConfigGet("EsmKeyTu"), QStringLiteral("9"));
        QCOMPARE(st.s.config->ConfigGet("EsmCw"), QStringLiteral("0"));
        // Untouched keys are stored too: the Again box keeps F7 and writes "7".
        QCOMPARE(st.s.config->ConfigGet("EsmKeyAgain"), QStringLiteral("7"));
        auto form = st.NewForm();
        QVERIFY(!Child<QCheckBox>(form.get(), "cbEsmCw")->isChecked());
        QCOMPARE(shownKeys(form.get()), (QStringList{"F1", "F2", "F9", "F4", "F5", "F7"}));
        // No word of a restart: it works at once.
        QVERIFY(st.s.prompts.shown.isEmpty());
    }

    // The team key: shown only for a server and a client, masked, stored as typed and shown
    // again (masked) the next time.
    void theTeamKey()
    {
        TSetupStation st;
        // Client mode is stored, so the key field is visible as soon as the dialog opens.
        st.Store({{"NetworkMode", "2"}});
        {
            auto form = st.NewForm();
            Child<QTabWidget>(form.get(), "PageControl")->setCurrentIndex(2);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            auto *key = Child<QLineEdit>(form.get(), "edTeamKey");
            QVERIFY(key->isVisible());
            QCOMPARE(Caption(form.get(), key)->text(), QStringLiteral("Ключ команды:"));
            QCOMPARE(key->echoMode(), QLineEdit::Password);
            QCOMPARE(key->text(), QString());
            // Clicking None, SQL server, Server and then Client checks hidden, hidden, shown,
            // shown, and leaves Client active, so the key is typed into a visible field and saved
            // in client mode.
            for (const auto &[mode, shown] :
                 {std::pair{0, false}, {3, false}, {1, true}, {2, true}}) {
                ClickRadio(
                    Child<QRadioButton>(form.get(), qPrintable(QString("rgNetwork%1").arg(mode))));
                QCOMPARE(key->isVisible(), shown);
            }
            QTest::keyClicks(key, "Field day 7");
            QVERIFY(form->btOKClick());
        }
        // The key is stored exactly as typed, spaces included.
        QCOMPARE(st.s.config->ConfigGet("NetworkKey"), QStringLiteral("Field day 7"));
        auto form = st.NewForm();
        QCOMPARE(Child<QLineEdit>(form.get(), "edTeamKey")->text(), QStringLiteral("Field day 7"));
    }
};

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// test class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestSetupForm)
#include "tst_setupform.moc"
