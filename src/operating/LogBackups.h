#pragma once

#include "Adif.h"
#include "ReportFiles.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

class TLogBook;

// Copies of the log as ADIF files in a folder of their own, written every few minutes while the
// log changes and once more at exit, the last 20 kept: a crash or a log erased by mistake costs
// at most those minutes. A copy that cannot be written is reported and logging goes on.
//
// The copies of the timer are written on a thread of their own from the log as it was when the
// timer fired (the windows do not wait for the disk); the copy at exit is written at once.
class TLogBackups : public QObject
{
    Q_OBJECT

public:
    static constexpr int Keep = 20;
    static constexpr int DefaultMinutes = 10;

    TLogBackups(const TLogBook &book, const QString &folder, const QString &version,
                QObject *parent = nullptr);

    QString Folder() const { return m_folder; }
    // Where a copy goes when the folder cannot take it (its disk full): another disk's folder,
    // such as one in the operator's home. Empty: none.
    void SetFallbackFolder(const QString &folder);
    QString FallbackFolder() const { return m_fallbackFolder; }
    // The call and contest in the files' names ("LOG" and "log" while there are none).
    void SetNames(const QString &call, const QString &contest);
    // The contest and the station call written into every record, as the File menu's export does.
    void SetStation(const TAdifStation &station) { m_station = station; }
    // Every this many minutes; 0 or less: only at exit.
    void Start(int minutes);
    // Writes a copy stamped with this time (UTC) unless the log is empty or as the last copy has
    // it; then removes the oldest copies beyond Keep. A copy that the folder cannot take goes to
    // the fallback folder. False when it could be written nowhere.
    bool BackupNow(const QDateTime &utc = QDateTime::currentDateTimeUtc());
    // The same on the worker thread: BackedUp or Failed tell the end. False when no copy is due
    // (or one is being written).
    bool StartBackup(const QDateTime &utc = QDateTime::currentDateTimeUtc());
    bool Writing() const { return m_worker.Pending() > 0; }
    QDateTime LastBackup() const { return m_last; }

signals:
    void BackedUp(const QString &fileName, const QDateTime &when);
    void Failed(const QString &text);

private:
    // Where a copy of these QSOs went (a file name), or why it went nowhere.
    struct TOutcome
    {
        QString fileName;
        QStringList problems;
    };
    // Where and how a copy is written, taken when it is asked for: the names may change while
    // the worker writes.
    struct TPlaces
    {
        QStringList folders;
        QString call, contest, version;
        TAdifStation station;
    };
    bool Due() const;
    TPlaces Places() const;
    static TOutcome Write(const QList<TQso> &qsos, const QDateTime &utc, const TPlaces &places);
    bool Finish(const TOutcome &outcome, const QDateTime &utc);
    static void RemoveOldCopies(const QString &folder);

    const TLogBook &m_book;
    QString m_folder; // ends with a separator
    QString m_fallbackFolder;
    QString m_version;
    QString m_call = QStringLiteral("LOG");
    QString m_contest = QStringLiteral("log");
    QTimer m_timer;
    bool m_changed = true; // the log as loaded has no copy of this run yet
    QDateTime m_last;
    TAdifStation m_station;
    TReportWorker m_worker;
};

// When the newest copy in the folder was written; invalid when there is none.
QDateTime NewestBackup(const QString &folder);

// "Копия журнала: hh:mm UTC" or why the last copy failed.
QString BackupStatusText(const QDateTime &when);
