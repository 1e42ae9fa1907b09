#include "NewQsoForm.h"

#include "BandMapView.h"
#include "CallLookup.h"
#include "CatControl.h"
#include "ConfigStore.h"
#include "CwMessages.h"
#include "EntryControls.h"
#include "Errors.h"
#include "FormState.h"
#include "IniStore.h"
#include "LogBook.h"
#include "LogStore.h"
#include "Network.h"
#include "Prompts.h"
#include "RulesHolder.h"
#include "SpotStore.h"
#include "UpDown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>

namespace {

const QString Section = QStringLiteral("NEWQSO");
const QString BandPositionKey = QStringLiteral("UpDownBand.Position");
const QString ModePositionKey = QStringLiteral("UpDownMode.Position");
const QString BandCaptionKey = QStringLiteral("stBand.Caption");
const QString ModeCaptionKey = QStringLiteral("stMode.Caption");
const QString RunKey = QStringLiteral("EsmRun");
constexpr auto StoredGeometry = FormState::Left | FormState::Top;

const QColor Silver(192, 192, 192);
const QColor RepeatBackground(255, 0, 0);
const QColor RepeatText(255, 255, 0);
const QColor WriteLogClockColour(0, 128, 128);
const QColor RunColour(0, 128, 0);
const QColor SearchColour(0, 0, 160);

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TNewQsoForm::TNewQsoForm(TRulesHolder &rules, TLogBook &log, TCallLookup &lookup,
                         TConfigStore &config, TQsoClock &clock, TIniStore &ini, TPrompts &prompts,
                         QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                          Qt::CustomizeWindowHint)
    , m_rules(rules)
    , m_log(log)
    , m_config(config)
    , m_ini(ini)
    , m_prompts(prompts)
    , m_sideQuestions(prompts, this)
    , m_entry(rules, log, lookup, clock)
{
    setObjectName(QStringLiteral("NewQsoForm"));
    setWindowTitle(QStringLiteral("New QSO"));
    BuildControls();
    resize(sizeHint()); // compact: the operator's eyes stay on the call box
    RestoreFormState();
    LoadEnterSends();

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("ClockTimer"));
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &TNewQsoForm::ClockTimerTimer);
    m_clockTimer->start();

    // The exchange to send follows the log, whoever changed it: this window, the log view or
    // another station of the team.
    connect(&m_log, &TLogBook::LogChanged, this, &TNewQsoForm::RefreshTxText);
    // What a call is worth changes with the log too: another station may work it first.
    connect(&m_log, &TLogBook::LogChanged, this, &TNewQsoForm::ShowWorth);
    connect(&m_log, &TLogBook::WriteFailed, this, &TNewQsoForm::TakeBackLostQsos);
    m_callEd->setFocus();
}

TNewQsoForm::~TNewQsoForm()
{
    SaveFormState();
}

void TNewQsoForm::BuildControls()
{
    m_callEd = new TEntryEdit(this);
    m_callEd->setObjectName(QStringLiteral("CallEd"));
    connect(m_callEd, &QLineEdit::textChanged, this, &TNewQsoForm::CallTyped);
    connect(m_callEd, &QLineEdit::textChanged, this, &TNewQsoForm::CallTextChanged);
    ShowInCapitals(*m_callEd);
    m_callEd->setFont(BoldFont(21, {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}));
    m_callEd->setMinimumWidth(190);
    m_callEd->setMaxLength(QsoTextBytes); // what the log keeps of a call
    ShowCallAsRepeat(false);

    m_rxEd = new TEntryEdit(this);
    m_rxEd->setObjectName(QStringLiteral("RxEd"));
    m_rxEd->setFont(BoldFont(19));
    SetColours(*m_rxEd, Qt::black, Silver);
    m_rxEd->setMinimumWidth(130);
    connect(m_rxEd, &QLineEdit::textEdited, this, &TNewQsoForm::ShowExchangeProblem);
    connect(m_rxEd, &QLineEdit::textChanged, this, &TNewQsoForm::ShowNextMessages);

    m_txEd = new QLineEdit(QStringLiteral("599 001"), this);
    m_txEd->setObjectName(QStringLiteral("TxEd"));
    ShowInCapitals(*m_txEd);
    m_txEd->setFocusPolicy(Qt::ClickFocus); // Tab goes from the call to the exchange and back
    m_txEd->setMinimumWidth(110);

    for (QLineEdit *edit : {m_callEd, m_rxEd, m_txEd})
        edit->installEventFilter(this);
    setTabOrder(m_callEd, m_rxEd);

    m_lbDate = NamedLabel(this, "lbDate", QStringLiteral("00-00-0000"));
    m_lbTime = NamedLabel(this, "lbTime", QStringLiteral("00:00:00"));
    for (QLabel *label : {m_lbDate, m_lbTime}) {
        label->setFont(BoldFont(13));
        label->setAlignment(Qt::AlignCenter);
    }

    m_upDownBand = new TUpDown(Qt::Vertical, 0, BandCount - 1, true, this);
    m_upDownBand->setObjectName(QStringLiteral("UpDownBand"));
    m_upDownBand->setToolTip(QStringLiteral("ALT+F1/ALT+F2  Up/Down Band"));
    connect(m_upDownBand, &TUpDown::Clicked, this, &TNewQsoForm::UpDownBandClick);
    m_stBand = StaticText(this, "stBand", QStringLiteral("160M"));

    m_upDownMode = new TUpDown(Qt::Horizontal, 0, TQsoEntry::ModePositions - 1, false, this);
    m_upDownMode->setObjectName(QStringLiteral("UpDownMode"));
    m_upDownMode->setToolTip(QStringLiteral("ALT+F3 Change MODE"));
    connect(m_upDownMode, &TUpDown::Clicked, this, &TNewQsoForm::UpDownModeClick);
    m_stMode = StaticText(this, "stMode", QStringLiteral("SSB"));
    for (QLabel *text : {m_stBand, m_stMode}) {
        text->setFont(BoldFont(13));
        text->setMinimumWidth(48);
    }
    m_stRunSp = StaticText(this, "stRunSp", QStringLiteral("RUN"));
    m_stRunSp->setTextFormat(Qt::PlainText);
    m_stRunSp->setFont(BoldFont(13));
    m_stRunSp->setAlignment(Qt::AlignCenter);
    m_stRunSp->setMinimumWidth(m_stRunSp->fontMetrics().horizontalAdvance(QStringLiteral("S&P")) +
                               10);
    m_stRunSp->setToolTip(QStringLiteral("Alt+R: RUN (зову CQ) / S&P (отвечаю другим).\n"
                                         "Enter ведёт связь и передаёт сообщения; "
                                         "Ctrl+Enter: без передачи."));
    m_stRunSp->installEventFilter(this);

    m_lbFreq = YellowOnBlack(NamedLabel(this, "lbFreq", QStringLiteral("00000.0")));
    m_lbMode = YellowOnBlack(NamedLabel(this, "lbMode", QString()));
    m_lbFreq->hide();
    m_lbMode->hide();

    m_lbPodturText = YellowOnBlack(NamedLabel(this, "lbPodturText", QStringLiteral("Подтур:")));
    m_lbPodtur = YellowOnBlack(NamedLabel(this, "lbPodtur", QStringLiteral("X")));

    m_nettext = StaticText(this, "nettext", QStringLiteral("NET"));
    m_nettext->setMinimumWidth(
        m_nettext->fontMetrics().horizontalAdvance(QStringLiteral("SRV 99 / ")));
    m_nettext->hide();
    m_stCrc = StaticText(this, "stCrc", QStringLiteral("00000000"));
    m_stCrc->setFont(BoldFont(12, {QStringLiteral("DejaVu Sans Mono")}));
    m_stCrc->hide();

    m_lbDxccInfo = NamedLabel(this, "LbDxccInfo", QString());
    m_lbDxccInfo->setMinimumHeight(m_lbDxccInfo->fontMetrics().height() + 4);
    m_lbWorth = NamedLabel(this, "lbWorth", QString());
    m_lbWorth->setFont(BoldFont(11));
    m_lbWorth->setMinimumHeight(m_lbWorth->fontMetrics().height() + 4);
    // A long worth line must not widen the window at every key: it is cut instead.
    m_lbWorth->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(NamedLabel(this, "lbCall", QStringLiteral("CALL:")), 0, 0);
    grid->addWidget(NamedLabel(this, "lbRxNr", QStringLiteral("RxNr:")), 0, 1);
    grid->addWidget(NamedLabel(this, "lbTxNr", QStringLiteral("TxNr:")), 0, 2);
    grid->addWidget(m_lbDate, 0, 3);
    grid->addWidget(m_callEd, 1, 0);
    grid->addWidget(m_rxEd, 1, 1);
    grid->addWidget(m_txEd, 1, 2);
    grid->addWidget(m_lbTime, 1, 3);

    auto *status = new QHBoxLayout;
    status->setSpacing(4);
    status->addWidget(m_upDownBand);
    status->addWidget(m_stBand);
    status->addSpacing(6);
    status->addWidget(m_upDownMode);
    status->addWidget(m_stMode);
    status->addSpacing(6);
    status->addWidget(m_stRunSp);
    status->addSpacing(6);
    status->addWidget(m_lbFreq);
    status->addWidget(m_lbMode);
    status->addStretch();
    status->addWidget(m_lbPodturText);
    status->addWidget(m_lbPodtur);
    status->addWidget(m_nettext);
    status->addWidget(m_stCrc);
    grid->addLayout(status, 2, 0, 1, 4);
    grid->addWidget(m_lbDxccInfo, 3, 0, 1, 4);
    grid->addWidget(m_lbWorth, 4, 0, 1, 4);
    grid->setRowStretch(5, 1); // a taller window grows below the boxes, not between them
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
}

void TNewQsoForm::RestoreFormState()
{
    FormState::Restore(*this, m_ini, Section, StoredGeometry);
    auto position = [&](const QString &key) -> std::optional<int> {
        bool ok = false;
        const int value = m_ini.Value(Section, key).toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    };
    if (const auto band = position(BandPositionKey))
        m_entry.SetBand(std::clamp(*band, 0, BandCount - 1));
    if (const auto mode = position(ModePositionKey))
        m_entry.SetMode(std::clamp(*mode, 0, TQsoEntry::ModePositions - 1));
    m_upDownBand->SetPosition(m_entry.Band());
    m_upDownMode->SetPosition(m_entry.Mode());
    const QVariant bandCaption = m_ini.Value(Section, BandCaptionKey);
    if (bandCaption.isValid())
        m_stBand->setText(bandCaption.toString());
    const QVariant modeCaption = m_ini.Value(Section, ModeCaptionKey);
    if (modeCaption.isValid())
        m_stMode->setText(modeCaption.toString());
    const QVariant run = m_ini.Value(Section, RunKey);
    if (run.isValid())
        m_enterSends.SetRun(run.toBool());
}

void TNewQsoForm::SaveFormState()
{
    m_ini.SetValue(Section, BandPositionKey, m_upDownBand->Position());
    m_ini.SetValue(Section, ModePositionKey, m_upDownMode->Position());
    m_ini.SetValue(Section, BandCaptionKey, m_stBand->text());
    m_ini.SetValue(Section, ModeCaptionKey, m_stMode->text());
    m_ini.SetValue(Section, RunKey, m_enterSends.Run());
    FormState::Save(*this, m_ini, Section, StoredGeometry);
}

TEntryTexts TNewQsoForm::Texts() const
{
    return {m_callEd->text(), m_rxEd->text(), m_txEd->text()};
}

TQso TNewQsoForm::InitQso() const
{
    return m_entry.InitQso(Texts());
}

void TNewQsoForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_created) {
        m_created = true;
        FormCreate();
    }
}

void TNewQsoForm::closeEvent(QCloseEvent *event)
{
    // The window lives as long as the program: the window system cannot close it.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TNewQsoForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit Activated();
}

void TNewQsoForm::FormCreate()
{
    // The first checksum error after the window comes up may be one the start itself caused.
    if (m_network)
        m_network->SetIgnoreNextCrcError(true);
    ReOpen();
    if (m_rules.Rules().WriteLogMode() != 0) {
        if (!RunShowingFailure(m_prompts, [&] {
                m_entry.StartWriteLogClock(m_config.ConfigGet(QStringLiteral("MyWriteLogTime")));
            }))
            return;
        ShowQsoDateTime();
    }
    RefreshTxText();
    StartNetwork();
}

void TNewQsoForm::AttachNetwork(TNetwork &network)
{
    m_network = &network;
    connect(&network, &TNetwork::Status, m_lbDxccInfo, &QLabel::setText);
    connect(&network, &TNetwork::IndicatorChanged, this,
            [this](const QString &text, TNetColour colour, bool shown) {
                m_nettext->setText(text);
                m_nettext->setVisible(shown);
                switch (colour) {
                case TNetColour::Yellow:
                    SetColours(*m_nettext, Qt::black, Qt::yellow);
                    break;
                case TNetColour::Green:
                    SetColours(*m_nettext, Qt::black, QColor(0, 255, 0));
                    break;
                case TNetColour::Red:
                    SetColours(*m_nettext, Qt::black, Qt::red);
                    break;
                case TNetColour::Default:
                    m_nettext->setPalette(palette());
                    m_nettext->setAutoFillBackground(false);
                    break;
                }
            });
    connect(&network, &TNetwork::ChecksumBoxShown, m_stCrc, &QWidget::setVisible);
    // Asked from the event loop, not from inside the socket's reading, and beside the window:
    // the operator goes on logging while the question waits.
    connect(
        &network, &TNetwork::CrcError, this, [this] { m_network->SyncDialog(m_sideQuestions); },
        Qt::QueuedConnection);
    // A peer's log replaces this one only when the operator says so.
    connect(
        &network, &TNetwork::EraseOffered, this,
        [this] { m_network->DecideErase(m_sideQuestions); }, Qt::QueuedConnection);
}

void TNewQsoForm::StartNetwork()
{
    if (!m_network)
        return;
    const TRules &rules = m_rules.Rules();
    // The station's name for its server stays the same across restarts, so that the server can
    // send what it kept for it.
    if (!rules.NetworkTrx().trimmed().isEmpty())
        m_network->SetStationId(rules.NetworkTrx().trimmed() + QLatin1Char('@') +
                                QSysInfo::machineHostName());
    try {
        m_network->SetTeamKey(m_config.ConfigText(QStringLiteral("NetworkKey")));
    } catch (const TStoreError &) {
        // A failed read keeps the key in use.
    }
    m_network->StartNetwork(rules.NetworkMode(), rules.NetworkIpSrv());
}

void TNewQsoForm::ReOpen()
{
    const TRules &rules = m_rules.Rules();
    QString caption = rules.MyCall() + QStringLiteral(" :: ") + rules.ContestName();
    if (rules.WriteLogMode() != 0)
        caption += QStringLiteral(" :: Writelog");
    setWindowTitle(caption);
    const bool podturs = m_entry.PodturCount() > 0;
    m_lbPodturText->setVisible(podturs);
    m_lbPodtur->setVisible(podturs);
    if (podturs)
        m_lbPodtur->setText(m_entry.PodturText());
    // Rules chosen anew start from the first band and mode; the window's choice still holds,
    // but a contest of one mode (or one worked in the mode chosen for it) puts the window there.
    m_entry.HandBandModeToRules();
    const int contestMode = rules.ContestMode();
    if (contestMode >= 0 && contestMode < TQsoEntry::ModePositions &&
        contestMode != m_entry.Mode()) {
        m_entry.SetMode(contestMode);
        ModeChanged();
    }
    ShowNetworkState();
    ShowWorking(); // a log typed in after the contest keys nothing
}

void TNewQsoForm::NetworkUpdate()
{
    ShowNetworkState();
    StartNetwork();
}

void TNewQsoForm::ShowNetworkState()
{
    // The checksum compared between the stations of a team; the connection itself comes with
    // the network.
    const int mode = m_rules.Rules().NetworkMode();
    m_stCrc->setVisible(mode == 1 || mode == 2);
}

void TNewQsoForm::RefreshTxText()
{
    try {
        m_txEd->setText(m_entry.TxText());
    } catch (const TConversionError &error) {
        m_prompts.Inform(error.Text());
    }
}

void TNewQsoForm::TakeFocus()
{
    // Asked for while another window is being shown: that window's own activation comes
    // first, then this one takes over.
    QTimer::singleShot(0, this, [this] {
        // A dialog opened meanwhile (from the File menu, say) keeps the keyboard.
        for (const QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && qobject_cast<const QDialog *>(window))
                return;
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    });
}

void TNewQsoForm::SetCutNumbers(const TCutNumbers &cut)
{
    m_entry.SetCutNumbers(cut);
}

void TNewQsoForm::ShowQsoDateTime()
{
    const TDateTime t = m_entry.QsoNow();
    m_lbDate->setText(FormatDateTime(QStringLiteral("yyyy-mm-dd"), t));
    m_lbTime->setText(FormatDateTime(QStringLiteral("hh:nn:ss"), t));
    const bool shifted = m_entry.WriteLogClockOn();
    for (QLabel *label : {m_lbDate, m_lbTime}) {
        if (shifted) {
            SetColours(*label, palette().color(QPalette::WindowText), WriteLogClockColour);
        } else {
            label->setPalette(palette());
            label->setAutoFillBackground(false);
        }
    }
}

void TNewQsoForm::ClockTimerTimer()
{
    if (!m_entry.WriteLogClockOn())
        ShowQsoDateTime();
    if (m_entry.PodturCount() > 0)
        m_lbPodtur->setText(m_entry.PodturText());
    const int mode = m_rules.Rules().NetworkMode();
    if (mode == 1 || mode == 2)
        m_stCrc->setText(ChecksumText(m_log.Checksum()));
    // The team's heartbeat and the radio's readings keep their own clocks.
}

void TNewQsoForm::AttachCat(TCatControl &cat)
{
    // A port that does not open, or goes away, is said in the status line: the operator logs on
    // without the radio, and no box stands before the windows at start.
    connect(&cat, &TCatControl::Opened, this, [this](bool on, const QString &problem) {
        if (!problem.isEmpty())
            ShowStatus(problem);
        CatOpened(on);
    });
    connect(&cat, &TCatControl::Reading, this, &TNewQsoForm::CatReading);
    connect(&cat, &TCatControl::PortLost, this, &TNewQsoForm::ShowStatus);
    connect(this, &TNewQsoForm::CatPollRequested, &cat, &TCatControl::Poll);
    connect(this, &TNewQsoForm::CatFrequencyRequested, &cat, &TCatControl::SetCatFrequency);
}

void TNewQsoForm::CatOpened(bool catOn)
{
    m_entry.SetCatOn(catOn);
    m_lbFreq->setVisible(catOn);
    m_lbMode->setVisible(catOn);
    // Where the radio stands, without waiting for the next tick.
    if (catOn)
        emit CatPollRequested();
}

void TNewQsoForm::CatReading(int frequency, int mode, bool catOn)
{
    m_entry.SetCatOn(catOn);
    if (!catOn) {
        // The QSOs take the band's frequency now: the last reading would only mislead. The
        // indicator says the radio is silent instead.
        ShowRadioSilent(true);
        return;
    }
    ShowRadioSilent(false);
    if (frequency == 0)
        return;
    ShowCatReading(frequency, mode);
}

void TNewQsoForm::ShowRadioSilent(bool silent)
{
    if (silent == m_radioSilent)
        return;
    m_radioSilent = silent;
    if (silent) {
        m_lbFreq->setText(RadioSilentIndicator);
        SetColours(*m_lbFreq, Qt::yellow, Qt::red);
        m_lbFreq->show();
        m_lbMode->hide();
        ShowStatus(RadioSilentText);
        return;
    }
    SetColours(*m_lbFreq, Qt::yellow, Qt::black);
    if (m_lbDxccInfo->text() == RadioSilentText)
        m_lbDxccInfo->clear();
}

void TNewQsoForm::ShowStatus(const QString &text)
{
    m_lbDxccInfo->setText(text);
}

void TNewQsoForm::ShowCatReading(int frequency, int mode)
{
    if (frequency == 0)
        return;
    if (!m_entry.CatOn()) {
        m_lbFreq->hide();
        m_lbMode->hide();
        return;
    }
    m_lbFreq->show();
    m_lbMode->show();
    const TCatChange change = m_entry.ApplyCatReading(frequency, mode);
    if (change.bandChanged) {
        m_upDownBand->SetPosition(m_entry.Band());
        m_stBand->setText(BandName(m_entry.Band()));
    }
    m_lbFreq->setText(TQsoEntry::CatFrequencyText(frequency));
    if (change.modeChanged) {
        m_upDownMode->SetPosition(m_entry.Mode());
        RefreshTxText();
        FollowModeInReport();
        ShowWorking();
    }
    m_stMode->setText(ModeName(mode));
    m_lbMode->setText(ModeName(mode));
}

void TNewQsoForm::UpDownBandClick()
{
    m_entry.SetBand(m_upDownBand->Position());
    BandChanged();
}

void TNewQsoForm::UpDownModeClick()
{
    m_entry.SetMode(m_upDownMode->Position());
    ModeChanged();
}

void TNewQsoForm::BandChanged()
{
    m_upDownBand->SetPosition(m_entry.Band());
    m_stBand->setText(BandName(m_entry.Band()));
    emit BandModeChanged();
    ShowWorth();
    if (m_entry.CatOn())
        emit CatFrequencyRequested(m_entry.RememberedFrequency(m_entry.Band(), m_entry.Mode()));
}

void TNewQsoForm::ModeChanged()
{
    m_upDownMode->SetPosition(m_entry.Mode());
    m_stMode->setText(ModeName(m_entry.Mode()));
    emit BandModeChanged();
    RefreshTxText();
    FollowModeInReport();
    ShowWorking();
    ShowWorth();
}

void TNewQsoForm::FollowModeInReport()
{
    // The report of another mode waiting in the exchange box ("59" after SSB) becomes this
    // mode's ("599" on CW); the rest of the exchange stays.
    const TRules &rules = m_rules.Rules();
    const QString now = rules.RstText(m_entry.Mode());
    const QString text = m_rxEd->text();
    for (int mode = 0; mode < ModeCount; ++mode) {
        const QString other = rules.RstText(mode);
        if (other.isEmpty() || other == now || !text.startsWith(other))
            continue;
        const QString rest = text.mid(other.size());
        if (!rest.isEmpty() && rest.front().isDigit())
            continue; // "599" is not "59" followed by a 9
        m_rxEd->setText(now + rest);
        m_rxEd->end(false);
        return;
    }
}

void TNewQsoForm::CW(int n)
{
    const TDataMessage message = m_entry.CwRequest(n, Texts());
    // The call went out by its key: a call changed after it goes out again before TU.
    if ((m_enterSends.CarriesCall(n) || n == 13) && !message.Qso.CALS.isEmpty())
        m_enterSends.CallSent(message.Qso.CALS);
    emit CwRequested(message, m_entry.EntryText());
}

void TNewQsoForm::ShowCallAsRepeat(bool repeat)
{
    if (repeat)
        SetColours(*m_callEd, RepeatText, RepeatBackground);
    else
        SetColours(*m_callEd, Qt::black, Silver);
}

void TNewQsoForm::ShowExchangeProblem()
{
    const QString problem = m_entry.ExchangeProblem(Texts());
    if (problem.isEmpty()) {
        SetColours(*m_rxEd, Qt::black, Silver);
        if (m_lbDxccInfo->text() != m_countryLine && m_rxEd->property("problem").toBool())
            m_lbDxccInfo->setText(m_countryLine);
    } else {
        SetColours(*m_rxEd, RepeatText, RepeatBackground);
        m_lbDxccInfo->setText(problem);
    }
    m_rxEd->setProperty("problem", !problem.isEmpty());
    ShowWorth();
}

void TNewQsoForm::ShowWorth()
{
    const std::optional<TRules::TQsoWorth> worth = m_entry.Worth(Texts());
    if (!worth) {
        m_lbWorth->clear();
        return;
    }
    m_lbWorth->setText(WorthText(*worth));
    QPalette palette = m_lbWorth->palette();
    palette.setColor(QPalette::WindowText, TBandMapView::WorthColour(worth->kind));
    m_lbWorth->setPalette(palette);
}

void TNewQsoForm::NewQso()
{
    m_callEd->clear();
    m_rxEd->clear();
    m_callEd->setFocus();
    ShowCallAsRepeat(false);
    m_entry.ResetClock();
    m_enterSends.QsoDone();
}

bool TNewQsoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        ShowNextMessages();
    if (watched == m_stRunSp && event->type() == QEvent::MouseButtonPress) {
        ToggleRun();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (FormKeyDown(key))
        return true;
    if (watched == m_callEd && CallEdKeyDown(key))
        return true;
    if (watched == m_rxEd && RxEdKeyDown(key))
        return true;
    // With Alt held a key is a command, never a character.
    if (key->modifiers() & Qt::AltModifier)
        return !key->text().isEmpty();
    return watched == m_rxEd && RxEdKeyPress(key);
}

void TNewQsoForm::keyPressEvent(QKeyEvent *event)
{
    // Keys that a box has seen (and left alone) come up here once more: they were handled.
    QWidget *focus = focusWidget();
    if (focus == m_callEd || focus == m_rxEd || focus == m_txEd)
        return;
    if (!FormKeyDown(event))
        QWidget::keyPressEvent(event);
}

bool TNewQsoForm::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // Ctrl+F1 ... Ctrl+F4 do what Alt+F1 ... Alt+F4 do: most desktops keep some Alt+F keys for
    // themselves (Alt+F4 closes a window).
    const bool ctrlF =
        (event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_F1 && key <= Qt::Key_F4;
    if ((event->modifiers() & Qt::AltModifier) || ctrlF) {
        switch (key) {
        case Qt::Key_A:
            NewQso();
            return false;
        case Qt::Key_F1:
            m_entry.BandDown();
            BandChanged();
            return false;
        case Qt::Key_F2:
            m_entry.BandUp();
            BandChanged();
            return false;
        case Qt::Key_F3:
            m_entry.ModeDown();
            ModeChanged();
            return false;
        case Qt::Key_F4:
            m_entry.ModeUp();
            ModeChanged();
            return true; // Alt+F4 must not close the window
        case Qt::Key_R:
            ToggleRun();
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case Qt::Key_PageUp:
        m_entry.StepClock(+1);
        ShowQsoDateTime();
        return false;
    case Qt::Key_PageDown:
        m_entry.StepClock(-1);
        ShowQsoDateTime();
        return false;
    case Qt::Key_Escape:
        CW(0);
        m_entry.ResetClock();
        return false;
    case Qt::Key_F10:
        CW(10); // consumed: F10 would open the window menu
        return true;
    case Qt::Key_Insert:
        CW(13);
        return false;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        CW(key - Qt::Key_F1 + 1);
        return false;
    }
    switch (VirtualKey(*event)) {
    case VkSlash:
        // In a call the slash is typed (portable calls); alone it asks "?".
        if (!m_callEd->text().isEmpty())
            return false;
        CW(14);
        return true;
    case VkBracketLeft:
        CW(15);
        return true;
    case VkBracketRight:
        CW(16);
        return true;
    case 0:
        return false;
    default:
        CW(0); // typing stops a message being sent
        return false;
    }
}

bool TNewQsoForm::CallEdKeyDown(QKeyEvent *event)
{
    if (IsEnter(event->key())) {
        // Ctrl+Enter does what Enter does without sending.
        if (EnterSendsOn() && !(event->modifiers() & Qt::ControlModifier))
            EnterInCallBox();
        else
            CallEntered();
        return true;
    }
    if (event->key() == Qt::Key_Space) {
        m_callEd->clear();
        return true;
    }
    return false;
}

void TNewQsoForm::TakeCall(const QString &call)
{
    CW(0); // a message being sent is stopped, as typing stops it
    ShowCallAsRepeat(false);
    m_callEd->setText(call);
    TakeFocus();
    m_callEd->setFocus();
    m_callEd->end(false);
}

void TNewQsoForm::TakeSpot(const QString &call, int frequency)
{
    TakeCall(call);
    if (m_entry.CatOn()) {
        emit CatFrequencyRequested(frequency);
        return;
    }
    // A spot outside the contest bands leaves the band as it is.
    const int band = BandOfCatFrequency(frequency);
    if (band != NoBand && band != m_entry.Band()) {
        m_entry.SetBand(band);
        BandChanged();
    }
}

bool TNewQsoForm::CallEntered()
{
    const std::optional<TCallCheck> check = m_entry.CheckCall(Texts());
    if (!check)
        return false;
    // Enter once more on a call already shown as a repeat: the operator works it all the same.
    const bool warnedBefore = check->repeatGuid > 0 && m_repeatCall == check->call;
    if (check->completed) {
        m_callEd->setText(check->call);
        m_callEd->end(false);
    }
    // A repeat, and a QSO that would count nothing (another mode, a station the contest does
    // not count), show red; the status line says why the latter counts nothing.
    if (check->repeatGuid > 0 || !check->refusal.isEmpty()) {
        m_repeatCall = check->call;
        ShowCallAsRepeat(true);
    }
    m_rxEd->setText(check->rxnr);
    m_rxEd->end(false);
    m_countryLine = check->refusal.isEmpty()
                        ? check->countryLine
                        : check->countryLine + QStringLiteral(" :: ") + check->refusal;
    m_lbDxccInfo->setText(m_countryLine);
    ShowExchangeProblem();
    // A repeat keeps the operator at the call, the caret at its end, to correct it; a second
    // Enter goes on to the exchange.
    const bool goesOn = check->repeatGuid == 0 || warnedBefore;
    if (focusWidget() == m_callEd && goesOn)
        m_rxEd->setFocus();
    return goesOn;
}

void TNewQsoForm::CallTextChanged(const QString &text)
{
    // The warning stands while the call it was given for stands.
    if (text != m_repeatCall) {
        m_repeatCall.clear();
        ShowCallAsRepeat(false);
    }
    // The country follows the call as it is typed; an empty box shows none.
    m_countryLine = m_entry.CountryLine(text.trimmed());
    m_lbDxccInfo->setText(m_countryLine);
    ShowNextMessages();
    ShowWorth();
}

bool TNewQsoForm::RxEdKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        m_rxEd->setText(m_entry.RstText());
        m_rxEd->end(false);
        return true;
    }
    if (IsEnter(event->key())) {
        // Ctrl+Enter logs without sending: TU went out by hand.
        if (EnterSendsOn() && !(event->modifiers() & Qt::ControlModifier))
            EnterInExchangeBox();
        else
            LogQso();
        return true;
    }
    return false;
}

bool TNewQsoForm::RxEdKeyPress(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const QChar typed = text.front();
    if (typed != QLatin1Char('\b') && !typed.isPrint())
        return false;
    const int caret =
        m_rxEd->hasSelectedText() ? m_rxEd->selectionStart() : m_rxEd->cursorPosition();
    const std::optional<QChar> accepted = m_rules.Rules().FilterRxChar(typed, caret);
    if (!accepted)
        return true; // refused: not typed
    if (*accepted == typed)
        return false;
    m_rxEd->insert(QString(*accepted));
    return true;
}

void TNewQsoForm::TakeBackLostQsos(const QString &text, const QList<TQso> &lost)
{
    // The QSO was on the screen for a moment: the operator gets it back as if Enter had failed.
    QStringList calls;
    for (const TQso &q : lost)
        calls << q.CALS;
    if (!lost.isEmpty() && m_callEd->text().isEmpty()) {
        m_callEd->setText(lost.first().CALS);
        m_rxEd->setText(lost.first().RXNR);
    }
    m_prompts.Inform(TLogStore::NotStoredText + calls.join(QStringLiteral(", ")) +
                     QStringLiteral(" (") + text + QLatin1Char(')'));
}

bool TNewQsoForm::LogQso()
{
    std::optional<TQso> stored;
    if (!RunShowingFailure(m_prompts, [&] { stored = m_entry.LogQso(Texts()); }))
        return false;
    if (!stored)
        return false;
    m_enterSends.QsoDone();
    m_callEd->clear();
    m_rxEd->setText(m_entry.RstText());
    m_rxEd->end(false);
    SetColours(*m_rxEd, Qt::black, Silver);
    m_rxEd->setProperty("problem", false);
    m_callEd->setFocus();
    ShowCallAsRepeat(false);
    m_entry.ResetClock();
    return true;
}

void TNewQsoForm::LoadEnterSends()
{
    m_enterSends.SetSettings(TEnterSendsSettings::Load(m_config));
    ShowWorking();
}

void TNewQsoForm::ToggleRun()
{
    m_enterSends.ToggleRun();
    ShowWorking();
}

bool TNewQsoForm::EnterSendsOn() const
{
    // A log typed in after the contest keys nothing: Enter only logs.
    return m_rules.Rules().WriteLogMode() == 0 && m_enterSends.On(m_entry.Mode());
}

void TNewQsoForm::ShowWorking()
{
    const bool run = m_enterSends.Run();
    m_stRunSp->setText(run ? QStringLiteral("RUN") : QStringLiteral("S&P"));
    // Grey while Enter sends nothing in this mode: the way of working is still the operator's.
    const QColor text = EnterSendsOn() ? QColor(Qt::white) : Silver;
    SetColours(*m_stRunSp, text, run ? RunColour : SearchColour);
    ShowNextMessages();
}

TEnterSituation TNewQsoForm::Situation(bool inExchangeBox) const
{
    const TEntryTexts texts = Texts();
    TEnterSituation situation;
    situation.inExchangeBox = inExchangeBox;
    situation.call = texts.call.trimmed();
    situation.exchangeComplete = inExchangeBox && m_entry.ExchangeComplete(texts);
    return situation;
}

void TNewQsoForm::SendOnEnter(const QList<int> &messages)
{
    if (messages.isEmpty())
        return;
    const TQso prepared = InitQso();
    for (const int n : messages)
        if (m_enterSends.CarriesCall(n) && !prepared.CALS.isEmpty())
            m_enterSends.CallSent(prepared.CALS);
    emit MessagesRequested(messages, prepared);
}

void TNewQsoForm::EnterInCallBox()
{
    if (m_callEd->text().trimmed().isEmpty()) {
        SendOnEnter(m_enterSends.Messages(Situation(false)));
        return;
    }
    // A repeat is looked at before anything goes out; the second Enter works it.
    if (!CallEntered())
        return;
    SendOnEnter(m_enterSends.Messages(Situation(false)));
    ShowNextMessages();
}

void TNewQsoForm::EnterInExchangeBox()
{
    const TEnterSituation situation = Situation(true);
    // Sent before the QSO is stored: the message goes out at once, with the call and the number
    // of this QSO.
    SendOnEnter(m_enterSends.Messages(situation));
    if (situation.exchangeComplete)
        LogQso();
}

void TNewQsoForm::ShowNextMessages()
{
    QList<int> next;
    QWidget *box = focusWidget();
    // Only what is keyed: on phone the CW window has nothing to show.
    if (m_entry.Mode() == TCwMessages::CwMode && EnterSendsOn() &&
        (box == m_callEd || box == m_rxEd))
        next = m_enterSends.Messages(Situation(box == m_rxEd));
    if (next == m_nextMessages)
        return;
    m_nextMessages = next;
    emit NextMessagesChanged(next);
}
