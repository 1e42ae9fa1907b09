/*
 * Runs a worker thread that has its own SQLite connection and writes queued changes in the order
 * they were handed over. Queue adds jobs under the mutex and wakes the thread. Run takes up to
 * MaxJobsPerCommit jobs at a time into one transaction through Commit, and sets m_busy so that
 * WaitIdle waits for both the queue and the batch being written. When a batch fails, the writer
 * retries its jobs one by one, drops the rest along with the queued jobs, sets m_stopped and posts
 * WriteFailed to the owner's thread. Queue then discards work until Resume clears the flag and
 * returns the dropped QSOs.
 */
#include "LogWriter.h"

#include "Database.h"
#include "Errors.h"

#include <QSqlDatabase>
#include <QSqlError>

TLogWriter::TLogWriter(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
    , m_connectionName(QStringLiteral("kordvex-writer-%1").arg(quintptr(this)))
{
    // The thread is started after the other members are initialised, because m_thread is declared
    // last and Run reads the others.
    m_thread = std::thread([this] { Run(); });
}

TLogWriter::~TLogWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The destructor only sets m_stopping. Run leaves its loop only once the queue is empty, so
    // jobs still queued are written before join returns.
    m_changed.notify_all();
    m_thread.join();
}

void TLogWriter::Queue(TWork work, QList<TQso> logged)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            // Made on a log the disk does not hold: dropped, its QSOs told at Resume().
            m_dropped += logged;
            return;
        }
        m_jobs.push_back({std::move(work), std::move(logged)});
    }
    m_changed.notify_all();
}

void TLogWriter::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

bool TLogWriter::Stopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

QList<TQso> TLogWriter::Resume()
{
    std::lock_guard lock(m_mutex);
    m_stopped = false;
    return std::exchange(m_dropped, {});
}

bool TLogWriter::Commit(const QSqlDatabase &constDb, const std::vector<TJob> &jobs, size_t from,
                        size_t to, QString &failure)
{
    QSqlDatabase db = constDb;
    try {
        if (!db.transaction())
            throw TStoreError(SqlErrorText(db.lastError()));
        try {
            for (size_t k = from; k < to; ++k)
                jobs[k].work(db);
        } catch (...) {
            db.rollback();
            throw;
        }
        // A failed commit is rolled back as well, so the connection is never left inside a
        // transaction when the next batch starts.
        if (!db.commit()) {
            const QString error = SqlErrorText(db.lastError());
            db.rollback();
            throw TStoreError(error);
        }
    } catch (const TKordvexError &error) {
        failure = error.Text();
        return false;
    }
    return true;
}

void TLogWriter::Run()
{
    QString openError;
    {
        // The connection is made, used and closed on this thread. It sits in its own block so that
        // the handle is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_fileName);
        try {
            if (!db.open())
                throw TStoreError(SqlErrorText(db.lastError()));
            // Every commit reaches the disk before the next change is written.
            ExecOn(db, QStringLiteral("PRAGMA synchronous=FULL"));
        } catch (const TStoreError &error) {
            openError = error.Text();
        }
        for (;;) {
            std::vector<TJob> jobs;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
                if (m_jobs.empty())
                    break;
                // What gathered while the last commit reached the disk goes in one commit: a
                // burst of QSOs costs one flush, not one each.
                while (!m_jobs.empty() && jobs.size() < MaxJobsPerCommit) {
                    jobs.push_back(std::move(m_jobs.front()));
                    m_jobs.pop_front();
                }
                m_busy = true;
            }
            // A failed open fails every batch with the same text, so each batch is dropped and
            // reported.
            QString failure = openError;
            size_t failed = 0;
            // Example: in a batch of 5 where job 2 throws, the whole batch is rolled back. Jobs 0
            // and 1 then commit alone, job 2 fails with failed left at 2, and the logged QSOs of
            // jobs 2 to 4 count as lost.
            if (failure.isEmpty() && !Commit(db, jobs, 0, jobs.size(), failure)) {
                // One by one, to keep every change before the one that fails.
                failure.clear();
                while (failed < jobs.size() && Commit(db, jobs, failed, failed + 1, failure))
                    ++failed;
            }
            QList<TQso> lost;
            {
                std::lock_guard lock(m_mutex);
                if (!failure.isEmpty()) {
                    for (size_t k = failed; k < jobs.size(); ++k)
                        lost += jobs[k].logged;
                    for (const TJob &later : m_jobs)
                        lost += later.logged;
                    m_jobs.clear();
                    m_stopped = true;
                }
                m_busy = false;
            }
            m_changed.notify_all();
            if (!failure.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, failure, lost] { emit WriteFailed(failure, lost); },
                    Qt::QueuedConnection);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}
