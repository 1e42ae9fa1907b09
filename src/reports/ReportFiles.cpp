#include "ReportFiles.h"

#include "Errors.h"
#include "LogStore.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString ReportFileName(const QString &programFolder, const QString &call, const QString &extension)
{
    QString name = call;
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name.prepend(QLatin1Char('_'));
    return programFolder + name + extension;
}

TReportWriter::TReportWriter(const QString &fileName)
    : m_file(fileName)
{
    if (!m_file.open(QIODevice::WriteOnly))
        Fail();
}

void TReportWriter::Fail() const
{
    throw TKordvexError(m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
}

void TReportWriter::Line(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (m_file.write(bytes) != bytes.size())
        Fail();
}

void TReportWriter::Close()
{
    // QSaveFile renames even when the last buffered bytes or the sync to the disk fail (a full
    // disk): both are checked here first, and a file that did not reach the disk whole is
    // dropped.
    bool written = m_file.flush() && m_file.error() == QFileDevice::NoError;
#ifdef Q_OS_UNIX
    written = written && ::fsync(m_file.handle()) == 0;
#endif
    if (!written) {
        const QString problem =
            m_file.fileName() + QStringLiteral(": ") +
            (m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                    : QString::fromLocal8Bit(std::strerror(errno)));
        m_file.cancelWriting();
        throw TKordvexError(problem);
    }
    if (!m_file.commit())
        Fail();
}

void ForEachReportedQso(const QList<TQso> &qsos, const std::function<void(const TQso &)> &write)
{
    for (const TQso &q : qsos)
        if (q.DT != 0 && q.FREQ != 0)
            write(q);
}

QList<TQso> StoredQsos(const TLogStore &log)
{
    QList<TQso> qsos;
    log.ForEachQso([&](int, const TQso &q) {
        qsos.append(q);
        return true;
    });
    return qsos;
}

TReportWorker::TReportWorker(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_runner(new QObject)
{
    m_thread->setObjectName(QStringLiteral("reports"));
    m_runner->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_runner, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
}

TReportWorker::~TReportWorker()
{
    // The writes asked for run to their end: a report is whole or not there.
    WaitIdle();
    m_thread->quit();
    m_thread->wait();
}

void TReportWorker::Run(std::function<void()> write, std::function<void(const QString &)> done)
{
    ++m_pending;
    QMetaObject::invokeMethod(
        m_runner,
        [this, write = std::move(write), done = std::move(done)]() mutable {
            QString error;
            try {
                write();
            } catch (const TKordvexError &e) {
                error = e.Text();
            } catch (const std::exception &e) {
                error = QString::fromLocal8Bit(e.what());
            }
            write = nullptr; // the copy of the log goes now, not when the answer is read
            QMetaObject::invokeMethod(
                this,
                [this, error, done = std::move(done)] {
                    --m_pending;
                    if (done)
                        done(error);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TReportWorker::Run(QList<TQso> qsos, std::function<void(const QList<TQso> &)> write,
                        std::function<void(const QString &)> done)
{
    auto copy = std::make_shared<std::future<QList<TQso>>>(
        std::async(std::launch::async, [qsos = std::move(qsos)]() mutable {
            // Element by element: the copy shares the QSOs' texts, not the list.
            QList<TQso> own;
            own.reserve(qsos.size());
            for (const TQso &q : std::as_const(qsos))
                own.append(q);
            qsos = {};
            return own;
        }));
    Run([copy, write = std::move(write)] { write(copy->get()); }, std::move(done));
}

void TReportWorker::WaitIdle()
{
    // Everything asked for before this is done once the runner gets to it.
    QSemaphore reached;
    QMetaObject::invokeMethod(
        m_runner, [&reached] { reached.release(); }, Qt::QueuedConnection);
    reached.acquire();
}
