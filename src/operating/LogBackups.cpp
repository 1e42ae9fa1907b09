/*
 * Writes ADIF copies of the log book's QSOs. The timer calls StartBackup, which hands a snapshot
 * of the log to m_worker, while BackupNow writes at once after waiting for the worker. Both go
 * through Write, which tries the main folder and then the fallback, and then Finish, which records
 * the time and emits BackedUp, or marks the copy still owed and emits Failed. m_changed, set by
 * every LogChanged, is what makes a copy due.
 */
#include "LogBackups.h"

#include "Adif.h"
#include "Errors.h"
#include "LogBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

TLogBackups::TLogBackups(const TLogBook &book, const QString &folder, const QString &version,
                         QObject *parent)
    : QObject(parent)
    , m_book(book)
    , m_folder(QDir::cleanPath(folder) + QLatin1Char('/'))
    , m_version(version)
{
    // Any change, whatever its kind, makes the next copy due.
    connect(&book, &TLogBook::LogChanged, this, [this] { m_changed = true; });
    // StartBackup runs with its default time, the current UTC.
    connect(&m_timer, &QTimer::timeout, this, [this] { StartBackup(); });
}

void TLogBackups::SetNames(const QString &call, const QString &contest)
{
    m_call = call.isEmpty() ? QStringLiteral("LOG") : call;
    m_contest = contest.isEmpty() ? QStringLiteral("log") : contest;
}

void TLogBackups::SetFallbackFolder(const QString &folder)
{
    m_fallbackFolder = folder.isEmpty() ? QString() : QDir::cleanPath(folder) + QLatin1Char('/');
}

void TLogBackups::Start(int minutes)
{
    m_timer.stop();
    // 10 minutes gives an interval of 600000 ms; 0 or less leaves the timer stopped.
    if (minutes > 0)
        m_timer.start(minutes * 60 * 1000);
}

bool TLogBackups::Due() const
{
    return m_changed && m_book.Count() > 0;
}

bool TLogBackups::BackupNow(const QDateTime &utc)
{
    // A copy under way ends first: two writers would share the folder's clean-up.
    m_worker.WaitIdle();
    // Returns true when no copy is due: nothing was owed, so nothing failed.
    if (!Due())
        return true;
    m_changed = false;
    return Finish(Write(m_book.Qsos(), utc, Places()), utc);
}

bool TLogBackups::StartBackup(const QDateTime &utc)
{
    // Only one copy at a time: a timer tick while the worker writes is skipped, and m_changed
    // stays set for the next tick.
    if (!Due() || Writing())
        return false;
    // A change from now on is owed the next copy; this one has the log as it is now.
    m_changed = false;
    // Shared by the two lambdas: the first fills it where the writing runs, and the second hands
    // it to Finish.
    auto outcome = std::make_shared<TOutcome>();
    m_worker.Run(
        m_book.Qsos(),
        [outcome, utc, places = Places()](const QList<TQso> &qsos) {
            *outcome = Write(qsos, utc, places);
        },
        [this, outcome, utc](const QString &) { Finish(*outcome, utc); });
    return true;
}

TLogBackups::TPlaces TLogBackups::Places() const
{
    TPlaces places{{m_folder}, m_call, m_contest, m_version, m_station};
    if (!m_fallbackFolder.isEmpty())
        places.folders << m_fallbackFolder;
    return places;
}

TLogBackups::TOutcome TLogBackups::Write(const QList<TQso> &qsos, const QDateTime &utc,
                                         const TPlaces &places)
{
    TOutcome outcome;
    // Folders are tried in order; the first that takes the copy ends the loop, and the outcome
    // counts as written even when an earlier folder left problems in it.
    for (const QString &folder : places.folders) {
        const QString name = LogBackupFileName(folder, places.call, places.contest, utc);
        // The export writes beside its place and renames when whole: a copy is complete or not
        // there.
        try {
            if (!QDir().mkpath(folder))
                throw TKordvexError(QStringLiteral("Cannot create the folder ") + folder);
            ExportAdif(qsos, name, places.version, places.station);
        } catch (const TKordvexError &error) {
            // A full disk or a folder that cannot be written: the next place is tried.
            outcome.problems << error.Text();
            continue;
        }
        // Only the folder that took the copy is cleaned up.
        RemoveOldCopies(folder);
        outcome.fileName = name;
        return outcome;
    }
    return outcome;
}

bool TLogBackups::Finish(const TOutcome &outcome, const QDateTime &utc)
{
    if (!outcome.fileName.isEmpty()) {
        m_last = utc;
        emit BackedUp(outcome.fileName, utc);
        return true;
    }
    m_changed = true; // still owed
    emit Failed(QCoreApplication::translate("TLogBackups", "Копия журнала не записана: ") +
                outcome.problems.join(QStringLiteral("; ")));
    return false;
}

void TLogBackups::RemoveOldCopies(const QString &folder)
{
    // Every .adi file in the folder counts, not only the ones this station wrote.
    QFileInfoList copies =
        QDir(folder).entryInfoList({QStringLiteral("*.adi")}, QDir::Files, QDir::NoSort);
    if (copies.size() <= Keep)
        return;
    // Newest first by the time written, the name breaking ties.
    std::sort(copies.begin(), copies.end(), [](const QFileInfo &a, const QFileInfo &b) {
        if (a.lastModified() != b.lastModified())
            return a.lastModified() > b.lastModified();
        return a.fileName() > b.fileName();
    });
    // With 23 copies, the 3 after the first 20 in newest-first order are removed.
    for (qsizetype i = Keep; i < copies.size(); ++i)
        QFile::remove(copies[i].filePath());
}

QDateTime NewestBackup(const QString &folder)
{
    // QDir::Time sorts the newest file first.
    const QFileInfoList copies =
        QDir(folder).entryInfoList({QStringLiteral("*.adi")}, QDir::Files, QDir::Time);
    return copies.isEmpty() ? QDateTime() : copies.first().lastModified();
}

QString BackupStatusText(const QDateTime &when)
{
    // Shown in UTC whatever the time's own zone.
    return QCoreApplication::translate("TLogBackups", "Копия журнала: ") +
           when.toUTC().toString(QStringLiteral("HH:mm")) + QStringLiteral(" UTC");
}
