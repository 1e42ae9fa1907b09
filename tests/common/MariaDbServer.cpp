#include "MariaDbServer.h"

#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

// The server refuses to run as root unless told.
QStringList RootUser()
{
    return geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
}

} // namespace

TMariaDbServer::~TMariaDbServer()
{
    Stop();
}

bool TMariaDbServer::Run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels); // some tools explain on stdout
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
        m_problem = program + QStringLiteral(" did not finish");
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_problem =
            program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll().right(2000));
        return false;
    }
    return true;
}

bool TMariaDbServer::Start()
{
    // Temporary files in the server's own folder: servers of tests run side by side lost each
    // other's in the shared /tmp ("Could not remove temporary table").
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    if (!Run(QStringLiteral("mariadb-install-db"),
             QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                         QStringLiteral("--tmpdir=") + m_dir.path(),
                         QStringLiteral("--skip-test-db"),
                         // A minimal machine may have no /etc/hosts: the installer must not
                         // insist on looking its host name up (the server runs without names
                         // too, its users given by address).
                         QStringLiteral("--force"), QStringLiteral("--skip-name-resolve"),
                         QStringLiteral("--auth-root-authentication-method=normal")} +
                 RootUser(),
             120000))
        return false;
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    m_port = probe.serverPort();
    probe.close();
    if (!Launch())
        return false;
    return Admin(QStringLiteral(
        "CREATE DATABASE IF NOT EXISTS kordvex; "
        "CREATE USER IF NOT EXISTS 'kordvex'@'127.0.0.1' IDENTIFIED BY 'wvkq'; "
        "GRANT ALL PRIVILEGES ON kordvex.* TO 'kordvex'@'127.0.0.1'; FLUSH PRIVILEGES;"));
}

bool TMariaDbServer::Launch()
{
    const QString data = m_dir.filePath(QStringLiteral("data"));
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
    m_server.start(
        QStringLiteral("mariadbd"),
        QStringList{
            QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
            QStringLiteral("--tmpdir=") + m_dir.path(),
            QStringLiteral("--socket=") + m_dir.filePath(QStringLiteral("sock")),
            QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--bind-address=127.0.0.1"),
            QStringLiteral("--skip-name-resolve"),
            QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("pid")),
            QStringLiteral("--innodb-buffer-pool-size=32M"), QStringLiteral("--skip-log-bin")} +
            RootUser());
    if (!m_server.waitForStarted(10000)) {
        m_problem = QStringLiteral("mariadbd did not start");
        return false;
    }
    for (int i = 0; i < 300; ++i) {
        if (QFile::exists(m_dir.filePath(QStringLiteral("sock"))) &&
            Admin(QStringLiteral("SELECT 1")))
            return true;
        if (m_server.state() == QProcess::NotRunning) {
            QFile log(m_dir.filePath(QStringLiteral("server.log")));
            log.open(QIODevice::ReadOnly);
            m_problem = QStringLiteral("mariadbd ended: ") +
                        QString::fromLocal8Bit(log.readAll().right(2000));
            return false;
        }
        QThread::msleep(100);
    }
    m_problem = QStringLiteral("mariadbd did not answer");
    return false;
}

bool TMariaDbServer::Resume()
{
    return m_server.state() != QProcess::NotRunning || Launch();
}

bool TMariaDbServer::Admin(const QString &sql)
{
    return Run(QStringLiteral("mariadb"),
               {QStringLiteral("--no-defaults"),
                QStringLiteral("--socket=") + m_dir.filePath(QStringLiteral("sock")),
                QStringLiteral("--user=root"), QStringLiteral("--execute=") + sql},
               30000);
}

void TMariaDbServer::Pause()
{
    if (m_server.state() != QProcess::NotRunning && ::kill(m_server.processId(), SIGSTOP) == 0)
        m_paused = true;
}

void TMariaDbServer::Continue()
{
    if (m_paused && m_server.state() != QProcess::NotRunning)
        ::kill(m_server.processId(), SIGCONT);
    m_paused = false;
}

void TMariaDbServer::Stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    Continue(); // a frozen server would not hear the request to end
    m_server.terminate();
    if (!m_server.waitForFinished(30000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}
