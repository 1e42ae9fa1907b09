#pragma once

#include "CutNumbers.h"
#include "Qso.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <memory>

class TConfigStore;
class TKeyer;
class TSerialPort;

// Opens the CW port by name (any device path, or "..." and empty for none): 9600 baud, 8N1, no flow
// control, DTR and then RTS off. Null without a port; problem then says why when one was named
// ("Не открывается порт CW " and the name), also for a port whose lines cannot be switched.
std::unique_ptr<TSerialPort> OpenCwPort(const QString &name, QString &problem);

// What the CW generator window sends, without the window: the sixteen messages, their macros
// ({MYCALL}, {CALL}, {MYNR}), the cut-number switches, the repeat loop of F10, and the requests of
// the entry window. Texts go to the keyer; when there is none (no CW port), nothing is sent but
// the messages and settings still work.
class TCwMessages : public QObject
{
    Q_OBJECT

public:
    static constexpr int Count = 16;
    static constexpr int RepeatMs = 2500;
    static constexpr int DefaultSpeed = 12;
    static inline const QString TestText = QStringLiteral("VVV TEST");
    static constexpr int CwMode = 1; // the index of CW in the mode list

    explicit TCwMessages(QObject *parent = nullptr);

    // The labels in front of the messages on their buttons: "F1:" ... "F12:", "INS:", "{[:", "}]:",
    // ">:".
    static QString Label(int i);
    // A button's caption as its message: upper case, without everything up to the first ":".
    static QString MessageOfCaption(const QString &caption);

    // Settings: CwSpeedWPM, CwMSGbuttonF1 ... F16, Cw1ABox, Cw9NBox, Cw0TBox ("-1" or "0"). An
    // absent value leaves what there is; a value that is no number or no truth value throws
    // TConversionError.
    void LoadSettings(const TConfigStore &config);
    void SaveSettings(TConfigStore &config) const;

    QString Message(int i) const { return m_messages[size_t(i - 1)]; } // 1..16
    void SetMessage(int i, const QString &text) { m_messages[size_t(i - 1)] = text.toUpper(); }
    int Speed() const { return m_speed; }
    void SetSpeed(int wpm);
    const TCutNumbers &CutNumbers() const { return m_cut; }
    void SetCutNumbers(const TCutNumbers &cut) { m_cut = cut; }
    // The station call for {MYCALL}.
    void SetMyCall(const QString &call) { m_myCall = call; }

    // The keyer, whichever it is, when there is one; null otherwise.
    void SetKeyer(TKeyer *keyer);
    TKeyer *Keyer() const { return m_keyer; }
    bool CanSend() const { return m_keyer != nullptr; }
    bool Repeating() const { return m_repeat; }
    bool RepeatTimerRunning() const { return m_repeatTimer.isActive(); }

    // The macros: each {NAME} in turn replaced, unknown names by nothing. Always ends, also for a
    // "}" before a "{" and for braces in the inserted values.
    QString ExpandMacros(QString text) const;

    // A message button or its function key; F10 (10) starts the repeat loop.
    void SendMessage(int i);
    void SendTest();
    // A request of the entry window: 0 stops, 1..12 the messages (10 the repeat loop), 13..16 the
    // entry text; prepared is the QSO the entry window has filled, for {CALL} and {MYNR}.
    void Request(int n, const TQso &prepared, const QString &entryText);
    // Esc: stop sending and end the repeat loop.
    void Escape();
    // Several messages handed over as one text, in this order with a blank between them, so that
    // none waiting behind a text being sent takes the place of another; prepared as for Request.
    // An empty message is left out; message 10 starts the repeat loop as its key does. Only for a
    // QSO on CW: the phone modes are not keyed.
    void SendMessages(const QList<int> &messages, const TQso &prepared);

signals:
    // What the window shows as the text being sent.
    void TextShown(const QString &text);
    // The keyer's own speed knob was turned: the speed the window shows.
    void SpeedReported(int wpm);

private:
    QString GetCwCommand(const QString &text) const;
    void HandOver(const QString &text, bool start);
    void StopSending();
    void RepeatStep();

    std::array<QString, Count> m_messages;
    int m_speed = DefaultSpeed;
    TCutNumbers m_cut;
    QString m_myCall;
    TQso m_prepared;
    TKeyer *m_keyer = nullptr;
    bool m_repeat = false;
    QTimer m_repeatTimer;
};
