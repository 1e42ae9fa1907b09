#pragma once

#include "CallHistory.h"
#include "CallLookup.h"
#include "ConfigStore.h"
#include "Database.h"
#include "Folders.h"
#include "IniStore.h"
#include "LogBook.h"
#include "LogStore.h"
#include "NetProtocol.h"
#include "OperatorRegister.h"
#include "QsoClock.h"
#include "ReportContext.h"
#include "RulesHolder.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <memory>
#include <optional>

class TBoardForm;
class TCatControl;
class TInfoBoard;
class TNetwork;
class TSqlFollow;
class TTeamLink;
class TClusterForm;
class TLogBackups;
class TLogWriter;
class TUpdateForm;
class TCallPartial;
class TScpForm;
class TScoreFeed;
class TCwGenForm;
class TLogQsoForm;
class TMainForm;
class TNeededForm;
class TNewQsoForm;
class TPrompts;

// Everything one running logger owns, created in start-up order and released in reverse:
// windows first, then the database.
class TStation
{
    Q_DECLARE_TR_FUNCTIONS(TStation)

public:
    TStation(const TFolders &folders, TPrompts &prompts);
    ~TStation();

    // The INI file of the program folder: window places and the machine's own choices.
    static QString IniFileName(const TFolders &folders)
    {
        return folders.programFolder + QStringLiteral("kordvex.ini");
    }

    // Where the team server listens, and on which port; before Start(). Tests keep to 127.0.0.1.
    void SetListenAddress(const QHostAddress &address) { m_listenAddress = address; }
    void SetNetworkPort(quint16 port) { m_networkPort = port; }

    // Opens the database and creates the windows. False when the database could not be opened;
    // the main window still comes up then, without the log.
    bool Start();

    TMainForm &MainForm() const { return *m_mainForm; }
    // The QSO entry window; null when the database could not be opened.
    TNewQsoForm *NewQsoForm() const { return m_newQsoForm.get(); }
    TLogQsoForm *LogForm() const { return m_logForm.get(); }
    TBoardForm *BoardForm() const { return m_boardForm.get(); }
    TClusterForm *ClusterForm() const { return m_clusterForm.get(); }
    TLogBackups *Backups() const { return m_backups.get(); }
    // The score for the scoreboards and the station's score page; null without a log.
    TScoreFeed *ScoreFeed() const { return m_scoreFeed.get(); }
    TUpdateForm *UpdateForm() const { return m_updateForm.get(); }
    TScpForm *ScpForm() const { return m_scpForm.get(); }
    TNeededForm *NeededForm() const { return m_neededForm.get(); }
    const TCallHistory &CallHistory() const { return m_callHistory; }
    // Reads the contest's call history file (the setting CallHistoryFile_ and the contest's id)
    // with the exchange column of the setting CallHistoryColumn_ (and the id), else the contest
    // file's. What the operator is told of it; empty when the contest has no file.
    QString LoadCallHistory();
    // The operator picks the contest's call history file in the data folder and the column that
    // fills the exchange box.
    void ChooseCallHistory();
    // The update server for this run instead of the setting UpdateUrl; empty: no check.
    void SetUpdateServer(const QString &url) { m_updateServer = url; }
    // The one update check of this run, with its window low on the screen; the program ends
    // when an update was installed and the operator agreed to restart.
    void StartUpdateCheck();
    TCwGenForm *CwGenForm() const { return m_cwGenForm.get(); }
    TCatControl *Cat() const { return m_cat.get(); }
    // The link to the team that the network setting names: the TCP team or the group's table
    // on a SQL server; null when the database could not be opened.
    TTeamLink *TeamLink() const { return m_teamLink.get(); }
    // The team link as the TCP team's, or null.
    TNetwork *Network() const;
    // Whether the log is kept with the group's table on the SQL server.
    bool SqlServerFlag() const;
    // The team link as the SQL server's, or null.
    TSqlFollow *SqlFollow() const;
    TConfigStore &Config() { return m_config; }
    TDatabase &Database() { return m_database; }
    TLogStore &Log() { return m_log; }
    TLogBook &Book() { return m_book; }
    TIniStore &Ini() { return m_ini; }
    TOperatorRegister &Operators() { return m_operators; }
    TCallLookup &Lookup() { return m_lookup; }
    TRulesHolder &Rules() { return m_rules; }
    TQsoClock &Clock() { return m_clock; }
    const TFolders &Folders() const { return m_folders; }
    TReportContext ReportContext() const;
    bool DatabaseOpen() const { return m_databaseOpen; }

private:
    void CreateEntryWindow();
    void CreateCwWindow();
    void CreateClusterWindow();
    void CreateScpWindow();
    void CreateNeededWindow();
    void StartBackups(TBoardForm &board);
    // The posts to the scoreboards and the score page, as the settings say; their state on the
    // board.
    void StartScoreFeed(TBoardForm &board);
    // Opens the transceiver link named in the settings; the entry window follows it.
    void StartCat();
    // A copy of the log as ADIF beside the program, before it is erased for another; its name.
    // Throws TKordvexError when it cannot be written.
    QString BackupLogBeside();
    // The team link for the network mode: the TCP team's, or the SQL server's (not connected
    // yet: it shows the group's log is not followed until ConnectSqlServerLog and its Start).
    std::unique_ptr<TTeamLink> MakeTeamLink(int mode);
    // Network mode 3 at start: connects to the group's database and reads its log; false (the
    // operator told why) when it could not.
    bool ConnectSqlServerLog(TSqlFollow &follow);
    // The settings of the TCP team: this station's name and the team key.
    void ConfigureNetwork(TNetwork &network);
    // The setup dialog changed the network settings: a link of the other kind when the mode
    // needs it, then the entry window starts it anew.
    void NetworkUpdate();
    // Brings back the program's windows that were minimised: a desktop without a panel has no
    // other way to reach them.
    void RestoreMinimisedWindows();
    void PlaceWindowsFirstTime();

    TFolders m_folders;
    TPrompts &m_prompts;
    TQsoClock m_clock;
    TIniStore m_ini;
    TDatabase m_database;
    TConfigStore m_config;
    TLogStore m_log;
    TOperatorRegister m_operators;
    TCallLookup m_lookup;
    TRulesHolder m_rules;
    TLogBook m_book;
    // The score figures of the log, for the board window, the score feed and the reports alike;
    // released after all of them.
    std::unique_ptr<TInfoBoard> m_infoBoard;
    // Writes the log on its own thread once the database is open; drained at exit.
    std::unique_ptr<TLogWriter> m_writer;
    bool m_databaseOpen = false;
    QHostAddress m_listenAddress{QHostAddress::Any};
    quint16 m_networkPort = NetworkPort;
    // The transceiver link, on its own thread; released after the windows that show it.
    std::unique_ptr<TCatControl> m_cat;
    // The team link (the network or the group's log on a SQL server); released after the
    // windows, before the log.
    std::unique_ptr<TTeamLink> m_teamLink;
    std::unique_ptr<TLogBackups> m_backups;
    std::unique_ptr<TScoreFeed> m_scoreFeed;
    std::unique_ptr<TUpdateForm> m_updateForm;
    std::unique_ptr<TCallPartial> m_callPartial;
    std::unique_ptr<TScpForm> m_scpForm;
    std::optional<QString> m_updateServer;
    TCallHistory m_callHistory;
    // The windows, declared last: released before the database.
    std::unique_ptr<TNewQsoForm> m_newQsoForm;
    std::unique_ptr<TCwGenForm> m_cwGenForm;
    std::unique_ptr<TLogQsoForm> m_logForm;
    std::unique_ptr<TBoardForm> m_boardForm;
    std::unique_ptr<TClusterForm> m_clusterForm;
    std::unique_ptr<TNeededForm> m_neededForm;
    std::unique_ptr<TMainForm> m_mainForm;
};
