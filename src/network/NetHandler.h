#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include "NetProtocol.h"

class TLogBook;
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
class TNetHandler : public QObject
{
    Q_OBJECT

public:
    explicit TNetHandler(TLogBook &book, QObject *parent = nullptr);

    // peer: who sent it (a server counts each client's differing heartbeats on their own).
    QString HandleNetMessage(const QString &text, quint64 peer = 0);

    // Set while this station receives a log: other stations' edits, deletions and insertions are
    // ignored then (the log is about to be replaced); their new QSOs are taken as always.
    bool LogReceiving() const { return m_logReceiving; }
    void SetLogReceiving(bool on) { m_logReceiving = on; }
    // Set while a synchronisation is being decided or runs.
    bool SyncInProgress() const { return m_syncInProgress; }
    void SetSyncInProgress(bool on) { m_syncInProgress = on; }
    int MismatchCount(quint64 peer = 0) const { return m_mismatches.value(peer); }
    void ForgetPeer(quint64 peer) { m_mismatches.remove(peer); }
    // This station's log checksum as it is shown and sent.
    QString ChecksumText() const;

signals:
    // The server found this station's log different twice in a row ("ERRCRC").
    void CrcErrorReported();
    // A QSO of a log being received ("QSO"): the network keeps it aside (the log stays as it is
    // until the reception is whole) and asks for the next.
    void QsoReceived(const TNetQso &qso);
    // The peer has no more QSOs ("QSO[NIL]"): the reception is complete.
    void ReceptionEnded();
    // A peer offers its log ("ERASE"): this station's operator decides whether to take it.
    void EraseRequested();
    // A message that could not be used, for the status line.
    void Problem(const QString &text);

private:
    QString Handle(const QString &command, const QString &argument, const QString &tail,
                   quint64 peer);

public:
    // Whether the log holds this QSO already (its checksum, time, station and note).
    bool Holds(const TQso &qso) const;

private:
    static QString HeldKey(const TQso &stored);
    void Hold(const TQso &stored, int step);
    void FollowLog(const TLogChange &change);

    TLogBook &m_book;
    // The QSOs of the log by what makes a QSO sent twice the same, kept in step with every
    // change: a QSO that comes again is found without a walk through the log.
    QHash<QString, int> m_held;
    bool m_logReceiving = false;
    bool m_syncInProgress = false;
    // Differing heartbeats in a row, per peer: one agreeing client must not hide that another
    // differs, or that one would never be told.
    QHash<quint64, quint8> m_mismatches;
};
