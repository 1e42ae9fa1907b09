#pragma once

#include "DateTime.h"

#include <QString>
#include <QtGlobal>

// One QSO in memory. Texts of the short fields are cut to QsoTextBytes bytes of UTF-8.
struct TQso
{
    qint32 CRC32 = 0; // 0 until stored
    TDateTime DT = 0; // UTC, whole seconds
    qint32 FREQ = 0;  // kHz
    quint8 MODE = 0;  // mode index
    QString CALS;
    QString TXNR;
    QString RXNR;
    quint16 SCORE = 0;
    quint16 MULTI = 0;
    quint16 BONUS = 0;
    QString OPERATOR;
    QString NOTE;

    bool operator==(const TQso &) const = default;
};

constexpr int QsoTextBytes = 16;

// The form a text takes in a QSO field: its first 16 bytes, never half a character.
QString QsoText(const QString &text);

// The checksum every station of a team computes alike for the same QSO: CRC-32 over DT (8 bytes
// LE double), FREQ (4 bytes LE), MODE (1 byte), then CALS, TXNR and RXNR each as its length byte
// followed by all but its last byte. SCORE, MULTI, BONUS, OPERATOR and NOTE are not covered.
quint32 QsoCrc32(const TQso &qso);

// The stored form of a 32-bit checksum: the signed value of the same bits.
inline qint32 SignedCrc(quint32 crc)
{
    return qint32(crc);
}

// Eight upper-case hexadecimal digits, as the log checksum is shown and sent.
QString ChecksumText(quint32 checksum);
