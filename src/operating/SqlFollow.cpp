#include "SqlFollow.h"

#include "Errors.h"
#include "LogBook.h"

TSqlJournalReader::TSqlJournalReader(const TSqlServerLogin &login, const QString &call)
    : m_login(login)
    , m_call(call)
{
    m_login.readOnly = true;
}

TSqlJournalReader::~TSqlJournalReader() = default;

void TSqlJournalReader::Read(quint32 after)
{
    try {
        if (!m_server || !m_server->Connected()) {
            // Named after the thread, so that two stations in one process keep their own.
            auto server = std::make_unique<TSqlServer>(
                QStringLiteral("kordvex_journal_%1").arg(quintptr(this), 0, 16));
            QString problem;
            if (!server->ConnectSqlServer(m_login, problem) ||
                !server->EnsureSqlTables(m_call, problem)) {
                emit Failed(problem);
                return;
            }
            m_server = std::move(server);
        }
        quint32 lastRead = after;
        const QList<TSqlEvent> events = m_server->ReadJournal(after, &lastRead);
        emit Read_(events, lastRead);
    } catch (const TKordvexError &error) {
        // The next question opens the connection anew.
        m_server.reset();
        emit Failed(error.Text());
    }
}

void TSqlJournalReader::Close()
{
    m_server.reset();
}

TSqlFollow::TSqlFollow(TSqlServer &server, TLogBook &book, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_book(book)
{
    qRegisterMetaType<QList<TSqlEvent>>();
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, &TSqlFollow::Poll);
    m_reader = new TSqlJournalReader(server.Login(), server.Call());
    m_reader->moveToThread(&m_thread);
    connect(this, &TSqlFollow::ReadRequested, m_reader, &TSqlJournalReader::Read);
    connect(m_reader, &TSqlJournalReader::Read_, this, &TSqlFollow::Take);
    connect(m_reader, &TSqlJournalReader::Failed, this, &TSqlFollow::Fail);
    m_thread.setObjectName(QStringLiteral("sql journal"));
    m_thread.start();
}

TSqlFollow::~TSqlFollow()
{
    m_timer.stop();
    // The reader's connection is closed on its own thread; a question still waiting for a
    // server that does not answer ends with the reading time-out.
    QMetaObject::invokeMethod(m_reader, &TSqlJournalReader::Close, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_reader;
}

void TSqlFollow::Start()
{
    try {
        m_lastSeen = m_server.LastEventId();
    } catch (const TKordvexError &error) {
        Fail(error.Text());
    }
    m_timer.start();
}

void TSqlFollow::Poll()
{
    if (m_asked)
        return;
    m_asked = true;
    emit ReadRequested(m_lastSeen);
}

void TSqlFollow::Take(const QList<TSqlEvent> &events, quint32 lastRead)
{
    m_asked = false;
    try {
        if (m_failing) {
            // The server answers again: the station's own connection is opened anew, and what
            // happened meanwhile is more than the journal may hold for us: the log is read whole.
            if (!m_server.Reconnect())
                return;
            m_failing = false;
            emit Restored();
            m_lastSeen = m_server.LastEventId();
            m_book.FollowStore(false);
            return;
        }
        m_lastSeen = lastRead;
        // New QSOs at the end come in one by one; any other change reads the log again.
        bool appendsOnly = true;
        bool changed = false;
        int next = m_book.Count() + 1;
        for (const TSqlEvent &event : events) {
            if (m_server.TakeOwnEvent(event.id))
                continue; // this station's own change: its view has it already
            changed = true;
            appendsOnly = appendsOnly && event.evnt == 1 && event.guid == next++;
        }
        if (changed)
            m_book.FollowStore(appendsOnly);
    } catch (const TKordvexError &error) {
        Fail(error.Text());
    }
}

void TSqlFollow::Fail(const QString &text)
{
    m_asked = false;
    m_server.SetUnreachable();
    if (!m_failing)
        emit Problem(text);
    m_failing = true;
}
