#pragma once

// A MariaDB server of the test's own: a data directory in a temporary folder, a socket there and
// a free port on 127.0.0.1, with the database "kordvex" and a user that may use it. Started by
// the test, stopped (and waited for) when the object goes. Nothing relies on a server that runs
// already.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TMariaDbServer
{
public:
    static inline const QString User = QStringLiteral("kordvex");
    static inline const QString Password = QStringLiteral("wvkq");

    ~TMariaDbServer();

    // Sets up and starts the server; false with Problem() when it could not.
    bool Start();
    void Stop();
    // Starts a stopped server again on its data and port.
    bool Resume();
    // Freezes the running server (SIGSTOP): connections stay open and nothing answers, as with a
    // hung server; Continue (SIGCONT) lets it go on.
    void Pause();
    void Continue();
    quint16 Port() const { return m_port; }
    QString Problem() const { return m_problem; }
    // Runs statements as the server's administrator; false with Problem() when they failed.
    bool Admin(const QString &sql);

private:
    bool Launch();
    bool Run(const QString &program, const QStringList &arguments, int timeoutMs);

    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_problem;
    bool m_paused = false;
};
