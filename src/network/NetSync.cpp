/*
 * Keeps one station's synchronisation state and the data of a log reception. Apply is the only
 * place that changes the state: it ignores events that mean nothing in the current state, stops
 * the offer clock when leaving Offering, and clears the peer on reaching Idle. OfferFrom, Offered
 * and StartReception call Apply first, and only when it moves on do they record the peer, start
 * the clock or reset the reception. Keep collects the peer's QSOs in order until EndReception
 * hands them over with the local appends and returns to Idle.
 */
#include "NetSync.h"

QString TNetSync::Name(State state)
{
    switch (state) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::Deciding:
        return QStringLiteral("deciding");
    case State::Offering:
        return QStringLiteral("offering");
    case State::Receiving:
        return QStringLiteral("receiving");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

bool TNetSync::Apply(Event event)
{
    using S = State;
    using E = Event;
    const S from = m_state;
    S to = from;
    switch (event) {
    case E::ChecksumError:
    case E::PeerOffer:
        // One question at a time, and none while a log goes either way.
        if (from == S::Idle)
            to = S::Deciding;
        break;
    case E::Declined:
        if (from == S::Deciding)
            to = S::Idle;
        break;
    case E::Take:
        // Asked for after the operator's word, or directly (a station that takes its peer's log).
        if (from == S::Idle || from == S::Deciding)
            to = S::Receiving;
        break;
    case E::Offer:
        if (from == S::Deciding)
            to = S::Offering;
        break;
    case E::OfferOver:
        if (from == S::Offering)
            to = S::Idle;
        break;
    case E::ReceptionOver:
        if (from == S::Receiving)
            to = S::Idle;
        break;
    case E::ServerTick:
        if (from == S::Offering)
            to = S::Idle;
        break;
    }
    if (to == from)
        return false;
    // Without this, OfferOverdue could report an offer that has already ended.
    if (from == S::Offering)
        m_offerClock.invalidate();
    if (to == S::Idle)
        m_peer = 0;
    m_state = to;
    return true;
}

bool TNetSync::OfferFrom(quint64 peer)
{
    if (!Apply(Event::PeerOffer))
        return false;
    // Set after Apply, because Apply clears the peer only on reaching Idle, and Deciding is not
    // Idle.
    m_peer = peer;
    return true;
}

bool TNetSync::Offered()
{
    if (!Apply(Event::Offer))
        return false;
    m_offerClock.start();
    return true;
}

bool TNetSync::StartReception(quint64 peer)
{
    if (!Apply(Event::Take))
        return false;
    m_peer = peer;
    m_requested = 0;
    m_received.clear();
    m_meanwhile.clear();
    return true;
}

bool TNetSync::Keep(const TNetQso &qso)
{
    // Example: with 3 received and 5 requested, only guid 4 is kept; guid 6 fails because it was
    // never requested.
    if (m_state != State::Receiving || qso.guid != Received() + 1 || qso.guid > m_requested)
        return false;
    m_received << qso.qso;
    return true;
}

void TNetSync::AddedMeanwhile(const TQso &qso)
{
    if (m_state == State::Receiving)
        m_meanwhile << qso;
}

TNetSync::TReception TNetSync::EndReception()
{
    TReception reception{std::move(m_received), std::move(m_meanwhile)};
    m_received.clear();
    m_meanwhile.clear();
    m_requested = 0;
    // If the state is not Receiving, this changes nothing and the lists returned are empty.
    Apply(Event::ReceptionOver);
    return reception;
}
