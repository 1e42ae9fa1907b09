#pragma once

#include "NetProtocol.h"
#include "Qso.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

// Where a station stands in bringing its log in line with its team's, in one place.
//
//   Idle       nothing is being done: a client sends its heartbeat and reconnects by itself.
//   Deciding   the operator is asked: after a checksum error (take the server's log, or hand
//              this one over), or about a peer's offer of its log.
//   Offering   this station offered its log ("ERASE") and serves the peer's requests for it.
//   Receiving  this station asks a peer for its log QSO by QSO; what comes is kept aside until
//              it is whole. Other stations' edits, deletions and insertions are left alone then.
//
// Every state but Idle is a synchronisation in progress: no heartbeat, no second question.
class TNetSync
{
public:
    enum class State { Idle, Deciding, Offering, Receiving };
    enum class Event {
        ChecksumError, // the logs were found different: the operator is asked
        PeerOffer,     // a peer offers its log: the operator is asked
        Declined,      // the operator took nothing and offered nothing
        Take,          // a peer's log is received (on the operator's word)
        Offer,         // this station's log is offered to the server
        OfferOver,     // the offer ended: served to its end, refused, or no word came in time
        ReceptionOver, // the reception ended, whole or broken off
        ServerTick,    // a server's clock: nothing of a client's offer outlasts one tick there
    };

    State Current() const { return m_state; }
    static QString Name(State state);
    // Moves on by the event; false when the event means nothing in this state (nothing changes).
    bool Apply(Event event);

    bool InProgress() const { return m_state != State::Idle; }
    bool Receiving() const { return m_state == State::Receiving; }

    // A peer's offer (its connection's serial); false when another synchronisation runs.
    bool OfferFrom(quint64 peer);
    // The peer whose offer is decided, or whose log is received; 0 for none.
    quint64 Peer() const { return m_peer; }

    // This station offered its log: the offer lasts while the peer keeps asking for it.
    bool Offered();
    void OfferAsked() { m_offerClock.restart(); }
    bool OfferOverdue(qint64 ms) const
    {
        return m_state == State::Offering && m_offerClock.isValid() && m_offerClock.elapsed() > ms;
    }

    // The reception of a peer's log; false when one cannot start now.
    bool StartReception(quint64 peer);
    // The position asked for next. Several requests may be open at once: the peer answers them
    // in the order asked.
    int NextRequest() { return ++m_requested; }
    int Requested() const { return m_requested; }
    int Received() const { return int(m_received.size()); }
    // A QSO of the peer's log: kept when it answers the oldest request still open.
    bool Keep(const TNetQso &qso);
    // The end of the peer's log may come: it answers the oldest request still open.
    bool Whole() const { return m_received.size() < m_requested; }
    // A QSO appended here while the reception runs: it stays when the received log is put in.
    void AddedMeanwhile(const TQso &qso);
    // Ends the reception: what came, and what was appended here meanwhile.
    struct TReception
    {
        QList<TQso> received;
        QList<TQso> meanwhile;
    };
    TReception EndReception();

private:
    State m_state = State::Idle;
    quint64 m_peer = 0;
    QElapsedTimer m_offerClock;
    int m_requested = 0;
    QList<TQso> m_received;
    QList<TQso> m_meanwhile;
};
