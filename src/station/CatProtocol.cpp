#include "CatProtocol.h"

#include <limits>

namespace {

quint8 Bcd(int value)
{
    return quint8(((value / 10) % 10) << 4 | (value % 10));
}

// Whether an answer is FE FE E0 addr command with at least dataBytes bytes after it.
bool IcomAnswer(const QByteArray &answer, quint8 address, quint8 command, int dataBytes)
{
    return answer.size() >= 5 + dataBytes && quint8(answer[0]) == 0xFE &&
           quint8(answer[1]) == 0xFE && quint8(answer[2]) == IcomController &&
           quint8(answer[3]) == address && quint8(answer[4]) == command;
}

} // namespace

const QList<TTrxRecord> &TrxList()
{
    using P = TCatProtocol;
    static const QList<TTrxRecord> list = {
        {QStringLiteral("..."), P::None, 0},
        {QStringLiteral("Icom 706"), P::Icom, 0x48},
        {QStringLiteral("Icom 706 MKII"), P::Icom, 0x4E},
        {QStringLiteral("Icom 706 MKIIG"), P::Icom, 0x58},
        {QStringLiteral("Icom 746"), P::Icom, 0x56},
        {QStringLiteral("Icom 746 Pro"), P::Icom, 0x66},
        {QStringLiteral("Icom 751"), P::Icom, 0x1C},
        {QStringLiteral("Icom 756"), P::Icom, 0x50},
        {QStringLiteral("Icom 756 Pro"), P::Icom, 0x5C},
        {QStringLiteral("Icom 756 Pro II"), P::Icom, 0x64},
        {QStringLiteral("Icom 756 Pro III"), P::Icom, 0x6E},
        {QStringLiteral("Icom 7600"), P::Icom, 0x7A},
        {QStringLiteral("Icom 7700"), P::Icom, 0x74},
        {QStringLiteral("Icom 775"), P::Icom, 0x46},
        {QStringLiteral("Icom 7800"), P::Icom, 0x6A},
        {QStringLiteral("Kenwood TS-590"), P::Kenwood, 0},
    };
    return list;
}

std::optional<TTrxRecord> FindTrx(const QString &name)
{
    for (const TTrxRecord &trx : TrxList())
        if (trx.name == name)
            return trx;
    return std::nullopt;
}

QByteArray IcomRequest(quint8 address, quint8 command)
{
    return QByteArray{"\xFE\xFE", 2} + char(address) + char(IcomController) + char(command) +
           char(0xFD);
}

QByteArray IcomSetFrequencyFrame(quint8 address, int frequency)
{
    QByteArray frame{"\xFE\xFE", 2};
    frame += char(address);
    frame += char(IcomController);
    frame += char(IcomSetFrequency);
    frame += char(0x00);
    frame += char(Bcd(frequency % 100));
    frame += char(Bcd((frequency % 10000) / 100));
    frame += char(Bcd(frequency / 10000));
    frame += char(0x00);
    frame += char(0xFD);
    return frame;
}

std::optional<int> ParseIcomFrequency(const QByteArray &answer, quint8 address)
{
    if (!IcomAnswer(answer, address, IcomReadFrequency, 5))
        return std::nullopt;
    // Bytes 4, 3 and 2 of the five, each as two hexadecimal digits, read as one decimal number.
    const QByteArray digits =
        answer.mid(8, 1).toHex() + answer.mid(7, 1).toHex() + answer.mid(6, 1).toHex();
    bool isNumber = false;
    const int frequency = digits.toInt(&isNumber, 10);
    return isNumber ? std::optional<int>(frequency) : std::nullopt;
}

std::optional<int> ParseIcomMode(const QByteArray &answer, quint8 address)
{
    if (!IcomAnswer(answer, address, IcomReadMode, 1))
        return std::nullopt;
    switch (quint8(answer[5])) {
    case 0x00: // LSB
    case 0x01: // USB
        return 0;
    case 0x02:
        return 5; // AM
    case 0x03:
        return 1; // CW
    case 0x04:
        return 3; // RTTY
    case 0x05:
        return 2; // FM
    default:
        return 0;
    }
}

int ParseKenwoodFrequency(const QByteArray &answer)
{
    QByteArray rest = answer;
    if (rest.startsWith('F'))
        rest.remove(0, 1);
    if (rest.startsWith('A'))
        rest.remove(0, 1);
    while (rest.startsWith('0'))
        rest.remove(0, 1);
    bool isNumber = false;
    const qint64 hz = rest.toLongLong(&isNumber, 10);
    if (!isNumber || hz < 0 || hz / 100 > std::numeric_limits<int>::max())
        return 0;
    return int(hz / 100);
}

int ParseKenwoodMode(const QByteArray &answer)
{
    QByteArray rest = answer;
    if (rest.startsWith('M'))
        rest.remove(0, 1);
    if (rest.startsWith('D'))
        rest.remove(0, 1);
    switch (rest.isEmpty() ? '\0' : rest.at(0)) {
    case '1':
    case '2':
        return 0; // SSB
    case '3':
    case '7':
        return 1; // CW
    case '4':
        return 2; // FM
    case '5':
        return 5; // AM
    case '6':
        return 3; // RTTY
    default:
        return 0;
    }
}
