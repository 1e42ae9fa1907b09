#include "SqlFollow.h"

#include "Errors.h"
#include "LogBook.h"
#include "SqlServer.h"

TSqlFollow::TSqlFollow(TSqlServer &server, TLogBook &book, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_book(book)
{
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, &TSqlFollow::Poll);
}

void TSqlFollow::Start()
{
    try {
        m_lastSeen = m_server.LastEventId();
    } catch (const TKordvexError &error) {
        m_failing = true;
        emit Problem(error.Text());
    }
    m_timer.start();
}

void TSqlFollow::Poll()
{
    try {
        if (m_failing) {
            // Opening waits for the server's time-out: tried every ReconnectPolls polls, not on
            // every one, so that the windows stay quick while the server is away.
            if (++m_pollsFailed % ReconnectPolls != 0 || !m_server.Reconnect())
                return;
        }
        const QList<TSqlEvent> events = m_server.ReadEvents(m_lastSeen, &m_lastSeen);
        if (m_failing) {
            m_failing = false;
            m_pollsFailed = 0;
            emit Restored();
            // What happened meanwhile is more than the journal may hold for us: read it all.
            m_book.FollowStore(false);
            m_lastSeen = m_server.LastEventId();
            return;
        }
        if (events.isEmpty())
            return;
        // New QSOs at the end come in one by one; any other change reads the log again.
        bool appendsOnly = true;
        int next = m_book.Count() + 1;
        for (const TSqlEvent &event : events)
            appendsOnly = appendsOnly && event.evnt == 1 && event.guid == next++;
        m_book.FollowStore(appendsOnly);
    } catch (const TKordvexError &error) {
        if (!m_failing)
            emit Problem(error.Text());
        m_failing = true;
    }
}
