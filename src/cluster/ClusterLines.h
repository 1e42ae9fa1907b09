#pragma once

// What a DX cluster sends, as text: telnet's negotiation taken out, the byte stream cut into
// lines, spot lines told from prompts and read for their frequency and call.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One spot: the frequency in units of 100 Hz (14025.0 kHz is 140250; 0 when the text was no
// number) and the spotted call.
struct TSpot
{
    int freq = 0;
    QString call;

    bool operator==(const TSpot &) const = default;
};

// Joins the reads of a telnet connection into lines. Telnet commands (IAC sequences) are left
// out; a line ends at a carriage return or a line feed (CR LF counts once); a line whose end has
// not come yet is kept for the next read. A cluster's prompt ("login: ") has no end of line:
// Pending() shows it.
class TTelnetLines
{
public:
    // A line that never ends is cut here, so that a stream without line ends cannot grow memory.
    static constexpr int MaxLine = 4096;

    // The complete lines of this read, in order.
    QList<QString> Take(const QByteArray &bytes);
    // The unfinished line so far.
    QString Pending() const { return QString::fromLatin1(m_line); }
    // Forgets the unfinished line (a prompt that was answered).
    void DropPending() { m_line.clear(); }
    void Reset();

private:
    enum class Telnet { Text, Command, Option, Sub, SubCommand };
    Telnet m_telnet = Telnet::Text;
    bool m_afterCr = false;
    QByteArray m_line;
};

// A spot line: its upper-case form holds "DX DE", or its first word is a decimal number (a
// skimmer's line).
bool IsSpotLine(const QString &line);
// Frequency and call of a spot line: the text after the first ":", the frequency in kHz read as
// units of 100 Hz, the call after it. Nothing for a line without a number and a call there.
std::optional<TSpot> ParseSpotLine(const QString &line);
// Whether a line (or an unfinished line) asks for the station's call: "login", "please enter
// your call", "your callsign:", in any letter case.
bool AsksForCall(const QString &line);
