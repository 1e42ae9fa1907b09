#pragma once

#include "Folders.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class TConfigStore;
class TPrompts;
class TUpgradeThread;
struct TUpdateList;

// The update server of a station that has not set `UpdateUrl`.
inline const QString DefaultUpdateUrl = QStringLiteral("https://update.kordvex.example/");

// The server of the setting `UpdateUrl` (DefaultUpdateUrl when absent), as the folder that holds
// update.xml. Empty, and so no check, when the setting is empty, cannot be read, or is no http or
// https address. A server given instead (for this run) takes the setting's place.
QUrl UpdateServerUrl(const TConfigStore &config, const std::optional<QString> &instead = {});

// "KORDVEX ver-<version> [<call>]": how the server sees the station.
QString UpdateUserAgent(const QString &version, const QString &myCall);

struct TUpdateOptions
{
    QString myCall;          // the contest's own call, for the user agent
    int startDelayMs = 2000; // the start-up goes first
    int fileDelayMs = 1000;
    int timeoutMs = 20000; // a server that sends nothing this long ends the check quietly
    qint64 maxFileBytes = 64 * 1024 * 1024; // a larger download is left out
    std::optional<QString> server;          // instead of the setting UpdateUrl; empty: no check
};

// One update check per start: the leftovers of the last run are cleared and the contest files'
// and the country file's versions stored, then the worker thread asks the server for its list. The
// notices not shown yet and the newer versions of the station's own files are taken from it; the
// files are downloaded, and when the worker has finished, the notices are shown and the window
// offers the install.
//
// Lives on the window thread: the configuration and the questions are touched from here only.
class TUpdateCheck : public QObject
{
    Q_OBJECT

public:
    TUpdateCheck(TConfigStore &config, const TFolders &folders, TPrompts &prompts,
                 TUpdateOptions options = {}, QObject *parent = nullptr);
    ~TUpdateCheck() override; // stops the worker

    // Clears the leftovers, stores the contest files' versions and starts the check; returns at
    // once. False when the check is off: nothing more follows then.
    bool Start();

    // The install dialog, once the check has ended: asks whether to install what was fetched,
    // replaces the files and asks for the restart. True when the operator chose to restart.
    bool InstallDialog();

    // The names of the files fetched, in order of arrival.
    const QStringList &FileList() const { return m_fileList; }
    // The percentage of the file under way.
    qint64 Progress() const;
    bool Running() const { return m_running; }

signals:
    void Status(const QString &text);
    void FileFetched(const QString &name);
    // The worker has finished and the notices were shown.
    void Ended();

private:
    void ListRead(const TUpdateList &list);
    void WorkerFinished();
    void ShowNotices();

    TConfigStore &m_config;
    TFolders m_folders;
    TPrompts &m_prompts;
    TUpdateOptions m_options;
    std::unique_ptr<TUpgradeThread> m_worker;
    bool m_running = false;
    QString m_notices;
    QString m_noticeVersion;
    QStringList m_fileList;
    QList<QByteArray> m_fileSha256; // the checksum each fetched file arrived with
};
