#pragma once

#include "DataMessage.h"
#include "EnterSends.h"
#include "QsoEntry.h"
#include "SideQuestion.h"

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class TCallLookup;
class TCatControl;
class TTeamLink;
class TConfigStore;
class TIniStore;
class TLogBook;
class TPrompts;
class TQsoClock;
class TRulesHolder;
class TUpDown;

// The QSO entry window: the operator types the call, Enter, the received exchange, Enter, and the
// QSO is scored and stored. It also shows the QSO clock, the band and mode, the country of the
// call and the contest's sub-round, and asks for CW messages from the keyboard. The window sees
// every key before its boxes do. What it decides lives in TQsoEntry; the window only shows it.
class TNewQsoForm : public QWidget
{
    Q_OBJECT

public:
    TNewQsoForm(TRulesHolder &rules, TLogBook &log, TCallLookup &lookup, TConfigStore &config,
                TQsoClock &clock, TIniStore &ini, TPrompts &prompts, QWidget *parent = nullptr);
    ~TNewQsoForm() override;

    TQsoEntry &Entry() { return m_entry; }
    // Enter walks the QSO: Run or S&P, and the messages it sends.
    const TEnterSends &EnterSends() const { return m_enterSends; }
    // What Enter would key now (function-key numbers), as the CW window was told.
    const QList<int> &NextMessages() const { return m_nextMessages; }

    // Set-up when the window is first shown: caption, write-log clock, the exchange to send.
    void FormCreate();
    // The clock tick, once a second: time, sub-round, log checksum.
    void ClockTimerTimer();
    void UpDownBandClick();
    void UpDownModeClick();
    void ShowQsoDateTime();
    // A CW request: 0 stops sending, 1..12 the messages, 13..16 the entry text.
    void CW(int n);
    TQso InitQso() const;
    // A transceiver reading (100 Hz units, mode index) while the link is on.
    void ShowCatReading(int frequency, int mode);
    // Follows the transceiver through the link: the clock tick asks it, its readings come back
    // here, and a band change moves it. The link itself lives on its own thread.
    void AttachCat(TCatControl &cat);
    // Shows the team link's state (indicator, checksum box, status texts) and asks the operator
    // when the logs differ or a peer offers its log; a link attached later takes the place of
    // the one before.
    void AttachNetwork(TTeamLink &network);
    // (Re)starts the network for the mode of the rules.
    void StartNetwork();

public slots:
    // The link was opened (or not) at start-up.
    void CatOpened(bool catOn);
    // A reading of the link, with whether the radio answered: frequency and mode are shown while
    // it answers, and hidden while it does not.
    void CatReading(int frequency, int mode, bool catOn);
    // The station network's settings changed (the setup dialog): the network starts anew.
    void NetworkUpdate();
    // The exchange to send next, after the log changed under the window.
    void RefreshTxText();
    // The caption and the sub-round indicator of the current contest.
    void ReOpen();
    // Brings the window forward with the keyboard focus.
    void TakeFocus();
    void SetCutNumbers(const TCutNumbers &cut);
    // A call chosen elsewhere (check partial): into the call box, the keyboard there.
    void TakeCall(const QString &call);
    // A spot chosen on the band map: its call in the call box, and the radio (or, without CAT,
    // the band) moved to its frequency (100 Hz units).
    void TakeSpot(const QString &call, int frequency);
    // One line in the status line (the country line): a port that did not open, CW not sent.
    void ShowStatus(const QString &text);
    // The settings of Enter that sends messages, read anew (the setup dialog stored them).
    void LoadEnterSends();
    // Run <-> S&P (Alt+R, or a click on the indicator).
    void ToggleRun();

public:
    static QString RadioSilentIndicator() { return tr("нет ответа"); }
    static QString RadioSilentText() { return tr("Трансивер не отвечает"); }

signals:
    // For the CW generator: code 7, the request number, the QSO as typed so far, and the text
    // that requests 13 to 16 send.
    void CwRequested(const TDataMessage &message, const QString &entryText);
    // The band or mode changed: the information board counts for the new one.
    void BandModeChanged();
    // The operator turned to this window: windows minimised on a desktop without a panel come
    // back.
    void Activated();
    // The band changed while the transceiver link is on: the frequency last used there.
    void CatFrequencyRequested(int frequency);
    // The link has just opened: where does the transceiver stand (it reads on its own clock
    // after that).
    void CatPollRequested();
    // The call box's text changed (typed, completed or cleared).
    void CallTyped(const QString &text);
    // Enter asks for these messages (function-key numbers) as one text, with the QSO as typed
    // so far; for the QSO's mode: keyed on CW, for a voice keyer on phone.
    void MessagesRequested(const QList<int> &messages, const TQso &prepared);
    // What Enter would send now, for the CW window to show; empty when it sends nothing.
    void NextMessagesChanged(const QList<int> &messages);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildControls();
    void RestoreFormState();
    void SaveFormState();
    TEntryTexts Texts() const;

    bool FormKeyDown(QKeyEvent *event); // true: the key is consumed
    bool CallEdKeyDown(QKeyEvent *event);
    bool RxEdKeyDown(QKeyEvent *event);
    bool RxEdKeyPress(QKeyEvent *event);
    void NewQso();
    // True when the QSO goes on to the exchange (no repeat to look at first).
    bool CallEntered();
    bool LogQso(); // true when stored
    void EnterInCallBox();
    void EnterInExchangeBox();
    bool EnterSendsOn() const;
    TEnterSituation Situation(bool inExchangeBox) const;
    void SendOnEnter(const QList<int> &messages);
    void ShowNextMessages();
    void ShowWorking();
    // QSOs shown as logged whose write failed: the first back in the boxes when they are free.
    void TakeBackLostQsos(const QString &text, const QList<TQso> &lost);
    void BandChanged();
    void ModeChanged();
    void ShowCallAsRepeat(bool repeat);
    // The exchange box red with the reason in the status line while what is typed cannot be what
    // the contest asks for.
    void ShowExchangeProblem();
    // What the call typed would bring (new multiplier, new QSO, repeat), in its colour.
    void ShowWorth();
    void CallTextChanged(const QString &text);
    void FollowModeInReport();
    // The frequency indicator in red with "нет ответа" and the status line, while the radio is
    // silent.
    void ShowRadioSilent(bool silent);
    void ShowNetworkState();

    TRulesHolder &m_rules;
    TLogBook &m_log;
    TConfigStore &m_config;
    TIniStore &m_ini;
    TPrompts &m_prompts;
    // The network's questions: beside this window, never taking its keys.
    TSideQuestions m_sideQuestions;
    TQsoEntry m_entry;
    bool m_created = false;
    TTeamLink *m_network = nullptr;
    QString m_countryLine; // what the status line shows of the call entered last

    QLineEdit *m_callEd = nullptr;
    QLineEdit *m_rxEd = nullptr;
    QLineEdit *m_txEd = nullptr;
    QLabel *m_lbDate = nullptr;
    QLabel *m_lbTime = nullptr;
    TUpDown *m_upDownBand = nullptr;
    QLabel *m_stBand = nullptr;
    TUpDown *m_upDownMode = nullptr;
    QLabel *m_stMode = nullptr;
    QLabel *m_lbDxccInfo = nullptr;
    QLabel *m_lbWorth = nullptr;
    QLabel *m_lbFreq = nullptr;
    QLabel *m_lbMode = nullptr;
    QLabel *m_nettext = nullptr;
    QLabel *m_stCrc = nullptr;
    QLabel *m_lbPodturText = nullptr;
    QLabel *m_lbPodtur = nullptr;
    QTimer *m_clockTimer = nullptr;
    QLabel *m_stRunSp = nullptr;
    TEnterSends m_enterSends;
    QList<int> m_nextMessages; // what the CW window was told Enter sends next
    QString m_repeatCall;      // the call shown as a repeat, while it stands in the box
    bool m_radioSilent = false;
};
