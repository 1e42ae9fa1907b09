#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

class TConfigStore;
class TDatabase;
class TLogStore;
class TPrompts;
class TRulesHolder;

// What the contest selection dialog works on.
struct TContestSelectionServices
{
    TDatabase *database = nullptr;
    TConfigStore *config = nullptr;
    TLogStore *log = nullptr;
    TRulesHolder *rules = nullptr;
    QString programFolder; // where the backup of the old log goes; ends with a separator
    QString dataFolder;    // where the contest files are; ends with a separator
    QString version;       // the program version, written into the backup's header
    std::function<QDateTime()> localNow; // the local clock; empty: the system clock
    // Clears the log, running the given writes in the same transaction (the log book's Erase).
    std::function<void(const std::function<void()> &alongWith)> eraseLog;
    // Whether the program must start again for a change of the station call (a log on a SQL
    // server is chosen by the call at start); empty: the restart is always asked for.
    std::function<bool(const QString &oldCall, const QString &newCall)> restartNeeded;
};

// --- Look-ups in one contest definition file (a path) ---

// The root of a contest file: its group name and version.
struct TContestFileGroup
{
    QString group;   // empty when the root is not contest_rules or the file does not read
    QString version; // the root's version attribute; empty when none
    QString problem; // why the file could not be read; empty when it was read
};
TContestFileGroup ReadFileGroup(const QString &path);

// The titles of the contest entries, in document order (the first attribute named exactly
// "title" of each entry; entries without one add nothing). problem tells why the file did not
// read.
QStringList ListContestTitles(const QString &path, QString *problem = nullptr);

// The ID and regulations' address of the first entry whose title (attribute names compared
// without regard to case) equals title exactly; both empty when none.
struct TContestInfo
{
    QString id;
    QString url;
};
TContestInfo GetContestInfo(const QString &path, const QString &title);

// One line of the group list: a contest file of the data folder and its group name.
struct TContestGroupLine
{
    QString fileName; // plain name inside the data folder
    QString group;    // empty for a file that is not a contest definition file
};

// What the parameters page shows for the chosen contest.
struct TContestParams
{
    QString fileName;
    QString id;
    QString url;    // the regulations; empty when none
    QString txText; // caption of the constant's field; empty when the contest needs none
    bool mixedMode = false;
};

// What the operator entered in the dialog.
struct TContestChoice
{
    QString group; // the chosen line of the group list
    QString title; // the chosen contest title; empty when none is chosen
    QString call;
    int writeLog = 0; // 0 operating in the contest, 1 typing in a finished log
    QDate firstQsoDate;
    QTime firstQsoTime;
    std::optional<QString> constant; // set when the constant's field is shown
    std::optional<QString> workMode; // "CW" or "SSB" when the mode choice is shown
};

// The logic of the contest selection dialog (TSelContForm), without a window: it lists the
// contest groups and contests, and on confirmation saves the old log, stores the choice, clears
// the log and loads the new rules. It talks to the operator only through TPrompts, and tells the
// rest of the program through the log book that clears the log and the rules holder
// (RulesReplaced).
class TContestSelection
{
public:
    enum class Outcome {
        Chosen,    // the new contest is in place
        Refused,   // an entry is missing or wrong; nothing changed
        Cancelled, // the operator cancelled the question; nothing changed
        Failed,    // the backup or a database write failed; the log is kept
    };

    TContestSelection(TContestSelectionServices services, TPrompts &prompts);

    // The *.xml files of the data folder, by name, with their group names.
    // Records each file's version under "<file name in lower case>_version". Files that could
    // not be read are listed with an empty group; the returned texts tell why.
    QStringList ReadGroups();
    const QList<TContestGroupLine> &Groups() const { return m_groups; }
    QStringList GroupNames() const;

    // The first file of the group list whose group name equals group exactly; empty when none.
    QString FindFileByGroup(const QString &group);

    // The titles of a group's contests; nothing when the group is empty or has no file.
    std::optional<QStringList> TitlesOfGroup(const QString &group);

    // The file, ID, address, constant caption and mixed mode of a chosen contest; nothing when
    // the group has no file.
    std::optional<TContestParams> Params(const QString &group, const QString &title);

    // The backup file of the old log: program folder + old call ("/" as "_") + "_" + old contest
    // ID + "_" + yyyymmdd-hhnnss + ".adi", with characters a file name cannot hold as "_".
    QString BackupFileName(const QString &oldCall, const QString &oldContest,
                           const QDateTime &when) const;

    // Confirmation (btOKClick): checks the entries; when the log holds QSOs asks whether it may be
    // saved to the backup file and cleared (Cancel changes nothing), writes the backup (a failed
    // backup changes nothing either), stores the settings and clears the log in one transaction,
    // loads the new rules and asks for a restart.
    Outcome Confirm(const TContestChoice &choice);

    // The texts the operator is shown.
    static QString NoContestText();
    static QString BackupQuestion();
    static QString RestartText();

private:
    QString Path(const QString &fileName) const { return m_services.dataFolder + fileName; }
    void EnsureGroups();
    QString CheckEntries(const TContestChoice &choice, const TContestParams &params,
                         QString &call) const;
    void StoreChoice(const TContestChoice &choice, const TContestParams &params,
                     const QString &call);

    TContestSelectionServices m_services;
    TPrompts &m_prompts;
    QList<TContestGroupLine> m_groups;
    bool m_groupsRead = false;
};
