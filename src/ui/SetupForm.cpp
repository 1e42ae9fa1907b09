/*
 * The setup dialog shows the stored settings for the CAT serial link, the CW keyer, the network
 * mode, the Enter key's messages and the scoreboard on tabbed pages, and writes back what the
 * operator changed. The constructor builds the pages. FormCreate then fills every control from
 * TConfigStore through Stored and records two things: in m_shown, each key's value as the dialog
 * shows it, and in m_stored, which keys exist at all. btOKClick recomputes ShownValues and writes
 * only the keys whose value differs or that were never stored; it then applies the network
 * settings at once, emits the update signals and lists what takes effect only at the next start.
 * cbKeyerChange and rgNetworkClick hide the form rows that the chosen keyer or network mode does
 * not use.
 */
#include "SetupForm.h"

#include "CatProtocol.h"
#include "ConfigStore.h"
#include "EnterSends.h"
#include "FormState.h"
#include "IniStore.h"
#include "KeyerSettings.h"
#include "Language.h"
#include "Prompts.h"
#include "RulesHolder.h"
#include "ScoreSettingsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// INI section under which the dialog's left and top edges are restored in the constructor and
// saved in the destructor.
const QString Section = QStringLiteral("SETUP");
// The item meaning "no port". It heads both port lists, stands in for an emptied port box, is
// stored as the radio when there is no CAT port, and is the only radio item when no names are
// supplied.
const QString NoPort = QStringLiteral("...");

// These values are the rgNetwork button ids and the stored NetworkMode number, so their order must
// match the four captions given to m_network.
enum NetworkMode { ModeNone = 0, ModeServer = 1, ModeClient = 2, ModeSqlServer = 3 };

// Each control gets an object name so that it can be found by name; items are added in the given
// order, so an index stored elsewhere refers to this order.
QComboBox *Choice(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

// Besides the listed ports the operator may name any device (a by-id link, a pseudo-terminal) or
// a network radio's host:port, so the box takes typed text.
QComboBox *PortChoice(QWidget *parent, const char *name)
{
    QComboBox *box = Choice(parent, name);
    box->setEditable(true);
    // Typed text is never added as an item; PortText reads the box's current text instead.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The combo box's own completer ignores case by default, and device paths differ by case.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive); // device names are
    return box;
}

// Some hundreds of radios: the operator types a part of the name ("7300", "ts-590") and picks it
// from the matches. What is kept is always a name of the list: text that names none goes back to
// the radio chosen before.
QComboBox *TrxChoice(QWidget *parent, const char *name)
{
    QComboBox *box = Choice(parent, name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QCompleter *completer = box->completer();
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // When editing ends, the typed text is matched against the items without regard to case. For
    // example, "ic-7300" against an item "IC-7300" selects that item. Text that matches no item
    // leaves the current index alone, and the edit text is reset to that item's name.
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        const int index = box->findText(box->currentText().trimmed(), Qt::MatchFixedString);
        if (index >= 0)
            box->setCurrentIndex(index);
        box->setEditText(box->itemText(box->currentIndex()));
    });
    return box;
}

QSpinBox *Number(QWidget *parent, const char *name, int low, int high, const QString &suffix)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setSuffix(suffix);
    return box;
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The label is the field's buddy, so its mnemonic focuses the field; setRowVisible later finds the
// row by this field widget.
void AddRow(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    form->addRow(label, field);
}

} // namespace

// Each port's system location, which is a full device path rather than a short port name.
QStringList SerialPortNames()
{
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names << port.systemLocation();
    return names;
}

// Radio names in the order TrxList gives them.
QStringList BuiltInTrxNames()
{
    QStringList names;
    for (const TTrxRecord &trx : TrxList())
        names << trx.name;
    return names;
}

// Each radio button's id is its item index and its object name is the group's name followed by
// that index.
TRadioGroup::TRadioGroup(const char *name, const QString &title, const QStringList &items,
                         QWidget *parent)
    : QGroupBox(title, parent)
    , m_buttons(new QButtonGroup(this))
{
    setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], this);
        radio->setObjectName(QLatin1String(name) + QString::number(i));
        m_buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    // idToggled fires for the button that is unchecked as well as for the one that is checked;
    // filtering on checked emits ItemChosen once per choice, carrying the new id.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit ItemChosen(id);
    });
}

int TRadioGroup::ItemIndex() const
{
    // This is -1 while no button is checked.
    return m_buttons->checkedId();
}

QAbstractButton *TRadioGroup::ChosenButton() const
{
    return m_buttons->checkedButton();
}

void TRadioGroup::SetItemIndex(int index)
{
    // An index with no button is ignored and leaves the previous choice.
    if (QAbstractButton *button = m_buttons->button(index))
        button->setChecked(true);
}

TSetupForm::TSetupForm(TConfigStore &config, TRulesHolder &rules, TIniStore &ini, TPrompts &prompts,
                       TSetupServices services, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
    , m_rules(rules)
    , m_ini(ini)
    , m_prompts(prompts)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(SetupCaption());
    setAttribute(Qt::WA_DeleteOnClose); // every Setup click makes a new one

    auto *pages = m_pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));

    auto *cat = new QWidget;
    auto *catForm = new QFormLayout(cat);
    m_catPort = PortChoice(cat, "cbCatPort");
    // CatPortSpeed is stored as this text, while bits, parity and stop bits are stored as item
    // indexes (see ShownValues).
    m_catSpeed = Choice(cat, "cbCatSpeed", {"9600", "19200", "38400", "57600", "115200"});
    m_catBits = Choice(cat, "cbCatBits", {"4", "5", "6", "7", "8"});
    //: Serial port parity: even, odd, none, mark, space.
    m_catChet =
        Choice(cat, "cbCatChet", {tr("Чет"), tr("Нечет"), tr("Нет"), tr("Маркер"), tr("Пробел")});
    m_stopBit = Choice(cat, "cbStopBit", {"1", "1,5", "2"});
    m_trx = TrxChoice(cat, "cbTRX");
    AddRow(catForm, tr("COM порт:"), m_catPort);
    AddRow(catForm, tr("Бит в секунду:"), m_catSpeed);
    AddRow(catForm, tr("Биты данных:"), m_catBits);
    AddRow(catForm, tr("Четность:"), m_catChet);
    AddRow(catForm, tr("Стоповые биты:"), m_stopBit);
    AddRow(catForm, QStringLiteral("TRX:"), m_trx);
    pages->addTab(cat, QStringLiteral("CAT"));

    auto *cw = new QWidget;
    // The form layout is kept so that cbKeyerChange can show or hide its rows.
    auto *cwForm = m_cwFields = new QFormLayout(cw);
    m_keyer = Choice(cw, "cbKeyer", KeyerKindNames());
    m_cwPort = PortChoice(cw, "cbCwPort");
    m_cwDaemon = Edit(cw, "edCwDaemon");
    m_cwDaemon->setToolTip(tr("Адрес и порт cwdaemon, обычно 127.0.0.1:6789"));
    // Keying weight is limited to 25–75.
    m_cwWeight = Number(cw, "spCwWeight", 25, 75, QString());
    m_cwWeight->setToolTip(tr("Вес: 50 - точка равна паузе"));
    m_cwCharSpace = Number(cw, "spCwCharSpace", 0, 6, tr(" точ."));
    m_cwCharSpace->setToolTip(
        tr("Точки сверх обычных трех между знаками (1 - как в старых версиях)"));
    m_cwPttLead = Number(cw, "spCwPttLead", 0, 250, tr(" мс"));
    m_cwPttTail = Number(cw, "spCwPttTail", 0, 250, tr(" мс"));
    // With range 0–4000 in steps of 50, the special text is shown at the minimum, 0.
    m_cwSidetone = Number(cw, "spCwSidetone", 0, 4000, tr(" Гц"));
    m_cwSidetone->setSingleStep(50);
    //: The sidetone is off.
    m_cwSidetone->setSpecialValueText(tr("нет"));
    AddRow(cwForm, tr("Ключ:"), m_keyer);
    AddRow(cwForm, tr("COM порт:"), m_cwPort);
    AddRow(cwForm, QStringLiteral("cwdaemon:"), m_cwDaemon);
    AddRow(cwForm, tr("Вес:"), m_cwWeight);
    AddRow(cwForm, tr("Пауза между знаками:"), m_cwCharSpace);
    AddRow(cwForm, tr("Задержка PTT:"), m_cwPttLead);
    AddRow(cwForm, tr("Хвост PTT:"), m_cwPttTail);
    AddRow(cwForm, tr("Самоконтроль:"), m_cwSidetone);
    // The serial keyer's lines, as the keying interface is wired.
    cwForm->addRow(new QLabel(QStringLiteral("PTT:"), cw));
    cwForm->addRow(new QLabel(QStringLiteral("CW:"), cw));
    pages->addTab(cw, QStringLiteral("CW"));

    auto *network = new QWidget;
    auto *networkLayout = new QVBoxLayout(network);
    // The caption order sets the button ids, and it must match NetworkMode.
    m_network = new TRadioGroup("rgNetwork", tr("Режим сети"),
                                {tr("Нет"), tr("Сервер"), tr("Клиент"), tr("SQL сервер")}, network);
    // Kept so that rgNetworkClick can hide rows per mode.
    m_networkFields = new QFormLayout;
    m_ipv4 = Edit(network, "lbIpv4");
    m_networkTrx = Edit(network, "lbTrx");
    m_user = Edit(network, "lbUser");
    m_pass = Edit(network, "lbPass");
    m_pass->setEchoMode(QLineEdit::Password);
    m_teamKey = Edit(network, "edTeamKey");
    m_teamKey->setEchoMode(QLineEdit::Password);
    m_teamKey->setToolTip(tr("Общее слово станций команды: сервер принимает только "
                             "станции, которые его знают. Пусто: без ключа."));
    AddRow(m_networkFields, tr("Адрес сервера:"), m_ipv4);
    AddRow(m_networkFields, tr("Номер станции или позывной:"), m_networkTrx);
    AddRow(m_networkFields, tr("Имя пользователя:"), m_user);
    AddRow(m_networkFields, tr("Пароль:"), m_pass);
    AddRow(m_networkFields, tr("Ключ команды:"), m_teamKey);
    networkLayout->addWidget(m_network);
    networkLayout->addLayout(m_networkFields);
    networkLayout->addStretch();
    pages->addTab(network, tr("СЕТЬ"));

    // Enter that walks a QSO and sends the messages of these keys.
    auto *esm = new QWidget;
    auto *esmForm = new QFormLayout(esm);
    m_esmCw = new QCheckBox(tr("Enter передаёт сообщения на CW"), esm);
    m_esmCw->setObjectName(QStringLiteral("cbEsmCw"));
    m_esmPhone = new QCheckBox(tr("Enter ведёт связь на SSB (без передачи)"), esm);
    m_esmPhone->setObjectName(QStringLiteral("cbEsmSsb"));
    esmForm->addRow(m_esmCw);
    esmForm->addRow(m_esmPhone);
    // Items F1 to F<LastKey>. Item index k stands for key k+1, hence the -1 in FormCreate and the
    // +1 in ShownValues.
    QStringList functionKeys;
    for (int key = 1; key <= TEnterSendsSettings::LastKey; ++key)
        functionKeys << QStringLiteral("F%1").arg(key);
    // This order fixes the position of each box in m_esmKeys, and the arrays of
    // TEnterSendsSettings fields in FormCreate and ShownValues rely on that same order.
    const std::pair<const char *, QString> esmKeys[] = {
        {"cbEsmCq", QStringLiteral("CQ:")},    {"cbEsmExchange", tr("Обмен:")},
        {"cbEsmTu", QStringLiteral("TU:")},    {"cbEsmMyCall", tr("Мой позывной:")},
        {"cbEsmHisCall", tr("Его позывной:")}, {"cbEsmAgain", tr("Повторите (AGN?):")}};
    for (const auto &[name, caption] : esmKeys) {
        m_esmKeys << Choice(esm, name, functionKeys);
        AddRow(esmForm, caption, m_esmKeys.last());
    }
    esmForm->addRow(new QLabel(tr("Alt+R: RUN / S&P. Ctrl+Enter: записать связь без "
                                  "передачи."),
                               esm));
    pages->addTab(esm, QStringLiteral("Enter"));
    // The score page takes its settings from the store once, here; btOKClick compares against a
    // fresh read.
    m_score = new TScoreSettingsPage(TScoreboardSettings::Read(m_config));
    pages->addTab(m_score, TScoreSettingsPage::Caption());

    auto *ok = new QPushButton(tr("Сохранить"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true); // Enter saves
    auto *cancel = new QPushButton(tr("Отмена"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    // The result is dropped: a false return only means the dialog stays open.
    connect(ok, &QPushButton::clicked, this, [this] { btOKClick(); });
    m_ok = ok;
    // An editable port box keeps Enter for itself; in this dialog Enter saves, there too.
    for (QComboBox *box : {m_catPort, m_cwPort}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    connect(cancel, &QPushButton::clicked, this, &TSetupForm::btCancelClick);
    connect(m_network, &TRadioGroup::ItemChosen, this, &TSetupForm::rgNetworkClick);
    // Changing the index in FormCreate fires this too, but only when the index actually changes,
    // so FormCreate also calls cbKeyerChange itself.
    connect(m_keyer, &QComboBox::currentIndexChanged, this, &TSetupForm::cbKeyerChange);

    // The language is named in both languages, so that an operator who reads only one of them
    // finds it; its items are the languages' own names.
    m_language =
        Choice(this, "cbLanguage",
               {tr("Как в системе"), QStringLiteral("Русский"), QStringLiteral("English")});
    m_language->setToolTip(tr("Язык программы: меняется при следующем запуске."));
    // The stored choice is cast to an item index, so the language enum's order must match these
    // three items. The shown index is kept so that Save writes the language only when it changes.
    m_languageShown = int(Language::ReadChoice(m_ini));
    m_language->setCurrentIndex(m_languageShown);
    auto *languageLabel = new QLabel(QStringLiteral("Язык / Language:"), this);
    languageLabel->setObjectName(QStringLiteral("lbLanguage"));
    languageLabel->setBuddy(m_language);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(languageLabel);
    buttons->addWidget(m_language);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    // The keyboard walks the controls in the order they are seen, page by page.
    QList<QWidget *> chain{pages,      m_catPort,     m_catSpeed,  m_catBits,   m_catChet,
                           m_stopBit,  m_trx,         m_keyer,     m_cwPort,    m_cwDaemon,
                           m_cwWeight, m_cwCharSpace, m_cwPttLead, m_cwPttTail, m_cwSidetone};
    for (QAbstractButton *radio : m_network->findChildren<QAbstractButton *>())
        chain << radio;
    chain << m_ipv4 << m_networkTrx << m_user << m_pass << m_teamKey << m_esmCw << m_esmPhone;
    for (QComboBox *box : std::as_const(m_esmKeys))
        chain << box;
    chain << m_score->Controls() << m_language << ok << cancel;
    // Each adjacent pair is linked, which chains the whole list.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    m_catPort->setFocus();
    // The tab widget turns its pages with Ctrl+Tab only when no control takes the key first, and
    // a combo box does (it searches its items), so the dialog turns them itself.
    auto turn = [this](QKeySequence keys, int step) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this, step] { TurnPage(step); });
    };
    turn(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    turn(QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1); // Ctrl+Shift+Tab, as X11 reports it
    turn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);

    // The order matters: the size is fixed first so that centring uses it, and the INI position
    // then overrides the centred one. FormCreate may move the frame again from the config store's
    // SetupForm_Left/Top and keeps it on screen.
    adjustSize();
    FormState::CentreOnScreen(*this);
    FormState::Restore(*this, m_ini, Section, FormState::Left | FormState::Top);
    FormCreate();
}

TSetupForm::~TSetupForm()
{
    // With WA_DeleteOnClose this runs when the dialog closes, whether it was saved or cancelled.
    FormState::Save(*this, m_ini, Section, FormState::Left | FormState::Top);
}

std::optional<QString> TSetupForm::Stored(const QString &name) const
{
    // nullopt means the key is absent, which is distinct from a stored empty string; m_stored and
    // FillText depend on that difference.
    return m_config.ConfigGet(name);
}

void TSetupForm::FormCreate()
{
    // A missing or non-numeric coordinate falls back to the current x or y, so the frame stays
    // where the INI restore put it.
    auto coordinate = [this](const char *key, int fallback) {
        bool ok = false;
        const int value = Stored(QLatin1String(key)).value_or(QString()).trimmed().toInt(&ok, 10);
        return ok ? value : fallback;
    };
    FormState::MoveFrame(
        *this, QPoint(coordinate("SetupForm_Left", x()), coordinate("SetupForm_Top", y())));
    FormState::KeepOnScreen(*this);

    // Without a port-name service the lists hold only NoPort and, when it is not listed, the
    // stored port.
    const QStringList ports = m_services.portNames ? m_services.portNames() : QStringList();
    FillPorts(m_catPort, ports, QStringLiteral("CatPortName"));
    FillPorts(m_cwPort, ports, QStringLiteral("CwPortName"));
    const TKeyerSettings keyer = KeyerSettingsOf(m_config);
    // The keyer kind is used directly as an item index, so KeyerKindNames must follow the enum's
    // order.
    m_keyer->setCurrentIndex(int(keyer.kind));
    m_cwDaemon->setText(keyer.daemonAddress);
    m_cwWeight->setValue(keyer.weight);
    m_cwCharSpace->setValue(keyer.extraCharSpace);
    m_cwPttLead->setValue(keyer.pttLeadMs);
    m_cwPttTail->setValue(keyer.pttTailMs);
    m_cwSidetone->setValue(keyer.sidetoneHz);
    cbKeyerChange();

    SelectText(m_catSpeed, QStringLiteral("CatPortSpeed"));
    // Fallbacks, when the value is absent, non-numeric or out of range: index 4 is "8" data bits,
    // index 2 is the third parity item, and index 0 is "1" stop bit.
    SelectIndex(m_catBits, QStringLiteral("CatPortBits"), 4);
    SelectIndex(m_catChet, QStringLiteral("CatPortChet"), 2);
    SelectIndex(m_stopBit, QStringLiteral("CatPortStop"), 0);

    // The radio list is refilled from the services each time, and only after that is the stored
    // name selected or appended.
    m_trx->clear();
    m_trx->addItems(m_services.trxNames.isEmpty() ? QStringList{NoPort} : m_services.trxNames);
    SelectText(m_trx, QStringLiteral("CatTRXName"));

    bool ok = false;
    // Only 0–3 is accepted: "7" or "abc" selects ModeNone.
    const int mode = Stored(QStringLiteral("NetworkMode")).value_or(QString()).toInt(&ok, 10);
    m_network->SetItemIndex(ok && mode >= ModeNone && mode <= ModeSqlServer ? mode : ModeNone);
    // A stored value is used even when it is empty; the fallback applies only when the key is
    // absent.
    FillText(m_ipv4, QStringLiteral("NetworkIpSrv"), QStringLiteral("192.168.1.1"));
    FillText(m_networkTrx, QStringLiteral("NetworkTrx"), QStringLiteral("1"));
    FillText(m_user, QStringLiteral("NetworkUser"), QStringLiteral("user"));
    FillText(m_pass, QStringLiteral("NetworkPass"), QStringLiteral("wvkq"));
    FillText(m_teamKey, QStringLiteral("NetworkKey"), QString());
    // This sets the rows again so that they match the mode whether or not the check above emitted
    // ItemChosen.
    rgNetworkClick();

    const TEnterSendsSettings esm = TEnterSendsSettings::Load(m_config);
    m_esmCw->setChecked(esm.onCw);
    m_esmPhone->setChecked(esm.onPhone);
    const int keys[] = {esm.cq, esm.exchange, esm.tu, esm.myCall, esm.hisCall, esm.again};
    for (qsizetype k = 0; k < m_esmKeys.size(); ++k)
        m_esmKeys[k]->setCurrentIndex(keys[k] - 1);

    // What the dialog shows now, and which keys are stored at all: Save compares with it.
    for (const auto &[key, value] : ShownValues()) {
        // A key absent from the store still gets its shown value, but because it is missing from
        // m_stored, Save writes it, so the defaults shown become stored.
        m_shown.insert(key, value);
        if (Stored(key))
            m_stored.insert(key);
    }
}

void TSetupForm::FillPorts(QComboBox *box, const QStringList &ports, const QString &key)
{
    box->clear();
    box->addItem(NoPort);
    box->addItems(ports);
    int index = 0;
    const std::optional<QString> stored = Stored(key);
    if (stored && *stored != NoPort) {
        index = box->findText(*stored);
        // A port the system does not list stays chosen: a by-id link, a pseudo-terminal, a
        // network radio's host:port, or an adapter that is unplugged just now. Opening the dialog
        // and saving must not lose it.
        if (index < 0) {
            box->addItem(*stored);
            index = box->count() - 1;
            // The pattern is text without a slash or whitespace, a colon, then 1–5 digits. For
            // example, "name:4532" matches, so an unlisted network radio gets no "not found"
            // tooltip; neither does an existing path.
            static const QRegularExpression hostAndPort(QStringLiteral("^[^/\\s]+:\\d{1,5}$"));
            if (!QFileInfo::exists(*stored) && !hostAndPort.match(*stored).hasMatch())
                box->setItemData(index, tr("Порт сейчас не найден в системе"), Qt::ToolTipRole);
        }
    }
    // Index 0 is NoPort.
    box->setCurrentIndex(qMax(index, 0));
}

void TSetupForm::SelectText(QComboBox *box, const QString &key)
{
    const std::optional<QString> stored = Stored(key);
    // An absent key selects item 0. Reaching the next test with index < 0 means the key exists, so
    // dereferencing stored there is sound.
    int index = stored ? box->findText(*stored) : 0;
    // A stored value the list no longer holds (a radio of another build) is kept, not replaced.
    if (index < 0 && !stored->trimmed().isEmpty()) {
        box->addItem(*stored);
        index = box->count() - 1;
    }
    // A blank stored value that no item matches falls back to item 0.
    box->setCurrentIndex(qMax(index, 0));
}

void TSetupForm::SelectIndex(QComboBox *box, const QString &key, int fallback)
{
    bool ok = false;
    // For example, a stored "9" with five items, or the key absent, gives the fallback.
    const int index = Stored(key).value_or(QString()).trimmed().toInt(&ok, 10);
    box->setCurrentIndex(ok && index >= 0 && index < box->count() ? index : fallback);
}

void TSetupForm::FillText(QLineEdit *edit, const QString &key, const QString &fallback)
{
    edit->setText(Stored(key).value_or(fallback));
}

void TSetupForm::cbKeyerChange()
{
    // The keyer index is cast to its kind. A kind other than the three tested (the radio's own
    // keyer) hides every row except the keyer choice.
    const auto kind = TKeyerKind(m_keyer->currentIndex());
    const bool lines = kind == TKeyerKind::SerialLines;
    const bool chip = kind == TKeyerKind::WinKeyer;
    const bool daemon = kind == TKeyerKind::CwDaemon;
    // The radio's keyer has its weight, delays and tone in the radio's own menu.
    m_cwFields->setRowVisible(m_cwPort, lines || chip);
    // The address row is only for the daemon keyer; the extra character space is only for serial
    // lines; the PTT tail and sidetone are only for the chip keyer.
    m_cwFields->setRowVisible(m_cwDaemon, daemon);
    m_cwFields->setRowVisible(m_cwWeight, lines || chip || daemon);
    m_cwFields->setRowVisible(m_cwCharSpace, lines);
    m_cwFields->setRowVisible(m_cwPttLead, lines || chip || daemon);
    m_cwFields->setRowVisible(m_cwPttTail, chip);
    m_cwFields->setRowVisible(m_cwSidetone, chip);
}

void TSetupForm::rgNetworkClick()
{
    const int mode = m_network->ItemIndex();
    // The server address is for client and SQL modes, the station number for any mode except none,
    // the user and password for SQL only, and the team key for server and client.
    m_networkFields->setRowVisible(m_ipv4, mode == ModeClient || mode == ModeSqlServer);
    m_networkFields->setRowVisible(m_networkTrx, mode != ModeNone);
    m_networkFields->setRowVisible(m_user, mode == ModeSqlServer);
    m_networkFields->setRowVisible(m_pass, mode == ModeSqlServer);
    m_networkFields->setRowVisible(m_teamKey, mode == ModeServer || mode == ModeClient);
}

void TSetupForm::TurnPage(int step)
{
    const int count = m_pages->count();
    // count is added before the modulo because % keeps the sign in C++. For example, with 5 pages,
    // index 0 and step -1 gives (0-1+5)%5 = 4.
    const int page = (m_pages->currentIndex() + step + count) % count;
    m_pages->setCurrentIndex(page);
    // The keyboard goes on with the first control of the page (on the CW page the port, which
    // most stations change, or the keyer when the chosen one has no port).
    QWidget *cwFirst = m_cwPort->isVisibleTo(m_pages) ? static_cast<QWidget *>(m_cwPort) : m_keyer;
    // On the network page the checked button is taken, which is null when none is checked. The
    // score page and any later pages use the page's focus proxy, which may be null. A null target
    // leaves focus where it was.
    QWidget *first = page == 0   ? static_cast<QWidget *>(m_catPort)
                     : page == 1 ? cwFirst
                     : page == 2 ? m_network->ChosenButton()
                     : page == 3 ? static_cast<QWidget *>(m_esmCw)
                                 : m_pages->widget(page)->focusProxy();
    if (first)
        first->setFocus(Qt::TabFocusReason);
}

// Blank or whitespace-only text counts as no port, so an emptied box saves NoPort.
QString TSetupForm::PortText(const QComboBox *box)
{
    const QString text = box->currentText().trimmed();
    return text.isEmpty() ? NoPort : text;
}

QList<std::pair<QString, QString>> TSetupForm::ShownValues() const
{
    const QString catPort = PortText(m_catPort);
    // A model without a port to reach it is no link.
    const QString trx = catPort == NoPort ? NoPort : m_trx->itemText(m_trx->currentIndex());
    QList<std::pair<QString, QString>> values{
        {QStringLiteral("CatPortName"), catPort},
        {QStringLiteral("CatPortSpeed"), m_catSpeed->currentText()},
        {QStringLiteral("CatPortBits"), QString::number(m_catBits->currentIndex())},
        {QStringLiteral("CatPortChet"), QString::number(m_catChet->currentIndex())},
        {QStringLiteral("CatPortStop"), QString::number(m_stopBit->currentIndex())},
        {QStringLiteral("CatTRXName"), trx},
        {QStringLiteral("CwPortName"), PortText(m_cwPort)},
        {QStringLiteral("CwKeyer"), QString::number(m_keyer->currentIndex())},
        {QStringLiteral("CwDaemonAddr"), m_cwDaemon->text().trimmed()},
        {QStringLiteral("CwWeight"), QString::number(m_cwWeight->value())},
        {QStringLiteral("CwCharSpace"), QString::number(m_cwCharSpace->value())},
        {QStringLiteral("CwPttLead"), QString::number(m_cwPttLead->value())},
        {QStringLiteral("CwPttTail"), QString::number(m_cwPttTail->value())},
        {QStringLiteral("CwSidetone"), QString::number(m_cwSidetone->value())},
        {QStringLiteral("NetworkMode"), QString::number(m_network->ItemIndex())},
        {QStringLiteral("NetworkIpSrv"), m_ipv4->text()},
        {QStringLiteral("NetworkTrx"), m_networkTrx->text()},
        {QStringLiteral("NetworkUser"), m_user->text()},
        {QStringLiteral("NetworkPass"), m_pass->text()},
        {QStringLiteral("NetworkKey"), m_teamKey->text()},
    };
    // The Enter settings are built from the controls, and the settings supply their own keys and
    // texts through Values.
    TEnterSendsSettings esm;
    esm.onCw = m_esmCw->isChecked();
    esm.onPhone = m_esmPhone->isChecked();
    // Same order as m_esmKeys; +1 turns an item index back into a key number.
    int *keys[] = {&esm.cq, &esm.exchange, &esm.tu, &esm.myCall, &esm.hisCall, &esm.again};
    for (qsizetype k = 0; k < m_esmKeys.size(); ++k)
        *keys[k] = m_esmKeys[k]->currentIndex() + 1;
    return values + esm.Values();
}

// Takes the keys actually changed and returns a readable name for each group of settings that is
// read only at start.
QStringList TSetupForm::ChangesForNextStart(const QMap<QString, QString> &changed) const
{
    auto any = [&](std::initializer_list<const char *> keys) {
        for (const char *key : keys)
            if (changed.contains(QLatin1String(key)))
                return true;
        return false;
    };
    QStringList what;
    if (any({"CatPortName", "CatPortSpeed", "CatPortBits", "CatPortChet", "CatPortStop",
             "CatTRXName"}))
        what << tr("связь с трансивером (CAT)");
    if (any({"CwPortName"}))
        what << tr("порт CW");
    if (any({"CwKeyer", "CwDaemonAddr", "CwWeight", "CwCharSpace", "CwPttLead", "CwPttTail",
             "CwSidetone"}))
        what << tr("ключ CW");
    // The log on a SQL server is reached once, at start: entering or leaving that mode, and its
    // address and login.
    const int mode = m_network->ItemIndex();
    // "3" is ModeSqlServer as stored in m_shown. For example, switching from 3 to 1 is listed,
    // switching from 1 to 2 is not, and an address change is listed only while in mode 3.
    const bool sqlBefore = m_shown.value(QStringLiteral("NetworkMode")) == QLatin1String("3");
    if ((changed.contains(QStringLiteral("NetworkMode")) && (sqlBefore || mode == ModeSqlServer)) ||
        (mode == ModeSqlServer && any({"NetworkIpSrv", "NetworkUser", "NetworkPass"})))
        what << tr("журнал на SQL сервере");
    return what;
}

bool TSetupForm::btOKClick()
{
    // Only what the operator changed is written (and what was not stored at all): a value the
    // dialog could not show as it is stored stays as it was.
    QMap<QString, QString> changed;
    for (const auto &[key, value] : ShownValues())
        if (!m_stored.contains(key) || m_shown.value(key) != value)
            changed.insert(key, value);
    // The score page is checked before anything is written; on a problem the page is shown with
    // its message and nothing is stored.
    if (const QString problem = m_score->Problem(); !problem.isEmpty()) {
        m_pages->setCurrentWidget(m_score);
        m_prompts.Inform(problem);
        return false;
    }
    // The scoreboard keys are written and signalled only when the settings differ from those in
    // the store.
    const TScoreboardSettings scoreBefore = TScoreboardSettings::Read(m_config);
    const TScoreboardSettings score = m_score->Settings();
    const int mode = m_network->ItemIndex();
    // When this reports failure the dialog stays open and no signal is sent; this code does not
    // undo writes made before the failure.
    const bool stored = RunShowingFailure(m_prompts, [&] {
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            m_config.ConfigSet(it.key(), it.value());
        if (score != scoreBefore)
            for (const auto &[key, value] : score.Values())
                m_config.ConfigSet(key, value);
    });
    if (!stored)
        return false;
    if (score != scoreBefore)
        emit ScoreboardUpdate();
    // The network settings apply at once; the CAT link and the keyer read theirs when they next
    // open their ports, at the next start.
    m_rules.Rules().SetNetwork(mode, m_ipv4->text(), m_networkTrx->text());
    emit NetworkUpdate();
    emit EnterSendsUpdate();
    // The language is the machine's, in the INI file: the windows take their texts when they are
    // made, so it changes at the next start.
    const bool languageChanged = m_language->currentIndex() != m_languageShown;
    if (languageChanged)
        Language::StoreChoice(m_ini, TLanguageChoice(m_language->currentIndex()));
    accept();
    // Keys that were written only because they were absent, with their value unchanged, are
    // excluded. For example, on a first run CatPortName "..." is stored but not reported as a
    // change for the next start.
    QMap<QString, QString> operatorChanges;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        if (m_shown.value(it.key()) != it.value())
            operatorChanges.insert(it.key(), it.value());
    QStringList later = ChangesForNextStart(operatorChanges);
    if (languageChanged)
        later << tr("язык программы");
    if (!later.isEmpty())
        m_prompts.Inform(NextStartText() + later.join(QStringLiteral(", ")) + QLatin1Char('.'));
    return true;
}

bool TSetupForm::eventFilter(QObject *watched, QEvent *event)
{
    // Return and keypad Enter, on a port box or on its line edit, click Save; returning true
    // consumes the key before the combo box handles it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == m_catPort || watched == m_cwPort || watched == m_catPort->lineEdit() ||
             watched == m_cwPort->lineEdit())) {
            m_ok->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetupForm::btCancelClick()
{
    // Nothing is written; the destructor still saves the frame position.
    reject();
}
