#include "NetProtocol.h"

#include "Bands.h"
#include "Errors.h"
#include "Text.h"

namespace {

constexpr qsizetype MaxTail = 255;

// The text before the next "%", taken off the front of rest.
QString TakeField(QString &rest)
{
    const qsizetype at = rest.indexOf(QLatin1Char('%'));
    if (at < 0) {
        QString field = rest;
        rest.clear();
        return field;
    }
    QString field = rest.left(at);
    rest.remove(0, at + 1);
    return field;
}

} // namespace

TNetQso ParseNetQso(const QString &text)
{
    TNetQso net;
    QString rest = text;
    bool ok = false;
    net.guid = TakeField(rest).toInt(&ok, 10);
    if (!ok)
        net.guid = 0;
    // The sender's CRC is not used: storing works it out afresh.
    TakeField(rest);
    TQso &q = net.qso;
    q.DT = ParseDateTime(TakeField(rest), DbDateTimeFormat);
    const QString freq = TakeField(rest);
    q.FREQ = freq.toInt(&ok, 10);
    if (!ok)
        throw TConversionError(QStringLiteral("'%1' is not a valid integer value").arg(freq));
    // A mode of no known name counts as the first, SSB.
    q.MODE = quint8(std::max(0, ModeOfName(TrimControl(TakeField(rest)))));
    q.CALS = QsoText(TakeField(rest));
    q.TXNR = QsoText(TakeField(rest));
    q.RXNR = QsoText(TakeField(rest));
    const qsizetype at = rest.indexOf(QLatin1Char('%'));
    if (at < 0) {
        q.OPERATOR = QsoText(rest);
    } else {
        q.OPERATOR = QsoText(rest.left(at));
        q.NOTE = rest.mid(at + 1);
    }
    return net;
}

QString QsoToNetText(const TQso &q, int guid)
{
    QString text = QString::number(guid) + QLatin1Char('%') + ChecksumText(quint32(q.CRC32)) +
                   QLatin1Char('%') + FormatDateTime(DbDateTimeFormat, q.DT) + QLatin1Char('%') +
                   QString::number(q.FREQ) + QLatin1Char('%') + TrimControl(ModeName(q.MODE)) +
                   QLatin1Char('%') + TrimControl(q.CALS) + QLatin1Char('%') + TrimControl(q.TXNR) +
                   QLatin1Char('%') + TrimControl(q.RXNR) + QLatin1Char('%') +
                   TrimControl(q.OPERATOR);
    const QString note = TrimControl(q.NOTE);
    if (!note.isEmpty())
        text += QLatin1Char('%') + note;
    return text;
}

TNetMessage SplitNetMessage(const QString &text)
{
    TNetMessage message;
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    message.command = open < 0 ? QString() : text.left(open);
    if (open >= 0 && close > open)
        message.argument = text.mid(open + 1, close - open - 1);
    if (close >= 0)
        message.tail = text.mid(close + 1, MaxTail);
    return message;
}

QString NetPlaceText(const TNetPlace &place)
{
    return QStringLiteral("CRC=") + (place.crc ? ChecksumText(*place.crc) : QStringLiteral("NONE"));
}

std::optional<TNetPlace> ParseNetPlace(const QString &tail)
{
    // Only the message's own tail: a receiver of old may hand on more after its ";".
    const QString own = tail.left(tail.indexOf(QLatin1Char(';')));
    if (!own.startsWith(QLatin1String("CRC=")))
        return std::nullopt;
    const QString value = own.mid(4);
    if (value == QLatin1String("NONE"))
        return TNetPlace{};
    bool ok = false;
    const quint32 crc = value.toUInt(&ok, 16);
    if (!ok || value.size() != 8)
        return std::nullopt;
    return TNetPlace{crc};
}

std::optional<QByteArray> TNetFramer::Next()
{
    while (true) {
        // Separators between messages, and malformed pieces without a "[".
        const qsizetype open = m_pending.indexOf('[');
        const qsizetype semicolon = m_pending.indexOf(';');
        if (semicolon >= 0 && (open < 0 || semicolon < open)) {
            m_pending.remove(0, semicolon + 1);
            continue;
        }
        if (open < 0)
            return std::nullopt;
        const qsizetype close = m_pending.indexOf(']', open);
        if (close < 0)
            return std::nullopt;
        const qsizetype end = m_pending.indexOf(';', close);
        if (end < 0)
            return std::nullopt;
        QByteArray message = m_pending.left(end + 1);
        m_pending.remove(0, end + 1);
        return message;
    }
}
