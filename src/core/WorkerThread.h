#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

// A QObject that lives on a thread of its own: the worker is moved there at once and the thread
// started; work is posted to it (in order) or run there while the caller waits. Stop runs a last
// piece of work there, then the worker is deleted on its thread, and the thread ends and is
// joined. A worker that is still busy when the wait runs out is left to end by itself: it tells
// nobody anything any more, and it and its thread are freed when it is done.
template <typename T> class TWorkerThread
{
public:
    TWorkerThread(const QString &name, T *worker)
        : m_thread(new QThread)
        , m_worker(worker)
    {
        m_thread->setObjectName(name);
        m_worker->setParent(nullptr);
        m_worker->moveToThread(m_thread);
        // Objects the worker made on its thread go with it there.
        QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread->start();
    }
    ~TWorkerThread() { Stop(); }
    TWorkerThread(const TWorkerThread &) = delete;
    TWorkerThread &operator=(const TWorkerThread &) = delete;

    // Nothing after Stop.
    T *Worker() const { return m_worker; }
    bool Running() const { return m_thread != nullptr; }

    void Post(std::function<void()> work) const
    {
        if (m_worker)
            QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
    }
    // Runs the work on the thread; the caller waits until it is done.
    void Call(std::function<void()> work) const
    {
        if (m_worker)
            QMetaObject::invokeMethod(m_worker, std::move(work), Qt::BlockingQueuedConnection);
    }

    // Runs last on the thread after what was posted before it, then ends the thread. Waits at
    // most waitMs (-1: as long as it takes); false when the thread was still busy then.
    bool Stop(std::function<void()> last = {}, int waitMs = -1)
    {
        if (!m_thread)
            return true;
        QThread *thread = m_thread;
        T *worker = m_worker;
        m_thread = nullptr;
        m_worker = nullptr;
        // Whoever listened is going away: what the worker does from now on is told to nobody.
        QObject::disconnect(worker, nullptr, nullptr, nullptr);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        QMetaObject::invokeMethod(
            worker,
            [last = std::move(last)] {
                if (last)
                    last();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        if (!thread->wait(waitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                     : QDeadlineTimer(waitMs)))
            return false;
        delete thread; // its pending deleteLater goes with it
        return true;
    }

private:
    QThread *m_thread;
    T *m_worker;
};
