#pragma once

#include "UpdateList.h"
#include "WorkerThread.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>

struct TUpgradeSettings
{
    QUrl server;             // the folder that holds update.xml and the files
    QString userAgent;       // sent with every request
    QString programFolder;   // where the downloads wait (name + ".tmp"); ends with a separator
    int startDelayMs = 2000; // before update.xml is asked for: the start-up goes first
    int fileDelayMs = 1000;  // between a file's size and its download
    int timeoutMs = 20000;   // a request that brings nothing for this long ends the check
    qint64 maxFileBytes = 64 * 1024 * 1024;
};

// What a reply may hold that the thread has not taken yet: a server faster than the disk waits
// instead of filling the memory.
constexpr qint64 ReplyBufferBytes = 256 * 1024;

// The update's HTTP traffic, on a thread of its own: the windows only post the two requests and
// get the results back as signals, so a slow or silent server never holds the program up.
//
// A download goes to its file block by block as it arrives, and is cut off at maxFileBytes whether
// or not the server announced a length; an error page is not read at all.
//
// A file is reported fetched only when the server answered 200 with the whole length it
// announced, its checksum matches when the list gives one, and a contest file loads as a contest
// definition. Anything else is removed again and reported in a status text. A server that stops
// answering ends the check without a word.
class TUpgradeThread : public QObject
{
    Q_OBJECT

public:
    explicit TUpgradeThread(TUpgradeSettings settings, QObject *parent = nullptr);
    // Ends the check at once: the transfer under way is aborted, its download removed, and
    // nothing more is reported.
    ~TUpgradeThread() override;

    // After the start delay, asks for update.xml. Answered by ListRead, or by Finished when there
    // is no readable list.
    void Start();
    // Downloads the files one after another (the size first, then the file). Answered by Status
    // and FileFetched for each file, then by Finished.
    void Fetch(const QList<TUpdateFile> &files);

    // The file under way: its size (-1 when unknown), the bytes received, and the percentage.
    qint64 Total() const { return m_total.load(); }
    qint64 Received() const { return m_received.load(); }
    qint64 Progress() const { return m_progress.load(); }

signals:
    void ListRead(const TUpdateList &list);
    void Status(const QString &text);
    // name + ".tmp" is in the program folder and has this checksum.
    void FileFetched(const QString &name, const QByteArray &sha256);
    void Finished();

private:
    friend class TUpgradeWork;
    void Post(std::function<void()> work);
    void Report(std::function<void()> signal);

    TUpgradeSettings m_settings;
    class TUpgradeWork *m_work = nullptr; // made, used and deleted on m_thread
    std::atomic<qint64> m_total{-1};
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_progress{0};
    TWorkerThread<QObject> m_thread;
};
