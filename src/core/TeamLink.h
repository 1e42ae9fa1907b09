#pragma once

#include <QObject>
#include <QString>

class TPrompts;

// The colour of the team indicator of the entry window.
enum class TNetColour { Default, Yellow, Green, Red };

// This station's link to its team, whichever way the team shares its log: a TCP team (a server
// and its clients) or the group's table on a SQL server. The station makes the one its network
// setting names; the windows know only this: they start it, show its indicator, its checksum box
// and its status texts, and ask the operator what it needs decided. The QSOs themselves travel
// through the log book both ways, never through here.
class TTeamLink : public QObject
{
    Q_OBJECT

public:
    // The network setting (NetworkMode).
    enum Mode { ModeNone = 0, ModeServer = 1, ModeClient = 2, ModeSqlServer = 3 };
    enum class Kind { Tcp, SqlServer };
    // The kind of link a network setting needs: every mode but the SQL server's is the TCP
    // team's (none included: a TCP link that is not started).
    static Kind KindOf(int mode) { return mode == ModeSqlServer ? Kind::SqlServer : Kind::Tcp; }

    using QObject::QObject;

    virtual Kind LinkKind() const = 0;
    // (Re)starts the link for the network mode and the server's address.
    virtual void StartNetwork(int mode, const QString &serverAddress) = 0;
    // Whether the team is reached now.
    virtual bool Connected() const = 0;
    // The first checksum error after the entry window was shown is only noted.
    virtual void SetIgnoreNextCrcError(bool on) = 0;
    // After CrcError: asks the operator which log is the team's and brings the logs together.
    virtual void SyncDialog(TPrompts &prompts) = 0;
    // After EraseOffered: asks the operator whether to take the peer's log, and takes it.
    virtual void DecideErase(TPrompts &prompts) = 0;

    // What the indicator shows now (the last IndicatorChanged).
    QString IndicatorText() const { return m_indicatorText; }
    TNetColour IndicatorColour() const { return m_indicatorColour; }
    bool IndicatorShown() const { return m_indicatorShown; }

signals:
    // A text for the entry window's status line: what happened, or what failed.
    void Status(const QString &text);
    // The network indicator: its text, colour, and whether it is shown.
    void IndicatorChanged(const QString &text, TNetColour colour, bool shown);
    // The checksum box compared between the stations of a TCP team.
    void ChecksumBoxShown(bool shown);
    // The logs differ and a resynchronisation is needed: the entry window asks the operator
    // (SyncDialog).
    void CrcError();
    // A peer offers its log to replace this station's: the entry window asks the operator
    // (DecideErase).
    void EraseOffered(const QString &peerAddress);

protected:
    void ShowIndicatorState(const QString &text, TNetColour colour, bool shown)
    {
        m_indicatorText = text;
        m_indicatorColour = colour;
        m_indicatorShown = shown;
        emit IndicatorChanged(text, colour, shown);
    }

private:
    QString m_indicatorText;
    TNetColour m_indicatorColour = TNetColour::Default;
    bool m_indicatorShown = false;
};
