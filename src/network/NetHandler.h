#pragma once

#include <QObject>
#include <QString>

class TLogBook;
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

    QString HandleNetMessage(const QString &text);

    // Set while this station receives a log: changes of other stations are ignored then.
    bool LogReceiving() const { return m_logReceiving; }
    void SetLogReceiving(bool on) { m_logReceiving = on; }
    // Set while a synchronisation is being decided or runs.
    bool SyncInProgress() const { return m_syncInProgress; }
    void SetSyncInProgress(bool on) { m_syncInProgress = on; }
    int MismatchCount() const { return m_mismatches; }
    // This station's log checksum as it is shown and sent.
    QString ChecksumText() const;

signals:
    // The server found this station's log different twice in a row ("ERRCRC").
    void CrcErrorReported();
    // A QSO of a log being received was stored: time to ask for the next.
    void QsoReceived();
    // The peer has no more QSOs ("QSO[NIL]"): the reception is complete.
    void ReceptionEnded();
    // A peer hands its log over ("ERASE"): this station is to erase its log and receive that one.
    void EraseRequested();
    // A message that could not be used, for the status line.
    void Problem(const QString &text);

private:
    QString Handle(const QString &command, const QString &argument, const QString &tail);
    // Whether the log holds this QSO already.
    bool Holds(const TQso &qso) const;

    TLogBook &m_book;
    bool m_logReceiving = false;
    bool m_syncInProgress = false;
    quint8 m_mismatches = 0;
};
