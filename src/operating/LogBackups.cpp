#include "LogBackups.h"

#include "Adif.h"
#include "Errors.h"
#include "LogBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

TLogBackups::TLogBackups(const TLogBook &book, const QString &folder, const QString &version,
                         QObject *parent)
    : QObject(parent)
    , m_book(book)
    , m_folder(QDir::cleanPath(folder) + QLatin1Char('/'))
    , m_version(version)
{
    connect(&book, &TLogBook::LogChanged, this, [this] { m_changed = true; });
    connect(&m_timer, &QTimer::timeout, this, [this] { BackupNow(); });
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
    if (minutes > 0)
        m_timer.start(minutes * 60 * 1000);
}

bool TLogBackups::BackupNow(const QDateTime &utc)
{
    if (!m_changed || m_book.Count() == 0)
        return true;
    QStringList problems;
    for (const QString &folder : {m_folder, m_fallbackFolder}) {
        if (folder.isEmpty())
            continue;
        const QString name = LogBackupFileName(folder, m_call, m_contest, utc);
        // The export writes beside its place and renames when whole: a copy is complete or not
        // there.
        try {
            if (!QDir().mkpath(folder))
                throw TKordvexError(QStringLiteral("Cannot create the folder ") + folder);
            ExportAdif(m_book.Store(), name, m_version, m_station);
        } catch (const TKordvexError &error) {
            // A full disk or a folder that cannot be written: the next place is tried.
            problems << error.Text();
            continue;
        }
        m_changed = false;
        m_last = utc;
        RemoveOldCopies(folder);
        emit BackedUp(name, utc);
        return true;
    }
    emit Failed(QStringLiteral("Копия журнала не записана: ") +
                problems.join(QStringLiteral("; ")));
    return false;
}

void TLogBackups::RemoveOldCopies(const QString &folder)
{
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
    for (qsizetype i = Keep; i < copies.size(); ++i)
        QFile::remove(copies[i].filePath());
}

QDateTime NewestBackup(const QString &folder)
{
    const QFileInfoList copies =
        QDir(folder).entryInfoList({QStringLiteral("*.adi")}, QDir::Files, QDir::Time);
    return copies.isEmpty() ? QDateTime() : copies.first().lastModified();
}

QString BackupStatusText(const QDateTime &when)
{
    return QStringLiteral("Копия журнала: ") + when.toUTC().toString(QStringLiteral("HH:mm")) +
           QStringLiteral(" UTC");
}
