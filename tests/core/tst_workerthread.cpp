// A worker on a thread of its own: work runs there in the order posted, a call waits for its
// work, and stopping runs the last work there, deletes the worker there and joins the thread; a
// worker still busy when the wait runs out tells nobody anything any more.

#include "WorkerThread.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <mutex>

namespace {

class TWorker : public QObject
{
    Q_OBJECT

public:
    ~TWorker() override
    {
        if (deletedOn)
            *deletedOn = QThread::currentThread();
    }
    std::atomic<QThread *> *deletedOn = nullptr;

signals:
    void Said(int n);
};

} // namespace

class TestWorkerThread : public QObject
{
    Q_OBJECT

private slots:
    void workRunsThereInOrder()
    {
        std::atomic<QThread *> deletedOn{nullptr};
        QThread *ranOn = nullptr;
        QList<int> order;
        std::mutex mutex;
        {
            TWorkerThread<TWorker> thread(QStringLiteral("test worker"), new TWorker);
            thread.Worker()->deletedOn = &deletedOn;
            for (int i = 0; i < 50; ++i)
                thread.Post([&, i] {
                    const std::lock_guard lock(mutex);
                    order << i;
                });
            thread.Call([&] { ranOn = QThread::currentThread(); });
            const std::lock_guard lock(mutex);
            QCOMPARE(order.size(), 50); // the call came after them
        }
        QList<int> expected;
        for (int i = 0; i < 50; ++i)
            expected << i;
        QCOMPARE(order, expected);
        QVERIFY(ranOn != nullptr);
        QVERIFY(ranOn != QThread::currentThread());
        // The worker was deleted on its own thread when the helper went.
        QCOMPARE(deletedOn.load(), ranOn);
    }

    void stopRunsTheLastWorkThereFirst()
    {
        TWorkerThread<TWorker> thread(QStringLiteral("test worker"), new TWorker);
        QList<QString> done;
        thread.Post([&] { done << "posted"; });
        QVERIFY(thread.Stop([&] { done << "last"; }));
        QCOMPARE(done, (QList<QString>{"posted", "last"}));
        QVERIFY(!thread.Running());
        QVERIFY(thread.Stop()); // once is enough
    }

    void aBusyWorkerIsLeftToEndByItself()
    {
        std::atomic<QThread *> deletedOn{nullptr};
        QSemaphore release;
        auto thread =
            std::make_unique<TWorkerThread<TWorker>>(QStringLiteral("test worker"), new TWorker);
        TWorker *worker = thread->Worker();
        worker->deletedOn = &deletedOn;
        QSignalSpy said(worker, &TWorker::Said);
        thread->Post([worker, &release] {
            release.acquire(); // a server that does not answer
            emit worker->Said(1);
        });
        QVERIFY(!thread->Stop({}, 50));
        thread.reset();
        release.release();
        QTRY_VERIFY(deletedOn.load() != nullptr);
        QVERIFY(deletedOn.load() != QThread::currentThread());
        QCoreApplication::processEvents();
        QCOMPARE(said.size(), 0); // told nobody
    }
};

QTEST_GUILESS_MAIN(TestWorkerThread)
#include "tst_workerthread.moc"
