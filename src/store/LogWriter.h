#pragma once

#include "Qso.h"

#include <QList>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QSqlDatabase;

// Writes the log to the database file on a thread of its own, so that the windows never wait for
// the disk. Changes are written in the order they were handed over, each whole or not at all,
// committed with synchronous=FULL: a QSO is on the disk a few milliseconds after it was logged.
// The changes that gather while a commit reaches the disk go together in the next one.
//
// A change that fails is rolled back, and every change handed over after it is dropped: they
// were made on a log that the disk does not hold. WriteFailed then tells why, with the QSOs that
// the operator logged in those changes; the owner reads the log back from the disk and calls
// Resume(), which gives the QSOs of the changes dropped in the meantime.
class TLogWriter : public QObject
{
    Q_OBJECT

public:
    // The work of one change: its statements on the writer's connection; throws TStoreError.
    using TWork = std::function<void(const QSqlDatabase &db)>;

    // Opens its own connection to the database file.
    explicit TLogWriter(const QString &fileName, QObject *parent = nullptr);
    // Writes everything handed over, then stops.
    ~TLogWriter() override;

    // Hands a change over. logged: the QSOs the operator logged with it, told back if it fails.
    void Queue(TWork work, QList<TQso> logged = {});
    // Waits until every change handed over is on the disk or dropped.
    void WaitIdle();
    // Whether a failure is being told: changes handed over are dropped until Resume().
    bool Stopped() const;
    // Takes changes again after a failure; returns the QSOs logged in the changes dropped since.
    QList<TQso> Resume();

signals:
    // Queued to the thread that made the writer.
    void WriteFailed(const QString &text, const QList<TQso> &lost);

private:
    struct TJob
    {
        TWork work;
        QList<TQso> logged;
    };
    static constexpr size_t MaxJobsPerCommit = 1000;
    void Run();
    // Runs jobs[from, to) in one transaction; false with the failure's text when it is rolled
    // back.
    static bool Commit(const QSqlDatabase &db, const std::vector<TJob> &jobs, size_t from,
                       size_t to, QString &failure);

    const QString m_fileName;
    const QString m_connectionName;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<TJob> m_jobs;
    bool m_busy = false; // a job is being written
    bool m_stopping = false;
    bool m_stopped = false; // after a failure, until Resume()
    QList<TQso> m_dropped;  // logged in changes dropped while stopped
    std::thread m_thread;
};
