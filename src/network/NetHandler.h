#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include "NetProtocol.h"

class TLogBook;
class TNetSync;
struct TLogChange;
struct TQso;

// What a station does with one message of the team's protocol, server or client alike: the
// changes of other stations go into the log through the log book (scored by this station's
// rules), GETQSO is answered from the log, and a heartbeat's checksum is compared with this
// station's.
//
// The answer: empty or "!" for nothing to send; otherwise the text to send, with the prefixes the
// receive path takes off: "#" (the number of QSOs changed) and then "*" (the answer goes to the
// sender only, and nothing is relayed).
//
// Bad input (a date, frequency or position that is no number, a position outside the log) changes
// nothing, answers nothing, and is told by Problem.
//
// A deletion, edit or insertion that names the QSO it was made on (NetPlaceText) is checked
// against the QSO at that position here: when the two logs' orders differ, nothing is changed,
// nothing is answered or relayed, and Misplaced asks for the logs to be brought together. One that
// names none (an older sender) is carried out as it comes.
//
// Where this station stands in a synchronisation is the sync object's (TNetSync); the handler
// only reads it.
class TNetHandler : public QObject
{
    Q_OBJECT

public:
    TNetHandler(TLogBook &book, const TNetSync &sync, QObject *parent = nullptr);

    // peer: who sent it (a server counts each client's differing heartbeats on their own).
    QString HandleNetMessage(const QString &text, quint64 peer = 0);
    // The same for a message already taken apart.
    QString Handle(const TNetMessage &message, quint64 peer = 0);

    int MismatchCount(quint64 peer = 0) const { return m_mismatches.value(peer); }
    void ForgetPeer(quint64 peer) { m_mismatches.remove(peer); }
    // This station's log checksum as it is shown and sent.
    QString ChecksumText() const;
    // Whether the log holds this QSO already (its checksum, time, station and note).
    bool Holds(const TQso &qso) const;

signals:
    // The server found this station's log different ("ERRCRC"): about "EHLO" for two differing
    // heartbeats in a row, about "DEL", "EDIT" or "INS" for a change that met another QSO there.
    void CrcErrorReported(const QString &about);
    // A QSO of a log being received ("QSO"): the network keeps it aside (the log stays as it is
    // until the reception is whole) and asks for the next.
    void QsoReceived(const TNetQso &qso);
    // The peer has no more QSOs ("QSO[NIL]"): the reception is complete.
    void ReceptionEnded();
    // This station answered a request past the end of its log ("*QSO[NIL]"): its offer is served.
    void LogServed();
    // A peer offers its log ("ERASE"): this station's operator decides whether to take it.
    void EraseRequested(quint64 peer);
    // A change of the peer's (command "DEL", "EDIT" or "INS") names another QSO than the one at
    // its position here: nothing was changed.
    void Misplaced(const QString &command, int guid, quint64 peer);
    // A message that could not be used, for the status line.
    void Problem(const QString &text);

private:
    QString Dispatch(const TNetMessage &message, quint64 peer);
    // Whether the QSO at guid is the one the message's tail names (or it names none).
    bool InPlace(const QString &tail, int guid) const;

    static QString HeldKey(const TQso &stored);
    void Hold(const TQso &stored, int step);
    void FollowLog(const TLogChange &change);

    TLogBook &m_book;
    const TNetSync &m_sync;
    // The QSOs of the log by what makes a QSO sent twice the same, kept in step with every
    // change: a QSO that comes again is found without a walk through the log.
    QHash<QString, int> m_held;
    // Differing heartbeats in a row, per peer: one agreeing client must not hide that another
    // differs, or that one would never be told.
    QHash<quint64, quint8> m_mismatches;
};
