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
    const QString name = LogBackupFileName(m_folder, m_call, m_contest, utc);
    // Written beside its place and renamed when whole: a copy is complete or not there.
    const QString part = name + QStringLiteral(".part");
    try {
        if (!QDir().mkpath(m_folder))
            throw TKordvexError(QStringLiteral("Cannot create the folder ") + m_folder);
        QFile::remove(part);
        ExportAdif(m_book.Store(), part, m_version, m_station);
        QFile::remove(name);
        if (!QFile::rename(part, name))
            throw TKordvexError(QStringLiteral("Cannot write ") + name);
    } catch (const TKordvexError &error) {
        QFile::remove(part);
        emit Failed(QStringLiteral("Копия журнала не записана: ") + error.Text());
        return false;
    }
    m_changed = false;
    m_last = utc;
    RemoveOldCopies();
    emit BackedUp(name, utc);
    return true;
}

void TLogBackups::RemoveOldCopies()
{
    QFileInfoList copies =
        QDir(m_folder).entryInfoList({QStringLiteral("*.adi")}, QDir::Files, QDir::NoSort);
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
