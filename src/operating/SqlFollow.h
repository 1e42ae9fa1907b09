#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class TLogBook;
class TSqlServer;

// In the SQL-server mode, the other stations' changes of the group's log: once a second the
// journal is read (at most 99 rows at a time, the station's own changes left out) and the log
// book takes what changed into memory, which tells the windows. A server that cannot be reached
// is said once (Problem) and asked again every second; when it answers again, Restored.
class TSqlFollow : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollMs = 1000;
    static constexpr int ReconnectPolls = 10;

    TSqlFollow(TSqlServer &server, TLogBook &book, QObject *parent = nullptr);

    // From the newest journal row on: the book has just read the whole log.
    void Start();
    void Stop() { m_timer.stop(); }
    // One poll; the timer's work.
    void Poll();
    quint32 LastSeen() const { return m_lastSeen; }

signals:
    void Problem(const QString &text);
    void Restored();

private:
    TSqlServer &m_server;
    TLogBook &m_book;
    QTimer m_timer;
    quint32 m_lastSeen = 0;
    bool m_failing = false;
    int m_pollsFailed = 0;
};
