#pragma once

#include "SqlServer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <memory>

class TLogBook;

// Reads the journal on a connection of its own, on its own thread: a server that stops
// answering keeps this thread waiting, never the windows.
class TSqlJournalReader : public QObject
{
    Q_OBJECT

public:
    explicit TSqlJournalReader(const TSqlServerLogin &login, const QString &call);
    ~TSqlJournalReader() override;

    // The journal rows after this ID (at most 99); connects first when it must.
    void Read(quint32 after);
    // Closes the connection, on the reader's thread.
    void Close();

signals:
    void Read_(const QList<TSqlEvent> &events, quint32 lastRead);
    void Failed(const QString &text);

private:
    TSqlServerLogin m_login;
    QString m_call;
    std::unique_ptr<TSqlServer> m_server;
};

// In the SQL-server mode, the other stations' changes of the group's log: once a second the
// journal is read (at most 99 rows at a time, the station's own changes left out) and the log
// book takes what changed into memory, which tells the windows. A server that cannot be reached
// is said once (Problem), and the station's connection fails at once instead of waiting for it;
// the reader keeps asking, and when the server answers again the connection is opened again, the
// whole log read, and Restored said.
class TSqlFollow : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollMs = 1000;

    TSqlFollow(TSqlServer &server, TLogBook &book, QObject *parent = nullptr);
    ~TSqlFollow() override;

    // From the newest journal row on: the book has just read the whole log.
    void Start();
    void Stop() { m_timer.stop(); }
    // One poll, the timer's work: asks the reader unless it is still at the last question.
    void Poll();
    quint32 LastSeen() const { return m_lastSeen; }
    bool Failing() const { return m_failing; }

signals:
    void Problem(const QString &text);
    void Restored();
    void ReadRequested(quint32 after);

private:
    void Take(const QList<TSqlEvent> &events, quint32 lastRead);
    void Fail(const QString &text);

    TSqlServer &m_server;
    TLogBook &m_book;
    QTimer m_timer;
    QThread m_thread;
    TSqlJournalReader *m_reader = nullptr; // lives on m_thread
    quint32 m_lastSeen = 0;
    bool m_asked = false;
    bool m_failing = false;
};
