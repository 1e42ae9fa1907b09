#include "SqlFollow.h"

#include "Errors.h"
#include "LogBook.h"
#include "LogStore.h"
#include "Trace.h"

#include <QThread>

namespace {

// Whether log holds the QSOs of start, in their order, before any others.
bool BeginsWith(const QList<TQso> &log, const QList<TQso> &start)
{
    if (log.size() < start.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i)
        if (start[i].CRC32 != log[i].CRC32 || start[i].CALS != log[i].CALS)
            return false;
    return true;
}

} // namespace

TSqlWorker::TSqlWorker(const TSqlServerLogin &login, const QString &call)
    : m_login(login)
    , m_call(call)
{
    m_login.readOnly = false;
}

TSqlWorker::~TSqlWorker() = default;

bool TSqlWorker::Open(QString &problem, QList<TQso> &log)
{
    // Named after the worker, so that two stations in one process keep their own.
    auto server =
        std::make_unique<TSqlServer>(QStringLiteral("kordvex_sql_%1").arg(quintptr(this), 0, 16));
    if (!server->ConnectSqlServer(m_login, problem) || !server->EnsureSqlTables(m_call, problem))
        return false;
    try {
        m_lastSeen = server->LastEventId();
        log = server->Qsos();
    } catch (const TKordvexError &error) {
        problem = error.Text();
        return false;
    }
    m_server = std::move(server);
    return true;
}

void TSqlWorker::Send(const TSqlChange &change)
{
    m_queue.append(change);
    if (!m_lost)
        Drain();
}

bool TSqlWorker::Drain()
{
    if (!m_server)
        return false;
    while (!m_queue.isEmpty()) {
        const TSqlChange &change = m_queue.first();
        try {
            Apply(change);
        } catch (const TKordvexError &error) {
            if (m_server->ConnectionLost()) {
                // It stays first in line for when the server answers again.
                m_retrying = true;
                Failed(error.Text());
                return false;
            }
            if (error.Text() == TSqlServer::Busy())
                return false; // another station holds the table: the next poll tries again
            qCWarning(lcSql).noquote() << "a change was refused by the server:" << error.Text();
            emit Refused(change.seq, error.Text());
        }
        m_retrying = false;
        m_applied = change.seq;
        m_queue.removeFirst();
        emit Applied(m_applied);
    }
    return true;
}

void TSqlWorker::Apply(const TSqlChange &change)
{
    using Kind = TSqlChange::Kind;
    switch (change.kind) {
    case Kind::Insert:
        if (m_retrying)
            m_server->InsertAgain(change.hasFollowing ? &change.following : nullptr, change.qso,
                                  change.guid);
        else if (change.guid == LastGuid)
            m_server->InsertQso(LastGuid, change.qso);
        else
            m_server->InsertBefore(change.hasFollowing ? &change.following : nullptr, change.qso,
                                   change.guid);
        break;
    case Kind::Replace:
        m_server->ReplaceMatching(change.before, change.qso, change.guid);
        break;
    case Kind::Delete:
        m_server->DeleteMatching(change.before, change.guid);
        break;
    case Kind::Points:
        m_server->SetPointsMatching(change.qso, change.guid);
        break;
    case Kind::ReplaceLog:
        m_server->ReplaceLog(change.log);
        break;
    }
}

void TSqlWorker::Poll(bool wantLog)
{
    if (m_server && m_lost) {
        if (!m_server->Reconnect()) {
            emit Polled();
            return;
        }
        m_lost = false;
        emit Back();
        // What happened meanwhile may be more than the journal holds for us.
        wantLog = true;
    }
    if (!Drain()) {
        emit Polled();
        return;
    }
    try {
        quint32 lastRead = m_lastSeen;
        // The rows of the other stations: this station's own are left out.
        const QList<TSqlEvent> events = m_server->ReadEvents(m_lastSeen, &lastRead);
        m_lastSeen = lastRead;
        for (const TSqlEvent &event : events) {
            wantLog = true;
            m_erased = m_erased || event.evnt == 3;
        }
        if (wantLog) {
            const QList<TQso> log = m_server->Qsos();
            emit LogRead(log, m_applied, m_erased);
            if (!log.isEmpty())
                m_erased = false;
        }
    } catch (const TKordvexError &error) {
        if (m_server->ConnectionLost())
            Failed(error.Text());
    }
    emit Polled();
}

void TSqlWorker::Failed(const QString &text)
{
    if (!m_lost) {
        qCWarning(lcSql).noquote() << "the server does not answer:" << text;
        emit Lost(text);
    }
    m_lost = true;
}

void TSqlWorker::Close()
{
    if (m_server && !m_lost)
        Drain();
    m_server.reset();
}

TSqlFollow::TSqlFollow(const TSqlServerLogin &login, const QString &call, TLogBook &book,
                       QObject *parent)
    : TTeamLink(parent)
    , m_book(book)
    , m_thread(QStringLiteral("sql server"), new TSqlWorker(login, call))
    , m_worker(m_thread.Worker())
{
    qRegisterMetaType<TSqlChange>();
    qRegisterMetaType<QList<TQso>>();
    connect(this, &TSqlFollow::SendRequested, m_worker, &TSqlWorker::Send);
    connect(this, &TSqlFollow::PollRequested, m_worker, &TSqlWorker::Poll);
    connect(m_worker, &TSqlWorker::Applied, this, [this](quint64 seq) {
        m_applied = seq;
        Answered();
    });
    connect(m_worker, &TSqlWorker::Refused, this, [this](quint64, const QString &text) {
        // The group's log stays as the server has it, and this station takes it again.
        qWarning("The SQL server refused a change: %s", qPrintable(text));
        m_wantLog = true;
    });
    connect(m_worker, &TSqlWorker::LogRead, this, &TSqlFollow::TakeLog);
    connect(m_worker, &TSqlWorker::Polled, this, [this] {
        m_polling = false;
        Answered();
    });
    connect(m_worker, &TSqlWorker::Lost, this, [this](const QString &text) {
        m_workerLost = true;
        Fail(text);
    });
    connect(m_worker, &TSqlWorker::Back, this, [this] {
        m_workerLost = false;
        Answered();
    });
    connect(&book, &TLogBook::LogChanged, this, &TSqlFollow::Changed);
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, &TSqlFollow::Poll);
}

TSqlFollow::~TSqlFollow()
{
    m_timer.stop();
    // What waits is sent while the server answers, then the connection is closed, all on the
    // worker's thread. A worker held by a server that does not answer is left to end with its
    // time-out: the windows do not wait for it.
    TSqlWorker *worker = m_worker;
    if (!m_thread.Stop([worker] { worker->Close(); }, CloseWaitMs))
        qWarning("The SQL server did not answer at the end; its connection is left to time out.");
}

bool TSqlFollow::Open(QString &problem)
{
    bool opened = false;
    QList<TQso> log;
    // Before the windows exist: the start-up waits here, bounded by the connection's time-outs.
    QMetaObject::invokeMethod(
        m_worker, [&] { opened = m_worker->Open(problem, log); }, Qt::BlockingQueuedConnection);
    m_startLog = log;
    return opened;
}

bool TSqlFollow::StartReplacesBook() const
{
    return !BeginsWith(m_startLog, m_book.Qsos());
}

void TSqlFollow::Start()
{
    m_started = true;
    TakeLog(m_startLog, m_sent, true);
    m_startLog.clear();
    m_sinceAnswer.start();
    m_timer.start();
    ShowState();
}

void TSqlFollow::StartNetwork(int mode, const QString &serverAddress)
{
    Q_UNUSED(mode);
    Q_UNUSED(serverAddress);
    emit ChecksumBoxShown(false);
    ShowState();
}

void TSqlFollow::ShowState()
{
    ShowIndicatorState(QStringLiteral("SQL"), Connected() ? TNetColour::Green : TNetColour::Red,
                       true);
}

void TSqlFollow::Poll()
{
    const bool waiting = m_polling || m_sent != m_applied;
    if (waiting && m_sinceAnswer.isValid() && m_sinceAnswer.elapsed() > LostAfterMs)
        Fail(TSqlServer::Unreachable());
    if (m_polling)
        return;
    if (!waiting)
        m_sinceAnswer.restart();
    m_polling = true;
    const bool wantLog = m_wantLog;
    m_wantLog = false;
    emit PollRequested(wantLog);
}

void TSqlFollow::Queue(TSqlChange change)
{
    if (!m_polling && m_sent == m_applied)
        m_sinceAnswer.restart();
    change.seq = ++m_sent;
    emit SendRequested(change);
}

void TSqlFollow::Changed(const TLogChange &change)
{
    // Before Start the book holds the station's own file (loaded at start), which the group's
    // log is about to replace: passed on, it would replace the group's log instead.
    if (!m_started || m_taking || change.remote)
        return;
    using Kind = TLogChange::Kind;
    TSqlChange sql;
    sql.guid = change.guid;
    sql.qso = change.after;
    sql.before = change.before;
    switch (change.kind) {
    case Kind::Appended:
        sql.kind = TSqlChange::Kind::Insert;
        sql.guid = LastGuid;
        break;
    case Kind::Inserted:
        sql.kind = TSqlChange::Kind::Insert;
        if (change.guid < m_book.Count()) {
            sql.hasFollowing = true;
            sql.following = m_book.Qso(change.guid + 1);
        }
        break;
    case Kind::Replaced:
        sql.kind = TSqlChange::Kind::Replace;
        break;
    case Kind::Deleted:
        sql.kind = TSqlChange::Kind::Delete;
        break;
    case Kind::Reset:
        sql.kind = TSqlChange::Kind::ReplaceLog;
        sql.log = m_book.Qsos();
        break;
    }
    Queue(sql);
    if (change.kind == Kind::Reset)
        return;
    for (const int guid : change.rescored) {
        if (guid < 1 || guid > m_book.Count())
            continue;
        TSqlChange points;
        points.kind = TSqlChange::Kind::Points;
        points.guid = guid;
        points.qso = m_book.Qso(guid);
        Queue(points);
    }
}

void TSqlFollow::TakeLog(const QList<TQso> &log, quint64 appliedSeq, bool erased)
{
    Answered();
    if (appliedSeq != m_sent) {
        // Changes of this station are not in it yet: it is asked for again after them.
        m_wantLog = true;
        return;
    }
    const QList<TQso> &mine = m_book.Qsos();
    const bool sameStart = BeginsWith(log, mine);
    m_taking = true;
    try {
        if (sameStart && log.size() - mine.size() <= AppendOneByOne) {
            // The usual case: the others' new QSOs at the end, one by one for the views.
            for (qsizetype i = mine.size(); i < log.size(); ++i)
                m_book.AppendRemote(log[i]);
        } else if (log.isEmpty()) {
            // Only an erase in the journal empties the log: an empty answer alone may be a
            // server that came back without its tables' rows readable yet.
            if (erased)
                m_book.Erase();
            else
                m_wantLog = true;
        } else {
            m_book.ReplaceAll(log);
        }
    } catch (const TKordvexError &error) {
        qWarning("The group's log could not be taken: %s", qPrintable(error.Text()));
        m_wantLog = true;
    }
    m_taking = false;
}

void TSqlFollow::Answered()
{
    m_sinceAnswer.restart();
    if (m_failing && !m_workerLost) {
        m_failing = false;
        ShowState();
    }
}

void TSqlFollow::Fail(const QString &text)
{
    if (m_failing)
        return;
    m_failing = true;
    qCWarning(lcSql).noquote() << "the group's log is not followed:" << text;
    ShowState();
    emit Status(text);
}
