/*
 * Runs the CW generator window. The constructor builds the message text line, the indicators, the
 * speed box, the message buttons in two columns and the three cut-number boxes. FormCreate then
 * loads the messages from the configuration and, according to the keyer kind, opens a port or
 * builds a keyer. AttachKeyer connects a keyer's reports to the indicators and the status line and
 * hands it to TCwMessages; for the radio's keyer this waits for UseCat. Every send passes through
 * CanSend, which reports m_notSent when no keyer exists. The destructor saves the position and
 * settings and detaches the keyer before destroying it.
 */
#include "CwGenForm.h"

#include "CatKeyer.h"
#include "ConfigStore.h"
#include "CwDaemonKeyer.h"
#include "CwGenerator.h"
#include "CwMessages.h"
#include "FormState.h"
#include "IniStore.h"
#include "KeyerClock.h"
#include "Prompts.h"
#include "SerialPort.h"
#include "TextKeyer.h"
#include "WinKeyer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The ini section for the window's position.
const QString Section = QStringLiteral("CWGEN");
// The width of a message button: room for a message of some thirty characters.
constexpr int ButtonWidth = 220;
// The tooltips of buttons 13 to 16, taken as Hints[i - 13].
const char *const Hints[] = {"INSERT", "{[", "}]", "?/"};
const QString ButtonStyle = QStringLiteral("text-align: left; padding: 2px 6px;");

QFrame *Indicator(QWidget *parent, const char *name)
{
    // A 16-pixel box whose background ShowLine paints; autoFillBackground makes the palette's
    // Window colour visible.
    auto *shape = new QFrame(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setFrameShape(QFrame::Box);
    shape->setFixedSize(16, 16);
    shape->setAutoFillBackground(true);
    return shape;
}

} // namespace

TCwGenForm::TCwGenForm(TConfigStore &config, TIniStore &ini, TPrompts &prompts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
    , m_config(config)
    , m_ini(ini)
    , m_prompts(prompts)
    , m_messages(std::make_unique<TCwMessages>())
    , m_clock(std::make_unique<TMonotonicClock>())
    , m_msg(new QLabel(QStringLiteral(" ..."), this))
    , m_portName(new QLabel(QStringLiteral("..."), this))
    , m_keyerState(new QLabel(this))
    , m_ptt(Indicator(this, "ShPTT"))
    , m_key(Indicator(this, "ShCW"))
    , m_wpm(new QSpinBox(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("CwGenForm"));
    setWindowTitle(tr("CW Generator"));
    m_msg->setObjectName(QStringLiteral("lbMSG"));
    m_msg->setStyleSheet(QStringLiteral("background: black; color: yellow; font-weight: bold;"));
    // Of a fixed width: a long message being sent is cut on the screen, not the window widened.
    m_msg->setFixedWidth(2 * ButtonWidth + 6);
    m_msg->setTextFormat(Qt::PlainText);
    m_portName->setObjectName(QStringLiteral("lbPortName"));
    QFont bold = m_portName->font();
    bold.setBold(true);
    m_portName->setFont(bold);
    m_wpm->setObjectName(QStringLiteral("SpWPM"));
    // The speed box is bounded by the keyer limits. The default value here is replaced by the
    // loaded speed in FormCreate.
    m_wpm->setRange(TKeyer::MinWpm, TKeyer::MaxWpm);
    m_keyerState->setObjectName(QStringLiteral("lbKeyerState"));
    m_wpm->setValue(TCwMessages::DefaultSpeed);
    ShowLine(m_ptt, false);
    ShowLine(m_key, false);

    auto *test = new QPushButton(tr("Test"), this);
    test->setObjectName(QStringLiteral("btTest"));
    connect(test, &QPushButton::clicked, this, &TCwGenForm::btTestClick);

    auto *top = new QHBoxLayout;
    auto label = [&](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        top->addWidget(l);
    };
    top->addWidget(m_portName);
    top->addWidget(m_keyerState);
    label("lbPTT", QStringLiteral("PTT"));
    top->addWidget(m_ptt);
    label("lbCW", QStringLiteral("CW"));
    top->addWidget(m_key);
    top->addWidget(test);
    label("lbWPM", QStringLiteral("WPM"));
    top->addWidget(m_wpm);

    auto *grid = new QGridLayout;

    for (int i = 1; i <= TCwMessages::Count; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("btF%1").arg(i));
        button->setStyleSheet(ButtonStyle);
        button->setFixedWidth(ButtonWidth);  // a long message is cut short, the window stays
        button->setFocusPolicy(Qt::NoFocus); // the keys belong to the window
        // The filter lets a right-button release on a message button reach eventFilter, which
        // opens the editor.
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { btCwMSGClick(i); });
        // F1 to F8 fill the first column and F9 to F16 the second: i = 11 gives row 2, column 1.
        grid->addWidget(button, (i - 1) % 8, (i - 1) / 8);
        m_buttons[size_t(i - 1)] = button;
    }

    auto *cuts = new QHBoxLayout;
    const char *cutNames[] = {"cb1A", "cb9N", "cb0T"};
    const char *cutTexts[] = {"1->A", "9->N", "0->T"};
    // Boxes 0, 1 and 2 are 1->A, 9->N and 0->T, in the field order of TCutNumbers that FormCreate
    // and CutNumbersClicked use.
    for (int c = 0; c < 3; ++c) {
        auto *box = new QCheckBox(QLatin1String(cutTexts[c]), this);
        box->setObjectName(QLatin1String(cutNames[c]));
        connect(box, &QCheckBox::clicked, this, &TCwGenForm::CutNumbersClicked);
        cuts->addWidget(box);
        m_cut[size_t(c)] = box;
    }
    cuts->addStretch();

    m_status->setObjectName(QStringLiteral("lbStatus"));
    m_status->setWordWrap(true);
    m_status->setFixedWidth(2 * ButtonWidth + 6);
    // Hidden until ShowStatus receives non-empty text.
    m_status->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_msg);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(cuts);
    layout->addWidget(m_status);

    connect(m_messages.get(), &TCwMessages::TextShown, m_msg, &QLabel::setText);
    connect(m_messages.get(), &TCwMessages::SpeedReported, m_wpm, &QSpinBox::setValue);
    FormCreate();
    // Connected after FormCreate, so setting the loaded speed does not call SetSpeed back.
    connect(m_wpm, &QSpinBox::valueChanged, this, [this](int wpm) { m_messages->SetSpeed(wpm); });
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FormState::Restore(*this, m_ini, Section, FormState::Left | FormState::Top);
}

TCwGenForm::~TCwGenForm()
{
    // Only the position is kept; the size is fixed by the layout.
    FormState::Save(*this, m_ini, Section, FormState::Left | FormState::Top);
    SaveCwSettings();
    // The keyer ends before the port it keys.
    m_messages->SetKeyer(nullptr);
    m_keyer.reset();
}

void TCwGenForm::FormCreate()
{
    // When loading fails, the failure is reported, the captions are still drawn and no keyer is
    // built.
    if (!RunShowingFailure(m_prompts, [&] { m_messages->LoadSettings(m_config); }))
        return ShowCaptions();
    m_wpm->setValue(m_messages->Speed());
    const TCutNumbers cut = m_messages->CutNumbers();
    m_cut[0]->setChecked(cut.oneToA);
    m_cut[1]->setChecked(cut.nineToN);
    m_cut[2]->setChecked(cut.zeroToT);
    ShowCaptions();

    m_keyerSettings = KeyerSettingsOf(m_config);
    const TKeyerSettings &k = m_keyerSettings;
    // An empty or "..." port counts as none named; only the WinKeyer branch checks this.
    const bool portNamed = !k.port.trimmed().isEmpty() && k.port != QLatin1String("...");
    // The default reason stays if no keyer is attached; AttachKeyer clears it.
    m_notSent = NotSentText() + tr("не выбран CW порт (Настройка, страница CW).");
    switch (k.kind) {
    case TKeyerKind::SerialLines: {
        // The line keyer takes its port name from CwPortName in the configuration, not from
        // k.port; without it the default reason stays.
        const std::optional<QString> name = m_config.ConfigGet(QStringLiteral("CwPortName"));
        if (!name)
            return;
        QString problem;
        m_port = OpenCwPort(*name, problem);
        if (!m_port) {
            // Said in the window's status line, not in a box before the windows are up.
            if (!problem.isEmpty()) {
                m_portProblem = problem;
                m_notSent = NotSentText() + problem;
                ShowStatus(m_notSent);
            }
            return;
        }
        // Keys the port's lines itself, timed by the monotonic clock, at the loaded speed.
        auto keyer = std::make_unique<TCwGenerator>(*m_port, *m_clock, m_messages->Speed());
        keyer->SetName(*name);
        keyer->SetTiming(TMorseTiming{k.weight, k.extraCharSpace}, k.pttLeadMs);
        AttachKeyer(std::move(keyer), *name);
        // Shown as ready at once; the other keyers report their state through StateChanged.
        ShowKeyerState(TKeyerState::Ready, QString());
        return;
    }
    case TKeyerKind::WinKeyer: {
        if (!portNamed)
            return;
        TWinKeyerSettings settings;
        settings.port = k.port;
        settings.weight = k.weight;
        settings.pttLeadMs = k.pttLeadMs;
        settings.pttTailMs = k.pttTailMs;
        settings.sidetoneHz = k.sidetoneHz;
        settings.potMinWpm = TKeyer::MinWpm;
        // The speed range runs from MinWpm to MaxWpm.
        settings.potRangeWpm = TKeyer::MaxWpm - TKeyer::MinWpm;
        auto keyer = std::make_unique<TWinKeyer>(settings, m_messages->Speed());
        const QString name = keyer->Name();
        AttachKeyer(std::move(keyer), name);
        return;
    }
    case TKeyerKind::CwDaemon: {
        auto keyer = std::make_unique<TCwDaemonKeyer>(k.daemonAddress, m_messages->Speed(),
                                                      k.weight, k.pttLeadMs);
        const QString name = keyer->Name();
        AttachKeyer(std::move(keyer), name);
        return;
    }
    case TKeyerKind::RadioCat:
        // The CAT link comes from the entry window's side (UseCat).
        m_notSent = NotSentText() + tr("нет связи с радио по CAT.");
        // No keyer yet: UseCat attaches the radio's keyer later.
        return;
    }
}

void TCwGenForm::UseCat(TCatControl &cat)
{
    // Only for the radio's keyer, and only once: a later call does not replace a keyer already
    // attached.
    if (m_keyerSettings.kind != TKeyerKind::RadioCat || m_keyer)
        return;
    auto keyer = std::make_unique<TCatKeyer>(cat, m_messages->Speed());
    const QString name = keyer->Name();
    AttachKeyer(std::move(keyer), name);
}

void TCwGenForm::AttachKeyer(std::unique_ptr<TKeyer> keyer, const QString &name)
{
    // With a keyer there is nothing to explain, so the reason is cleared.
    m_notSent.clear();
    m_portName->setText(name);
    m_keyer = std::move(keyer);
    connect(m_keyer.get(), &TKeyer::PttChanged, this, [this](bool on) { ShowLine(m_ptt, on); });
    connect(m_keyer.get(), &TKeyer::KeyChanged, this, [this](bool on) { ShowLine(m_key, on); });
    // Keyers of the TTextKeyer kind report failures in the status line and to the entry window;
    // other keyers report them in a prompt.
    if (qobject_cast<TTextKeyer *>(m_keyer.get()))
        // A keyer chip, daemon or radio that does not answer a text: said where the operator
        // looks, as a port that did not open, not in a box at every message.
        connect(m_keyer.get(), &TKeyer::PortFailed, this, [this](const QString &text) {
            ShowStatus(NotSentText() + text);
            emit CwNotSent(NotSentText() + text);
        });
    else
        connect(m_keyer.get(), &TKeyer::PortFailed, this,
                [this](const QString &text) { m_prompts.Inform(text); });
    connect(m_keyer.get(), &TKeyer::StateChanged, this, &TCwGenForm::ShowKeyerState);
    m_messages->SetKeyer(m_keyer.get());
    // The keyers that talk to a device start talking now that every report has its listener.
    if (auto *textKeyer = qobject_cast<TTextKeyer *>(m_keyer.get()))
        textKeyer->Begin();
}

void TCwGenForm::ShowKeyerState(TKeyerState state, const QString &detail)
{
    // A keyer may know more of itself once it has talked to its device (a chip's version).
    if (m_keyer)
        m_portName->setText(m_keyer->Name());
    m_keyerState->setText(KeyerStateText(state));
    m_keyerState->setToolTip(detail);
    const bool bad = state == TKeyerState::NotAnswering;
    m_keyerState->setStyleSheet(bad ? QStringLiteral("color: #b00000;") : QString());
    // A keyer that does not answer is said in the status line, as a port that did not open.
    if (bad)
        ShowStatus(NotSentText() + (detail.isEmpty() ? m_portName->text() : detail));
    else if (m_status->isVisible() && !m_portProblem.isEmpty())
        return;
    else
        ShowStatus(QString());
}

void TCwGenForm::SaveCwSettings()
{
    RunShowingFailure(m_prompts, [&] { m_messages->SaveSettings(m_config); });
}

void TCwGenForm::ShowCaptions()
{
    for (int i = 1; i <= TCwMessages::Count; ++i) {
        QPushButton *button = m_buttons[size_t(i - 1)];
        const QString caption = TCwMessages::Label(i) + m_messages->Message(i);
        // What does not fit is cut with "..."; the whole message is in the tip.
        const int room = ButtonWidth - 2 * 6 - 4;
        const QString shown = button->fontMetrics().elidedText(caption, Qt::ElideRight, room);
        button->setText(shown);
        // Buttons 13 to 16 always show their hint; buttons 1 to 12 show the whole message only
        // when it was cut.
        if (i > 12)
            button->setToolTip(QLatin1String(Hints[i - 13]));
        else
            button->setToolTip(shown == caption ? QString() : caption);
    }
}

void TCwGenForm::ShowStatus(const QString &text)
{
    m_status->setText(text);
    // Every status text is shown in red; empty text hides the line.
    m_status->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_status->setVisible(!text.isEmpty());
}

bool TCwGenForm::CanSend()
{
    if (m_keyer)
        return true;
    // Nothing is keyed: the operator is told so, here and in the entry window.
    ShowStatus(m_notSent);
    emit CwNotSent(m_notSent);
    return false;
}

void TCwGenForm::ShowLine(QFrame *shape, bool on)
{
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, on ? Qt::red : Qt::white);
    shape->setPalette(palette);
}

void TCwGenForm::CutNumbersClicked()
{
    // The state is read from the three boxes, so any of them sends the whole set.
    const TCutNumbers cut{m_cut[0]->isChecked(), m_cut[1]->isChecked(), m_cut[2]->isChecked()};
    m_messages->SetCutNumbers(cut);
    emit CutNumbersChanged(cut);
}

void TCwGenForm::SetMyCall(const QString &call)
{
    m_messages->SetMyCall(call);
}

void TCwGenForm::CwRequest(const TDataMessage &message, const QString &entryText)
{
    // Only cw request messages are handled. A positive Param must have a keyer; any other Param
    // goes to TCwMessages unchecked.
    if (message.Code != DataCwRequest)
        return;
    if (message.Param > 0 && !CanSend())
        return;
    m_messages->Request(message.Param, message.Qso, entryText);
}

void TCwGenForm::SendMessages(const QList<int> &messages, const TQso &prepared)
{
    // Messages for any mode but CW are ignored here.
    if (prepared.MODE != TCwMessages::CwMode)
        return;
    // Said here only: in the entry window the status line keeps the country of the call.
    if (!m_keyer)
        return ShowStatus(m_notSent);
    m_messages->SendMessages(messages, prepared);
}

void TCwGenForm::ShowNext(const QList<int> &messages)
{
    for (int i = 1; i <= TCwMessages::Count; ++i) {
        QPushButton *button = m_buttons[size_t(i - 1)];
        const bool next = messages.contains(i);
        // The "next" property remembers the current look, so a button's style sheet is reset only
        // when its state changes.
        if (button->property("next").toBool() == next)
            continue;
        button->setProperty("next", next);
        button->setStyleSheet(
            ButtonStyle +
            (next ? QStringLiteral(" background: %1;").arg(NextColour.name()) : QString()));
    }
}

void TCwGenForm::btCwMSGClick(int i)
{
    if (CanSend())
        m_messages->SendMessage(i);
}

void TCwGenForm::btTestClick()
{
    if (CanSend())
        m_messages->SendTest();
}

void TCwGenForm::EditMessage(int i)
{
    const QString offered = m_messages->Message(i);
    const std::optional<QString> text =
        m_prompts.AskText(tr("Редактор CW сообщений"), tr("Сообщение"), offered);
    // A cancel or an unchanged text changes and saves nothing.
    if (!text || *text == offered)
        return;
    m_messages->SetMessage(i, *text);
    ShowCaptions();
    SaveCwSettings();
}

bool TCwGenForm::eventFilter(QObject *watched, QEvent *event)
{
    // The release point is mapped into this window, because the buttons' geometry is in its
    // coordinates. A right release is consumed even when it is over no button.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The message under the mouse where the button was let go, whichever button had the
        // press.
        const QPoint at =
            mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        for (int i = 1; i <= TCwMessages::Count; ++i)
            if (m_buttons[size_t(i - 1)]->geometry().contains(at)) {
                EditMessage(i);
                return true;
            }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TCwGenForm::keyPressEvent(QKeyEvent *event)
{
    // Keys that FormKeyDown does not take go on to QWidget.
    if (!FormKeyDown(event))
        QWidget::keyPressEvent(event);
}

bool TCwGenForm::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        m_messages->Escape();
        return true;
    }
    // F1 to F12 map to messages 1 to 12 (F5 sends 5). With Alt held, the keys are left to the
    // system.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12 && !(event->modifiers() & Qt::AltModifier)) {
        if (CanSend())
            m_messages->SendMessage(key - Qt::Key_F1 + 1);
        return true; // F10 too: it would open the window menu
    }
    return false;
}
