#pragma once

#include "CutNumbers.h"
#include "DataMessage.h"
#include "Keyer.h"
#include "KeyerSettings.h"

#include <QColor>
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class TCatControl;
class TConfigStore;
class TCwMessages;
class TIniStore;
class TKeyerClock;
class TPrompts;
class TSerialPort;

// The CW generator window: sixteen message buttons (a right click edits a message), the speed, the
// cut-number switches, the text being sent and the PTT and key indicators. Esc stops sending,
// F1 ... F12 send the messages. What is sent, and how, is TCwMessages' and the keyer's business;
// the window shows it.
class TCwGenForm : public QWidget
{
    Q_OBJECT

public:
    TCwGenForm(TConfigStore &config, TIniStore &ini, TPrompts &prompts, QWidget *parent = nullptr);
    ~TCwGenForm() override; // keeps the settings and the position

    TCwMessages &Messages() { return *m_messages; }
    // Whether a keyer is there to key (the line keyer's port opened, or another keyer chosen).
    bool PortOpen() const { return m_keyer != nullptr; }
    TKeyer *Keyer() const { return m_keyer.get(); }
    const TKeyerSettings &KeyerSettings() const { return m_keyerSettings; }
    // The CAT link, for the radio's keyer when that is the one chosen.
    void UseCat(TCatControl &cat);
    // Why the CW port named in the settings could not be opened; empty when it was, or when
    // none is named.
    QString PortProblem() const { return m_portProblem; }

    // Starts every "nothing keyed" text.
    static QString NotSentText() { return tr("CW не передается: "); }

    // The station call for the {MYCALL} macro.
    void SetMyCall(const QString &call);
    // A request of the entry window (code 7): n and the QSO it prepared.
    void CwRequest(const TDataMessage &message, const QString &entryText);

    // Messages Enter sends from the entry window, as one text; keyed only for a CW QSO (phone
    // modes would take them to a voice keyer). Without a keyer only this window says why.
    void SendMessages(const QList<int> &messages, const TQso &prepared);
    // The buttons of the messages Enter sends next stand out.
    void ShowNext(const QList<int> &messages);
    static inline const QColor NextColour = QColor(255, 215, 0);

    void btCwMSGClick(int i);
    void btTestClick();
    // The message editor for button i (a right click on it).
    void EditMessage(int i);

signals:
    // The cut-number switches changed: the entry window converts its numbers the same way.
    void CutNumbersChanged(const TCutNumbers &cut);
    // A message was asked for and nothing was keyed: why.
    void CwNotSent(const QString &why);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void SaveCwSettings();
    void ShowCaptions();
    void ShowLine(QFrame *shape, bool on);
    void ShowStatus(const QString &text);
    // Whether a keyer is there to send; when not, says so.
    bool CanSend();
    void CutNumbersClicked();
    bool FormKeyDown(QKeyEvent *event);
    void AttachKeyer(std::unique_ptr<TKeyer> keyer, const QString &name);
    void ShowKeyerState(TKeyerState state, const QString &detail);

    TConfigStore &m_config;
    TIniStore &m_ini;
    TPrompts &m_prompts;
    std::unique_ptr<TCwMessages> m_messages;
    std::unique_ptr<TKeyerClock> m_clock;
    std::unique_ptr<TSerialPort> m_port;
    std::unique_ptr<TKeyer> m_keyer;
    TKeyerSettings m_keyerSettings;
    QLabel *m_msg;
    QLabel *m_portName;
    QLabel *m_keyerState;
    QFrame *m_ptt;
    QFrame *m_key;
    QSpinBox *m_wpm;
    QLabel *m_status;
    QString m_notSent;     // why nothing is keyed; empty with a keyer
    QString m_portProblem; // why the named port did not open
    std::array<QPushButton *, 16> m_buttons{};
    std::array<QCheckBox *, 3> m_cut{};
};
