#pragma once

#include "UpdateList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TConfigStore;
struct TFolders;

// The station's side of an update: which files it has and in which versions, where a download
// waits, and how it replaces the installed file.
//
// The installed version of a file is the configuration value name + "_version": the program's
// own file gets it at every start, a contest-definition file whenever its folder is read. A file
// waits as name + ".tmp" in the program folder until it is installed; the file it replaces is
// kept as OldFileName(name) beside it until the next start.

// The key of a file's installed version.
QString VersionKeyOf(const QString &name);

// The program's own file as the update list names it: the running executable's file name
// ("kordvex.exe" on Windows, "kordvex" elsewhere).
QString ProgramFileName();

// The country file (cty_wt.dat): the server may offer a newer one, installed in the data folder.
// Its version is its own version entry ("VER20250930"), which the list gives as the version.
bool IsCountryFileName(const QString &name);

// Where a listed file is installed: contest files and the country file in the data folder, the
// others in the program folder. name must be a plain file name.
QString InstalledPathOf(const TFolders &folders, const QString &name);
// Where its download waits.
QString DownloadPathOf(const TFolders &folders, const QString &name);

// Deletes what an earlier run left: every "*.tmp" of the program folder and every "*.old" of the
// program and data folders.
void CleanUpdateLeftovers(const TFolders &folders);

// Stores the "version" of every contest-definition file of the data folder (root element
// "contest_rules") as its installed version. A store that cannot be written is skipped.
void StoreContestVersions(TConfigStore &config, const QString &dataFolder);

// Stores the version entry of the country file of the data folder as its installed version. No
// file, or one without a version entry, stores nothing (and so is never replaced).
void StoreCountryFileVersion(TConfigStore &config, const QString &dataFolder);

// What one check does with the server's list.
struct TUpdatePlan
{
    QString notices;          // the notices not shown yet, one per line (CR LF); empty when none
    QString noticeVersion;    // to be stored as "message_version" when they are shown
    QList<TUpdateFile> fetch; // newer versions of files the station has, in the list's order
    QStringList leftOut;      // status texts for files that are newer but will not be fetched
};

// Decides from the stored versions. Only files the station has (a stored version and the file in
// its folder) are fetched, and only when the offered version is the greater text; a program file
// only when the list gives its checksum (contest and country files are checked by loading them).
// The station's own settings files are never replaced.
TUpdatePlan PlanUpdate(const TUpdateList &list, const TConfigStore &config,
                       const TFolders &folders);

// Whether a downloaded file is a contest definition the rules can load: empty when it is,
// otherwise what is wrong.
QString CheckContestFile(const QString &path);

// Whether a downloaded country file loads whole into fresh tables and carries the version entry
// the list offered it with: empty when it does, otherwise what is wrong.
QString CheckCountryFile(const QString &path, const QString &version);

// The SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray FileSha256(const QString &path);

// Replaces the installed file by its download, when the download still has the checksum it was
// fetched with: the installed file is renamed to its ".old" name, then the download is copied in
// its place with the old file's permissions and the download's time. False when the file could
// not be replaced; the installed file is then as it was.
bool InstallFile(const TFolders &folders, const QString &name, const QByteArray &sha256);
