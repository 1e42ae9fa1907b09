/*
 * Turns the operator's function-key messages into text for the keyer. The messages live in
 * m_messages and are loaded from and saved to the configuration store. Macros in braces are
 * expanded from the prepared QSO and the station's call, and HandOver then passes the result on.
 * HandOver starts an idle keyer with the text, or queues it behind the current character while the
 * keyer is sending. F10 runs a CQ loop: m_repeat and the keyer's repeat flag are set, the keyer's
 * RepeatRequested starts m_repeatTimer, and RepeatStep sends F10 again when the timer fires, until
 * StopSending, Escape, request 0 or the paddle ends the loop.
 */
#include "CwMessages.h"

#include "ConfigStore.h"
#include "Errors.h"
#include "Keyer.h"
#include "QtSerialPort.h"
#include "Trace.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

QString MessageKey(int i)
{
    // Configuration key of message i: 1 gives "CwMSGbuttonF1".
    return QStringLiteral("CwMSGbuttonF%1").arg(i);
}

// Keys of the three cut-number flags, in the order oneToA, nineToN, zeroToT, shared by
// LoadSettings and SaveSettings.
const char *const CutKeys[] = {"Cw1ABox", "Cw9NBox", "Cw0TBox"};

// A stored truth value: "-1" and other numbers but 0 are true, as are "true" and "false" in any
// case.
bool ReadTruth(const QString &name, const QString &value)
{
    // A number counts as true when it is not zero ("-1" is true, "0" false). Otherwise only "true"
    // and "false" are accepted, in any case and with surrounding blanks; anything else throws
    // TConversionError naming the key.
    bool isNumber = false;
    const int number = value.trimmed().toInt(&isNumber);
    if (isNumber)
        return number != 0;
    if (value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw TConversionError(
        QStringLiteral("\"%1\" is not a valid boolean value (%2)").arg(value, name));
}

// A value put into a message: its braces would start macros of their own.
QString WithoutBraces(QString value)
{
    // Braces are removed wherever they stand in the value: "{X}" becomes "X".
    return value.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

} // namespace

std::unique_ptr<TSerialPort> OpenCwPort(const QString &name, QString &problem)
{
    problem.clear();
    // An empty name or "..." means no CW port: the result is null with problem left empty, unlike
    // the failures below.
    if (name.trimmed().isEmpty() || name == QLatin1String("..."))
        return nullptr;
    // The port is always opened at 9600 baud.
    auto port = std::make_unique<TQtSerialPort>();
    if (!port->Open(name, 9600)) {
        problem = QCoreApplication::translate("TCwMessages", "Не открывается порт CW ") + name;
        qCWarning(lcKeyer).noquote() << "port" << name << "not opened:" << port->ErrorText();
        return nullptr;
    }
    // A port that cannot switch its lines (a pseudo-terminal has none) cannot key: better said now
    // than at the first message.
    if (!port->SetDtr(false) || !port->SetRts(false)) {
        // Reached when DTR or RTS cannot be set to off; RTS is not tried once DTR has failed.
        problem = QCoreApplication::translate("TCwMessages", "Не открывается порт CW ") + name +
                  QStringLiteral(": ") + port->ErrorText();
        qCWarning(lcKeyer).noquote()
            << "port" << name << "cannot switch its lines:" << port->ErrorText();
        return nullptr;
    }
    qCInfo(lcKeyer).noquote() << "port" << name << "opened";
    return port;
}

TCwMessages::TCwMessages(QObject *parent)
    : QObject(parent)
    , m_repeatTimer(this)
{
    m_repeatTimer.setObjectName(QStringLiteral("Timer"));
    m_repeatTimer.setInterval(RepeatMs);
    // Each timeout sends F10 once more. The timer is started by the keyer's RepeatRequested, not
    // here.
    connect(&m_repeatTimer, &QTimer::timeout, this, &TCwMessages::RepeatStep);
    // What a new station starts with, until the operator writes its own: CQ, the exchange, TU,
    // the station's call, the worked call, a question, again; F10 calls CQ over and over.
    const char *const defaults[Count] = {"CQ {MYCALL} TEST",
                                         "{CALL} {MYNR}",
                                         "TU {MYCALL} TEST",
                                         "{MYCALL}",
                                         "{CALL}",
                                         "?",
                                         "AGN?",
                                         "NR?",
                                         "{MYNR} {MYNR}",
                                         "CQ {MYCALL} {MYCALL} TEST"};
    // Entries the initializer leaves out are null pointers and become empty messages.
    for (int i = 0; i < Count; ++i)
        m_messages[size_t(i)] = defaults[i] ? QString::fromLatin1(defaults[i]) : QString();
}

QString TCwMessages::Label(int i)
{
    // Entries 13 to 16 get the captions of the special keys; every other i is a function key, so 3
    // gives "F3:".
    switch (i) {
    case 13:
        return QStringLiteral("INS:");
    case 14:
        return QStringLiteral("{[:");
    case 15:
        return QStringLiteral("}]:");
    case 16:
        return QStringLiteral(">:");
    default:
        return QStringLiteral("F%1:").arg(i);
    }
}

QString TCwMessages::MessageOfCaption(const QString &caption)
{
    // Returns the upper-cased text after the first colon, or the whole text when there is no
    // colon: "ins:tu" gives "TU".
    const QString upper = caption.toUpper();
    const qsizetype colon = upper.indexOf(QLatin1Char(':'));
    return colon < 0 ? upper : upper.mid(colon + 1);
}

void TCwMessages::LoadSettings(const TConfigStore &config)
{
    // Tells whether the key is stored, so absent keys leave the current values as they are.
    auto present = [&](const QString &name, QString &value) {
        const std::optional<QString> stored = config.ConfigGet(name);
        value = stored.value_or(QString());
        return stored.has_value();
    };
    QString value;
    if (present(QStringLiteral("CwSpeedWPM"), value)) {
        bool isNumber = false;
        const int wpm = value.trimmed().toInt(&isNumber);
        // A speed that is not a number throws TConversionError. A number is clamped by SetSpeed
        // and also passed to an attached keyer.
        if (!isNumber)
            throw TConversionError(
                QStringLiteral("\"%1\" is not a valid integer value (CwSpeedWPM)").arg(value));
        SetSpeed(wpm);
    }
    for (int i = 1; i <= Count; ++i)
        if (present(MessageKey(i), value))
            SetMessage(i, value);
    bool *flags[] = {&m_cut.oneToA, &m_cut.nineToN, &m_cut.zeroToT};
    for (int f = 0; f < 3; ++f)
        if (present(QLatin1String(CutKeys[f]), value))
            *flags[f] = ReadTruth(QLatin1String(CutKeys[f]), value);
}

void TCwMessages::SaveSettings(TConfigStore &config) const
{
    config.ConfigSet(QStringLiteral("CwSpeedWPM"), QString::number(m_speed));
    for (int i = 1; i <= Count; ++i)
        config.ConfigSet(MessageKey(i), Message(i));
    // Flags are written as "-1" and "0", which ReadTruth reads back.
    const bool flags[] = {m_cut.oneToA, m_cut.nineToN, m_cut.zeroToT};
    for (int f = 0; f < 3; ++f)
        config.ConfigSet(QLatin1String(CutKeys[f]),
                         flags[f] ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TCwMessages::SetSpeed(int wpm)
{
    // Clamped to the keyer's range, so a stored 200 is kept as MaxWpm.
    m_speed = std::clamp(wpm, TKeyer::MinWpm, TKeyer::MaxWpm);
    if (m_keyer)
        m_keyer->SetSpeed(m_speed);
}

void TCwMessages::SetKeyer(TKeyer *keyer)
{
    // Both kinds of connection of the old keyer are undone, to this object and to the timer, so it
    // no longer drives the display or the loop.
    if (m_keyer) {
        disconnect(m_keyer, nullptr, this, nullptr);
        disconnect(m_keyer, nullptr, &m_repeatTimer, nullptr);
    }
    m_keyer = keyer;
    if (!m_keyer)
        return;
    // The new keyer starts at the speed kept here.
    m_keyer->SetSpeed(m_speed);
    connect(m_keyer, &TKeyer::TextChanged, this, &TCwMessages::TextShown);
    // A repeat request starts the timer, and after RepeatMs its timeout runs RepeatStep.
    connect(m_keyer, &TKeyer::RepeatRequested, &m_repeatTimer, qOverload<>(&QTimer::start));
    // The operator who takes the paddle ends the CQ loop as Esc would.
    connect(m_keyer, &TKeyer::PaddleBreak, this, [this](bool on) {
        if (on) {
            m_repeat = false;
            m_repeatTimer.stop();
            if (m_keyer)
                m_keyer->SetRepeat(false);
        }
    });
    connect(m_keyer, &TKeyer::SpeedReported, this, [this](int wpm) {
        // A speed the keyer reports is clamped, kept and passed on, but not sent back to the
        // keyer.
        m_speed = std::clamp(wpm, TKeyer::MinWpm, TKeyer::MaxWpm);
        emit SpeedReported(m_speed);
    });
}

QString TCwMessages::GetCwCommand(const QString &text) const
{
    // Takes the first "{" and the first "}". The name between them may be MYNR, MYCALL or CALL;
    // any other name expands to nothing, so "{XYZ} 5NN" gives " 5NN".
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype close = text.indexOf(QLatin1Char('}'));
    // A "}" before the first "{" closes nothing: it goes, so that the expansion ends.
    if (close < open)
        return QString(text).remove(close, 1);
    const QString name = text.mid(open + 1, close - open - 1);
    QString value;
    // MYNR goes through ConvertCwMsg with the cut flags; CALL is the prepared QSO's call.
    if (name == QLatin1String("MYNR"))
        value = ConvertCwMsg(m_prepared.TXNR, m_cut);
    else if (name == QLatin1String("MYCALL"))
        value = m_myCall;
    else if (name == QLatin1String("CALL"))
        value = m_prepared.CALS;
    // The value is inserted without braces. Nested text such as "{A{B}}" has the name "A{B", so it
    // expands to "}", and the loop then stops because no "{" is left.
    return QString(text).replace(open, close - open + 1, WithoutBraces(value));
}

QString TCwMessages::ExpandMacros(QString text) const
{
    // Every step takes at least one brace away and inserts none.
    while (text.contains(QLatin1Char('{')) && text.contains(QLatin1Char('}')))
        text = GetCwCommand(text);
    return text;
}

void TCwMessages::HandOver(const QString &text, bool start)
{
    if (!m_keyer)
        return;
    // The text is cut to MaxText here, and again by the keyer.
    const QString cut = text.left(TKeyer::MaxText);
    // A keyer with current text counts as sending. The leading blank separates the new text from
    // the current one, and QueueText replaces anything already waiting.
    if (!m_keyer->CurrentText().isEmpty()) {
        // Sending: after what is being sent, instead of what was waiting there.
        m_keyer->QueueText(QLatin1Char(' ') + cut);
        emit TextShown(m_keyer->CurrentText());
        return;
    }
    m_keyer->SetCurrentText(cut);
    // With start false the text is only set, and it waits for a later Start.
    if (start)
        m_keyer->Start();
    // What was handed over: the keyer may already have sent some of it, and tells so itself.
    emit TextShown(cut);
}

void TCwMessages::SendMessage(int i)
{
    // Numbers outside 1..Count are ignored; F10 also switches the repeat loop on.
    if (!m_keyer || i < 1 || i > Count)
        return;
    if (i == 10) {
        m_repeat = true;
        m_keyer->SetRepeat(true);
    }
    HandOver(ExpandMacros(Message(i)), true);
}

void TCwMessages::SendTest()
{
    // TestText is sent as it stands, without macro expansion.
    HandOver(TestText, true);
}

void TCwMessages::StopSending()
{
    // m_repeat and the timer are reset even when there is no keyer.
    m_repeat = false;
    m_repeatTimer.stop();
    if (!m_keyer)
        return;
    m_keyer->SetRepeat(false);
    // The text is emptied before Stop; Send also empties it once it sees the stop.
    m_keyer->SetCurrentText(QString());
    m_keyer->Stop();
}

void TCwMessages::Escape()
{
    StopSending();
    emit TextShown(QString());
}

void TCwMessages::Request(int n, const TQso &prepared, const QString &entryText)
{
    // The QSO is kept even without a keyer, for the macros of later requests.
    m_prepared = prepared;
    if (!m_keyer)
        return;
    QString text;
    // Request 0 stops and hands over an empty text without a start. Request 10 starts the loop
    // only when it is not running, and otherwise hands over an empty text. Requests 1 to 12 send
    // their messages, 13 to 16 send the entry's text after its colon, and any other number hands
    // over an empty text.
    if (n == 0) {
        StopSending();
    } else if (n == 10) {
        if (!m_repeat) {
            text = Message(10);
            m_repeat = true;
            m_keyer->SetRepeat(true);
        }
    } else if (n >= 1 && n <= 12) {
        text = Message(n);
    } else if (n >= 13 && n <= 16) {
        text = MessageOfCaption(entryText);
    }
    HandOver(ExpandMacros(text), n > 0);
}

void TCwMessages::SendMessages(const QList<int> &messages, const TQso &prepared)
{
    m_prepared = prepared;
    // Only a CW QSO sends anything, but the QSO is kept either way.
    if (!m_keyer || prepared.MODE != CwMode)
        return;
    QStringList texts;
    for (const int i : messages) {
        if (i < 1 || i > Count)
            continue;
        if (i == 10) {
            m_repeat = true;
            m_keyer->SetRepeat(true);
        }
        // Blank expansions are dropped and the rest are joined with single blanks. With the
        // default texts, messages 4 and 5 give the station's call, a blank and the worked call.
        const QString text = ExpandMacros(Message(i)).trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    if (!texts.isEmpty())
        HandOver(texts.join(QLatin1Char(' ')), true);
}

void TCwMessages::RepeatStep()
{
    if (!m_repeat)
        return;
    // The timer is stopped so that it fires once per repeat, and the keyer's next RepeatRequested
    // starts it again. After Escape, m_repeat is false and the loop ends above.
    m_repeatTimer.stop();
    SendMessage(10);
}
