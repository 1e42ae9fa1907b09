#pragma once

#include "LogChange.h"
#include "SqlServer.h"
#include "TeamLink.h"
#include "WorkerThread.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class TLogBook;

// One change of this station's log, as it goes to the group's table on the server.
struct TSqlChange
{
    enum class Kind { Insert, Replace, Delete, Points, ReplaceLog };
    quint64 seq = 0; // 1, 2, 3 ... in the order the station made them
    Kind kind = Kind::Insert;
    int guid = 0; // where it was on this station (LastGuid: appended)
    TQso qso;     // the new QSO, or the one whose points changed
    TQso before;  // the QSO replaced or deleted
    bool hasFollowing = false;
    TQso following;  // the QSO that an insert went before
    QList<TQso> log; // ReplaceLog: the whole log
};

// The server's side of the SQL-server mode, on a thread of its own: every statement to the server
// runs here, so a server that stops answering keeps this thread waiting, never the windows.
// Changes are applied in the order they came; one that fails because the server is gone stays
// first in line and is sent again when it answers.
class TSqlWorker : public QObject
{
    Q_OBJECT

public:
    TSqlWorker(const TSqlServerLogin &login, const QString &call);
    ~TSqlWorker() override;

    // Connects and finds or makes the tables; then reads the whole log. False with the text to
    // show.
    bool Open(QString &problem, QList<TQso> &log);
    void Send(const TSqlChange &change);
    // Sends what waits, reads the journal (opening the connection again when it was lost) and,
    // when another station changed the log or wantLog is set, reads the whole log.
    void Poll(bool wantLog);
    // Sends what waits, while the server answers; then closes the connection.
    void Close();

signals:
    void Applied(quint64 seq);
    void Refused(quint64 seq, const QString &text);
    // The server's log, with every change up to appliedSeq in it; erased: the journal showed the
    // log erased since the last log read that was not empty.
    void LogRead(const QList<TQso> &log, quint64 appliedSeq, bool erased);
    void Polled();
    void Lost(const QString &text);
    void Back();

private:
    bool Drain();
    void Apply(const TSqlChange &change);
    bool ReadLog();
    void Failed(const QString &text);

    TSqlServerLogin m_login;
    QString m_call;
    std::unique_ptr<TSqlServer> m_server;
    QList<TSqlChange> m_queue;
    quint64 m_applied = 0;
    quint32 m_lastSeen = 0;
    bool m_lost = false;
    bool m_retrying = false; // the first change was sent once and its answer lost
    bool m_erased = false;   // an erase in the journal, not yet followed by a log with QSOs
};

// The SQL-server mode on the window thread: the station works on its own copy of the log (the
// file database), which the windows read; each change the operator makes goes to the worker,
// which passes it on to the group's table. Once a second the worker is asked for the other
// stations' changes; when there were any, the group's log comes back whole and the log book takes
// it (new QSOs at the end are appended one by one, anything else replaces the log). The group's
// table is the one log of the team: nothing is asked of the operator, the log follows it.
//
// As the team link, the indicator shows "SQL": green while the group's table is followed, red
// while the server does not answer or was not reached at start. A server that does not answer
// within LostAfterMs, or that the worker finds gone, is said once in the status line and the
// station logs on; what it logs meanwhile waits and is sent when the server answers again.
class TSqlFollow : public TTeamLink
{
    Q_OBJECT

public:
    static constexpr int PollMs = 1000;
    static constexpr int LostAfterMs = 3000;
    static constexpr int CloseWaitMs = 5000;
    // More new QSOs than this (the group's log at start) are taken as a whole, in one
    // transaction, instead of one by one.
    static constexpr int AppendOneByOne = 50;

    TSqlFollow(const TSqlServerLogin &login, const QString &call, TLogBook &book,
               QObject *parent = nullptr);
    ~TSqlFollow() override;

    // At start, before the windows: connects and reads the group's log, waiting at most the
    // connection's time-outs. False with the text to show.
    bool Open(QString &problem);
    // Whether the group's log read by Open takes QSOs of the book away (rather than adding to it).
    bool StartReplacesBook() const;
    // The group's log into the log book, then the polling.
    void Start();
    // One poll, the timer's work; also what tells a server that stopped answering.
    void Poll();
    // Whether the log follows the group's table (Start was called).
    bool Following() const { return m_started; }
    bool Failing() const { return m_failing; }
    // This station's changes that the server has not taken yet.
    int Waiting() const { return int(m_sent - m_applied); }

    Kind LinkKind() const override { return Kind::SqlServer; }
    // The server and the call are the ones of the start (another takes a restart): this shows
    // the indicator.
    void StartNetwork(int mode, const QString &serverAddress) override;
    bool Connected() const override { return m_started && !m_failing; }
    // The group's table is the team's one log: there is no difference to decide and no log
    // offered, so these are never asked for.
    void SetIgnoreNextCrcError(bool) override {}
    void SyncDialog(TPrompts &) override {}
    void DecideErase(TPrompts &) override {}

signals:
    // To the worker.
    void SendRequested(const TSqlChange &change);
    void PollRequested(bool wantLog);

private:
    void Changed(const TLogChange &change);
    void Queue(TSqlChange change);
    void TakeLog(const QList<TQso> &log, quint64 appliedSeq, bool erased);
    void Answered();
    void Fail(const QString &text);
    void ShowState();

    TLogBook &m_book;
    TWorkerThread<TSqlWorker> m_thread;
    TSqlWorker *m_worker = nullptr; // lives on m_thread
    QTimer m_timer;
    QList<TQso> m_startLog;
    QElapsedTimer m_sinceAnswer; // since the worker last answered
    quint64 m_sent = 0;
    quint64 m_applied = 0;
    bool m_polling = false; // a poll asked and not answered
    bool m_wantLog = false;
    bool m_started = false; // changes of the book are passed on from Start on
    bool m_taking = false;  // the book is taking the server's log: not sent back
    bool m_failing = false;
    bool m_workerLost = false; // the worker found the server gone, until it is back
};

Q_DECLARE_METATYPE(TSqlChange)
