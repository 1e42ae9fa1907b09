#pragma once

// The team's wire protocol: a message is COMMAND "[" ARGUMENT "]" followed by ";", as UTF-8 text.
// A QSO travels as ten fields separated by "%" (GUID, CRC32, DT, FREQ, MODE, CALS, TXNR, RXNR,
// OPERATOR, and NOTE only when there is one); the receiver scores it by its own rules. DEL, EDIT
// and INS carry after their "]" the CRC of the QSO they were made on ("DEL[7]CRC=89ABCDEF;").

#include "Qso.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <optional>

constexpr quint16 NetworkPort = 55733;
// The GUID of an ADD (append at the end) and of "the last QSO".
constexpr int NetAppendGuid = 65535;

// A QSO as it came over the network: the position it was sent for, and the record.
struct TNetQso
{
    qint32 guid = 0;
    TQso qso;
};
Q_DECLARE_METATYPE(TNetQso)

// Reads a QSO transfer text. Throws TConversionError when the date, the time or the frequency is
// not readable; a GUID or CRC that is no number reads as 0; texts are cut as the log cuts them.
TNetQso ParseNetQso(const QString &text);
// The transfer text of a QSO, with field 1 = guid.
QString QsoToNetText(const TQso &qso, int guid);

// The parts of a received message: the text before the first "[", between it and the first "]",
// and at most 255 characters after that.
struct TNetMessage
{
    QString command;
    QString argument;
    QString tail;
};
TNetMessage SplitNetMessage(const QString &text);

// What a positional change (DEL, EDIT, INS) says of the QSO that stood at its position in the
// sender's log before the change: "CRC=" and its CRC32 in eight hexadecimal digits, or "CRC=NONE"
// when none stood there (an insertion at the end). It follows the "]" of the message, where a
// receiver that does not know it finds it in the tail and ignores it; a receiver that knows it
// changes nothing when its own QSO at that position is another one.
struct TNetPlace
{
    std::optional<quint32> crc; // none: no QSO stood there
};
QString NetPlaceText(const TNetPlace &place);
// The place a message's tail names; nothing when the tail names none (an older sender).
std::optional<TNetPlace> ParseNetPlace(const QString &tail);

// Takes whole messages out of the bytes of one connection, which TCP delivers in any pieces. A
// message ends at the first ";" after its "]" (a note may hold ";" and "%"); a ";" before any "["
// ends a malformed message, which is dropped; ";" between messages are skipped; the start of a
// message waits for its rest.
class TNetFramer
{
public:
    // More than this without a complete message is no peer of ours.
    static constexpr qsizetype MaxPending = 64 * 1024;

    void Append(const QByteArray &bytes) { m_pending += bytes; }
    // The next complete message, with its ";"; nothing when none is complete yet.
    std::optional<QByteArray> Next();
    // What waits has grown past MaxPending without a complete message.
    bool Overflowing() const { return m_pending.size() > MaxPending; }
    qsizetype Pending() const { return m_pending.size(); }
    void Clear() { m_pending.clear(); }

private:
    QByteArray m_pending;
};
