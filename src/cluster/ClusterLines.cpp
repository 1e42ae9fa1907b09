/*
 * Turns the raw byte stream of a telnet cluster into text lines and reads them. TTelnetLines::Take
 * is a byte-by-byte state machine kept across reads: m_telnet records where it stands in an IAC
 * sequence, m_afterCr whether the last text byte was CR, and m_line the unfinished line. Because
 * of this, a command or a CR LF split between two reads is still handled. IsSpotLine,
 * ParseSpotLine and AsksForCall then work on the single lines that Take produced.
 */
#include "ClusterLines.h"

#include <QRegularExpression>
#include <cmath>

namespace {

constexpr char Iac = char(255);
constexpr char Sb = char(250);
constexpr char Se = char(240);

bool IsOptionCommand(char c)
{
    // WILL, WONT, DO, DONT carry an option byte.
    return c == char(251) || c == char(252) || c == char(253) || c == char(254);
}

} // namespace

void TTelnetLines::Reset()
{
    m_telnet = Telnet::Text;
    m_afterCr = false;
    m_line.clear();
}

QList<QString> TTelnetLines::Take(const QByteArray &bytes)
{
    QList<QString> lines;
    auto endLine = [&] {
        lines << QString::fromLatin1(m_line).trimmed();
        m_line.clear();
    };
    // Each byte is either swallowed as part of a telnet command (continue) or falls out of the
    // switch as text (break).
    for (const char c : bytes) {
        switch (m_telnet) {
        case Telnet::Text:
            if (c == Iac) {
                m_telnet = Telnet::Command;
                continue;
            }
            break;
        case Telnet::Command:
            if (c == Iac) {
                m_telnet = Telnet::Text; // IAC IAC: the byte 255 itself
                break;
            }
            // After IAC, SB starts a subnegotiation that is skipped up to IAC SE. WILL, WONT, DO
            // and DONT skip one more option byte, and any other command is that one byte.
            m_telnet = c == Sb ? Telnet::Sub : IsOptionCommand(c) ? Telnet::Option : Telnet::Text;
            continue;
        case Telnet::Option:
            m_telnet = Telnet::Text;
            continue;
        case Telnet::Sub:
            if (c == Iac)
                m_telnet = Telnet::SubCommand;
            continue;
        case Telnet::SubCommand:
            // Inside a subnegotiation, IAC followed by anything but SE goes back to skipping.
            m_telnet = c == Se ? Telnet::Text : Telnet::Sub;
            continue;
        }
        // An LF right after a CR ends no second line, so "A\r\nB\n" gives "A" and "B". "\n\n"
        // gives an empty line, which Read skips.
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            endLine();
            continue;
        }
        // Telnet pads a bare CR as CR NUL, so NUL bytes never reach the line.
        if (c == '\0')
            continue;
        m_line.append(c);
        // At 4096 bytes the line is emitted as it stands, and the following bytes start a new one.
        if (m_line.size() >= MaxLine)
            endLine();
    }
    return lines;
}

bool IsSpotLine(const QString &line)
{
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d*)?$"));
    // The first word is the text before the first space, so a skimmer's "14025.0 ..." counts as a
    // spot line.
    return line.toUpper().contains(QLatin1String("DX DE")) ||
           number.match(line.section(QLatin1Char(' '), 0, 0)).hasMatch();
}

std::optional<TSpot> ParseSpotLine(const QString &line)
{
    // A call: letters, digits and "/", with at least one letter and one digit.
    static const QRegularExpression callPattern(
        QStringLiteral("^(?=.*[A-Z])(?=.*[0-9])[A-Z0-9/]{3,16}$"));
    // A line without a colon (a skimmer's) is read whole.
    QString text = line;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        text = text.mid(colon + 1);
    text = text.trimmed();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return std::nullopt;
    // kHz, with one decimal as clusters write it, or with none or two: in units of 100 Hz.
    static const QRegularExpression khzPattern(QStringLiteral("^\\d{1,7}(\\.\\d{0,3})?$"));
    const QString frequency = text.left(space);
    // The call is the first word after the frequency; trimmed skips the run of spaces between
    // them.
    const QString call = text.mid(space + 1).trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    // What is not a frequency and a call changes nothing.
    if (!khzPattern.match(frequency).hasMatch() || !callPattern.match(call).hasMatch())
        return std::nullopt;
    // "14025.05" gives lround(140250.5) = 140251. "0" and "0.0" give 0 and are rejected below.
    const int freq = int(std::lround(frequency.toDouble() * 10));
    if (freq <= 0)
        return std::nullopt;
    return TSpot{freq, call};
}

bool AsksForCall(const QString &line)
{
    // Compared in lower case, so "Login:" and "LOGIN" both match.
    const QString lower = line.toLower();
    return lower.contains(QLatin1String("login")) ||
           lower.contains(QLatin1String("please enter your call")) ||
           lower.contains(QLatin1String("your callsign:"));
}
