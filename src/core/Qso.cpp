#include "Qso.h"

#include "Text.h"

#include <QByteArray>
#include <array>
#include <cstring>

namespace {

constexpr std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> CrcTable = MakeCrcTable();

void AddBytes(quint32 &crc, const char *data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ CrcTable[(crc ^ quint8(data[i])) & 0xFF];
}

template <typename T> void AddLittleEndian(quint32 &crc, T value)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
                  "the checksum is defined on little-endian bytes");
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    AddBytes(crc, bytes, sizeof(T));
}

// Length byte, then the first length-1 bytes of the text.
void AddShortText(quint32 &crc, const QString &text)
{
    const QByteArray utf8 = QsoText(text).toUtf8();
    if (utf8.isEmpty())
        return;
    const char length = char(utf8.size());
    AddBytes(crc, &length, 1);
    AddBytes(crc, utf8.constData(), size_t(utf8.size() - 1));
}

} // namespace

QString QsoText(const QString &text)
{
    return CutUtf8(text, QsoTextBytes);
}

quint32 QsoCrc32(const TQso &qso)
{
    quint32 crc = 0xFFFFFFFFu;
    AddLittleEndian(crc, qso.DT);
    AddLittleEndian(crc, qso.FREQ);
    AddLittleEndian(crc, qso.MODE);
    AddShortText(crc, qso.CALS);
    AddShortText(crc, qso.TXNR);
    AddShortText(crc, qso.RXNR);
    return ~crc;
}

QString ChecksumText(quint32 checksum)
{
    return QStringLiteral("%1").arg(checksum, 8, 16, QLatin1Char('0')).toUpper();
}
