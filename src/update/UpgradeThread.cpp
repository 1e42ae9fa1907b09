/*
 * Runs the update's network work on a worker thread: TUpgradeThread posts Start and Fetch there,
 * where a TUpgradeWork made on that thread sends requests through its own QNetworkAccessManager
 * and reports back through queued calls that emit the owner's signals on the owner's thread. A
 * list check runs RequestList then ListDone; a fetch runs NextFile, HeadDone, a delay,
 * RequestFile, Receive for each block and FileDone, then NextFile again until the pending list is
 * empty and Finish is reached. Each step sends one request and stores it in m_reply, and TakeReply
 * clears it before the next. The idle timer aborts a reply that brings nothing for timeoutMs, and
 * m_timedOut then makes the finishing step end the whole check. The progress counters live on the
 * owner as atomics, so the windows read them from their own thread.
 */
#include "UpgradeThread.h"

#include "Trace.h"
#include "UpdateFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace {

// "Content-Length" as a number; -1 when absent or not a decimal number.
qint64 ContentLength(const QNetworkReply &reply)
{
    // More than 18 digits is refused, so toLongLong can never overflow a qint64. For example,
    // "1048576" gives 1048576, while "12a" or "-5" gives -1.
    const QByteArray text = reply.rawHeader("Content-Length").trimmed();
    if (text.isEmpty() || text.size() > 18)
        return -1;
    for (const char c : text)
        if (c < '0' || c > '9')
            return -1;
    return text.toLongLong();
}

// 0 when the reply carries no status, for example one aborted before its headers; every caller
// compares with 200, so 0 counts as a failure.
int HttpStatus(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString LeftOut(const QString &name, const QString &why)
{
    // For example, ("cq.xml", "sha256 does not match") gives "Left out: cq.xml (sha256 does not
    // match)".
    return QStringLiteral("Left out: %1 (%2)").arg(name, why);
}

} // namespace

// The state of one check, on the update thread only.
class TUpgradeWork : public QObject
{
public:
    // Made by a call posted to the worker thread, so the manager and the timers, children of this
    // object, belong to that thread.
    explicit TUpgradeWork(TUpgradeThread &owner)
        : m_owner(owner)
        , m_settings(owner.m_settings)
        , m_manager(new QNetworkAccessManager(this))
        , m_idle(new QTimer(this))
        , m_delay(new QTimer(this))
    {
        m_idle->setSingleShot(true);
        m_delay->setSingleShot(true);
        connect(m_idle, &QTimer::timeout, this, [this] {
            // Nothing arrived for too long: the server is not answering.
            m_timedOut = true;
            qCWarning(lcUpdate) << "no answer from the update server within" << m_settings.timeoutMs
                                << "ms";
            // The abort makes the reply finish, and the finishing step sees m_timedOut or the
            // abort's error and ends the check.
            if (m_reply)
                m_reply->abort();
        });
    }

    ~TUpgradeWork() override
    {
        if (m_reply) {
            // Disconnected first, so the finished signal that abort raises cannot run ListDone or
            // FileDone on an object being destroyed; DiscardDownload then removes a half-written
            // ".tmp".
            m_reply->disconnect(this);
            m_reply->abort();
        }
        DiscardDownload();
    }

    void Start()
    {
        After(m_settings.startDelayMs, [this] { RequestList(); });
    }

    void Fetch(const QList<TUpdateFile> &files)
    {
        // Replaces whatever was still pending.
        m_pending = files;
        NextFile();
    }

private:
    void After(int ms, std::function<void()> step)
    {
        // Only the step given last runs: the earlier connection is dropped, and start restarts a
        // timer already running.
        m_delay->disconnect(this);
        connect(m_delay, &QTimer::timeout, this, std::move(step));
        m_delay->start(ms);
    }

    QNetworkReply *Send(const QString &name, bool head)
    {
        QUrl url = m_settings.server;
        // The percent-encoded name is appended to the server's path, so that path must end with
        // "/": "/upd/" and "cq.xml" give "/upd/cq.xml", and a blank in a name becomes "%20".
        url.setPath(url.path(QUrl::FullyEncoded) +
                        QString::fromLatin1(QUrl::toPercentEncoding(name)),
                    QUrl::TolerantMode);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, m_settings.userAgent);
        // The bytes as the server keeps them, so that the length and the checksum are theirs.
        request.setRawHeader("Accept-Encoding", "identity");
        // Never answered from a cache.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        // Reset for each request, so an earlier timeout cannot end this one.
        m_timedOut = false;
        m_reply = head ? m_manager->head(request) : m_manager->get(request);
        m_reply->setReadBufferSize(ReplyBufferBytes);
        m_idle->start(m_settings.timeoutMs);
        // Headers count as an answer: the idle wait starts again when they arrive.
        connect(m_reply, &QNetworkReply::metaDataChanged, this,
                [this] { m_idle->start(m_settings.timeoutMs); });
        return m_reply;
    }

    // The reply that just finished, taken out of the way of the next request.
    QNetworkReply *TakeReply()
    {
        // Stopped first, so the timer cannot abort the next request; deleteLater keeps the reply
        // readable until control returns to the event loop.
        m_idle->stop();
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->deleteLater();
        return reply;
    }

    void RequestList()
    {
        m_list.clear();
        m_listTooLarge = false;
        QNetworkReply *reply = Send(QStringLiteral("update.xml"), false);
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            m_idle->start(m_settings.timeoutMs);
            m_list += reply->readAll();
            // The abort finishes the reply with an error; m_listTooLarge lets ListDone report "too
            // large" instead of that error.
            if (m_list.size() > MaxUpdateListBytes) {
                m_listTooLarge = true;
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::finished, this, [this] { ListDone(); });
    }

    void ListDone()
    {
        QNetworkReply *reply = TakeReply();
        if (m_listTooLarge || reply->error() != QNetworkReply::NoError ||
            HttpStatus(*reply) != 200) {
            // The address without any user and password in it.
            qCWarning(lcUpdate).noquote()
                << "update list not read from"
                << m_settings.server.toDisplayString(QUrl::RemoveUserInfo) << ":"
                << (m_listTooLarge ? QStringLiteral("too large")
                    : reply->error() != QNetworkReply::NoError
                        ? reply->errorString()
                        : QStringLiteral("HTTP status %1").arg(HttpStatus(*reply)));
            Finish();
            return;
        }
        // Picks up the bytes that arrived with finished and no readyRead after it.
        m_list += reply->readAll();
        TUpdateList list;
        QString problem;
        if (!ReadUpdateList(m_list, list, problem)) {
            qCWarning(lcUpdate).noquote() << "update list refused:" << problem;
            Report([this, problem] { emit m_owner.Status(problem); });
            Finish();
            return;
        }
        qCInfo(lcUpdate).noquote()
            << "update list read from" << m_settings.server.toDisplayString(QUrl::RemoveUserInfo);
        // No Finished here: the check goes on when the windows call Fetch, and Finished follows
        // the last file.
        Report([this, list] { emit m_owner.ListRead(list); });
    }

    void NextFile()
    {
        if (m_pending.isEmpty()) {
            Finish();
            return;
        }
        m_file = m_pending.takeFirst();
        // Reset before the HEAD, so readers see an unknown size and no progress for the new file.
        m_owner.m_total = -1;
        m_owner.m_received = 0;
        m_owner.m_progress = 0;
        QNetworkReply *reply = Send(m_file.name, true);
        connect(reply, &QNetworkReply::finished, this, [this] { HeadDone(); });
    }

    void HeadDone()
    {
        QNetworkReply *reply = TakeReply();
        // A timeout ends the check; Finish drops the files still pending.
        if (m_timedOut) {
            Finish();
            return;
        }
        // A server that does not answer HEAD may still send the file: the download decides.
        const qint64 total = reply->error() == QNetworkReply::NoError ? ContentLength(*reply) : -1;
        m_owner.m_total = total;
        const QString status =
            QStringLiteral("Download: %1 %2 Kb").arg(m_file.name).arg(total / 1024);
        Report([this, status] { emit m_owner.Status(status); });
        if (total > m_settings.maxFileBytes) {
            LeaveOut(QStringLiteral("larger than %1 bytes").arg(m_settings.maxFileBytes));
            return;
        }
        After(m_settings.fileDelayMs, [this] { RequestFile(); });
    }

    void RequestFile()
    {
        // programFolder ends with a separator: "/opt/k/" and "cq.xml" give "/opt/k/cq.xml.tmp". A
        // leftover is removed first, because NewOnly fails on a file that exists.
        m_path = m_settings.programFolder + m_file.name + QStringLiteral(".tmp");
        QFile::remove(m_path);
        m_download.setFileName(m_path);
        // A new file only: never through a link that something else put in its place.
        if (!m_download.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            LeaveOut(QStringLiteral("cannot write %1").arg(m_path));
            return;
        }
        m_hash.reset();
        m_written = 0;
        m_writeProblem.clear();
        QNetworkReply *reply = Send(m_file.name, false);
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] { Receive(*reply); });
        connect(reply, &QNetworkReply::finished, this, [this] { FileDone(); });
    }

    void Receive(QNetworkReply &reply)
    {
        // An aborted reply is closed; FileDone also calls this to drain the last bytes.
        if (!reply.isOpen())
            return; // cut off already
        m_idle->start(m_settings.timeoutMs);
        const QByteArray block = reply.readAll();
        // 30000 of 120000 bytes gives 25; total > 0 avoids a division by zero and leaves the
        // progress at 0 when the size is unknown.
        const qint64 received = m_owner.m_received += block.size();
        if (const qint64 total = m_owner.m_total; total > 0)
            m_owner.m_progress = received * 100 / total;
        // Once a problem is known, blocks still count toward the progress but are not written.
        if (!m_writeProblem.isEmpty())
            return;
        if (const int status = HttpStatus(reply); status != 200) {
            // An error page is never kept, nor read to its end (it may have none).
            m_writeProblem = QStringLiteral("the server answered %1").arg(status);
            Cut(reply);
            return;
        }
        // Checked before writing, so the file never grows past the limit: with 10 bytes of room, a
        // 20-byte block is refused.
        if (m_written + block.size() > m_settings.maxFileBytes) {
            m_writeProblem = QStringLiteral("larger than %1 bytes").arg(m_settings.maxFileBytes);
            Cut(reply);
            return;
        }
        if (m_download.write(block) != block.size()) {
            m_writeProblem = QStringLiteral("cannot write %1").arg(m_path);
            Cut(reply);
            return;
        }
        m_hash.addData(block);
        m_written += block.size();
    }

    // Ends a transfer from its own readyRead, once that has returned: what still arrives until
    // then is not kept.
    static void Cut(QNetworkReply &reply)
    {
        // Queued, so the abort never runs inside the readyRead emission; isRunning skips a reply
        // that has finished in the meantime.
        QMetaObject::invokeMethod(
            &reply,
            [r = &reply] {
                if (r->isRunning())
                    r->abort();
            },
            Qt::QueuedConnection);
    }

    void FileDone()
    {
        QNetworkReply *reply = TakeReply();
        if (m_timedOut) {
            DiscardDownload();
            Finish();
            return;
        }
        // The bytes that arrived with finished go through the same checks as every other block.
        Receive(*reply);
        // Checked before close, which would hide a failed write.
        const bool closed = m_download.flush() && m_download.error() == QFileDevice::NoError;
        m_download.close();
        const QString problem = closed ? DownloadProblem(*reply) : QStringLiteral("cannot write");
        if (!problem.isEmpty()) {
            LeaveOut(problem);
            return;
        }
        // With m_path empty, DiscardDownload in a later LeaveOut or in the destructor no longer
        // removes the ".tmp" that FileFetched announces.
        m_path.clear(); // it stays for the install
        const QString name = m_file.name;
        // The checksum of the bytes written, which InstallFile compares again before replacing.
        const QByteArray sha256 = m_hash.result();
        qCInfo(lcUpdate).noquote() << "fetched" << name;
        Report([this, name, sha256] { emit m_owner.FileFetched(name, sha256); });
        NextFile();
    }

    // Why the file just received cannot be installed; empty when it can.
    QString DownloadProblem(const QNetworkReply &reply)
    {
        if (!m_writeProblem.isEmpty())
            return m_writeProblem;
        const int status = HttpStatus(reply);
        if (status != 200)
            return QStringLiteral("the server answered %1").arg(status);
        if (reply.error() != QNetworkReply::NoError)
            return reply.errorString();
        // The length the download announced, or else the one its HEAD did.
        qint64 length = ContentLength(reply);
        if (length < 0)
            length = m_owner.m_total;
        if (length < 0)
            return QStringLiteral("the server gave no length");
        if (m_written != length)
            return QStringLiteral("%1 of %2 bytes received").arg(m_written).arg(length);
        // An empty checksum means the list gave none, so nothing is compared.
        if (!m_file.sha256.isEmpty() && m_hash.result() != m_file.sha256)
            return QStringLiteral("sha256 does not match");
        if (IsContestFileName(m_file.name)) {
            if (const QString problem = CheckContestFile(m_path); !problem.isEmpty())
                return QStringLiteral("not a contest definition: %1").arg(problem);
        }
        // A country file replaces the old one only when it loads whole.
        if (IsCountryFileName(m_file.name)) {
            if (const QString problem = CheckCountryFile(m_path, m_file.version);
                !problem.isEmpty())
                return QStringLiteral("not a whole country file: %1").arg(problem);
        }
        return {};
    }

    void LeaveOut(const QString &why)
    {
        // A file left out does not end the check; the next file follows.
        DiscardDownload();
        qCWarning(lcUpdate).noquote() << m_file.name << "left out:" << why;
        const QString text = LeftOut(m_file.name, why);
        Report([this, text] { emit m_owner.Status(text); });
        NextFile();
    }

    void DiscardDownload()
    {
        if (m_path.isEmpty())
            return;
        m_download.close();
        QFile::remove(m_path);
        m_path.clear();
    }

    void Finish()
    {
        // Emptied, so no later NextFile starts another download; Finished reaches the owner
        // through a queued call.
        m_pending.clear();
        Report([this] { emit m_owner.Finished(); });
    }

    void Report(std::function<void()> signal) { m_owner.Report(std::move(signal)); }

    TUpgradeThread &m_owner;
    // The worker's own copy, read only on the worker thread.
    const TUpgradeSettings m_settings;
    QNetworkAccessManager *m_manager;
    QTimer *m_idle;  // restarted by everything the server sends
    QTimer *m_delay; // the waits before the list and before each download
    QNetworkReply *m_reply = nullptr;
    // Set by the idle timer, cleared by Send, read by HeadDone and FileDone.
    bool m_timedOut = false;

    QByteArray m_list;
    bool m_listTooLarge = false;

    QList<TUpdateFile> m_pending;
    TUpdateFile m_file;
    QString m_path; // the download under way; empty when none
    QFile m_download;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    // Bytes written to the ".tmp", compared with the announced length.
    qint64 m_written = 0;
    // The first reason the download cannot be used; once set, no further block is written.
    QString m_writeProblem;
};

TUpgradeThread::TUpgradeThread(TUpgradeSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_thread(QStringLiteral("Upgrade"), new QObject)
{
    // Posted first, so the work object exists on the worker thread before any Start or Fetch that
    // is posted after it.
    Post([this] { m_work = new TUpgradeWork(*this); });
}

TUpgradeThread::~TUpgradeThread()
{
    // The network objects go on the thread that made them; a transfer under way is aborted.
    m_thread.Stop([this] {
        // Deleting the work aborts a reply it still holds, with its handlers disconnected, and
        // removes its half-written download.
        delete m_work;
        m_work = nullptr;
    });
}

void TUpgradeThread::Post(std::function<void()> work)
{
    m_thread.Post(std::move(work));
}

void TUpgradeThread::Report(std::function<void()> signal)
{
    // Queued to this object, so the signal is emitted on the owner's thread after the worker's
    // step has returned.
    QMetaObject::invokeMethod(this, std::move(signal), Qt::QueuedConnection);
}

void TUpgradeThread::Start()
{
    Post([this] { m_work->Start(); });
}

void TUpgradeThread::Fetch(const QList<TUpdateFile> &files)
{
    // The list is copied into the posted call, so the caller's list may change or go away
    // afterwards.
    Post([this, files] { m_work->Fetch(files); });
}
