#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// "update.xml", the update server's list of its current files:
//
//   <anything>                                              the root's name is not examined
//     <message version="7" text="..."/>                     a notice for the operator
//     <update>
//       <file name="cq.xml" version="2025.2"/>              a contest-definition file
//       <file name="kordvex" version="0.2.0.0" sha256="64 hex digits"/>   a program file
//     </update>
//   </anything>
//
// The children of the root are read in order; the elements under "update" may have any name.
// Every file name is also the file's path below the server's root.

struct TUpdateNotice
{
    QString version;
    QString text;
};

struct TUpdateFile
{
    QString name;      // a plain file name (IsPlainFileName)
    QString version;   // compared as text (IsNewerVersion)
    QByteArray sha256; // the 32 bytes the list gives; empty when it gives none or a malformed one
};

struct TUpdateList
{
    QList<TUpdateNotice> notices;
    QList<TUpdateFile> files;
    QStringList refused; // a text for each file element that was left out, and why
};

// A list is a few kilobytes; anything much larger is not one.
constexpr qint64 MaxUpdateListBytes = 1024 * 1024;

// Reads the list. False, with the reason in problem, when the data is not XML or too large; list
// is left empty then.
bool ReadUpdateList(const QByteArray &data, TUpdateList &list, QString &problem);

// A name that can only mean a file directly in its folder: no path separator of any platform, no
// "..", no drive, no control or reserved character, no trailing dot or blank, not too long.
bool IsPlainFileName(const QString &name);

// Versions are compared as texts, character by character: "1.9" is newer than "1.10".
bool IsNewerVersion(const QString &stored, const QString &offered);

// Contest-definition files go to the data folder; every other file is a program file.
bool IsContestFileName(const QString &name);

// The name a replaced file is kept under: its last extension replaced by ".old" ("cq.xml" ->
// "cq.old", "a.contest.xml" -> "a.contest.old", "kordvex" -> "kordvex.old").
QString OldFileName(const QString &name);
