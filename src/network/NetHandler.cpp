#include "NetHandler.h"

#include "Errors.h"
#include "LogBook.h"
#include "LogStore.h"
#include "NetProtocol.h"

namespace {

int NumberOf(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw TConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

TNetHandler::TNetHandler(TLogBook &book, QObject *parent)
    : QObject(parent)
    , m_book(book)
{
    connect(&m_book, &TLogBook::LogChanged, this, &TNetHandler::FollowLog);
    FollowLog(TLogChange{});
}

QString TNetHandler::HeldKey(const TQso &q)
{
    // The time in whole seconds as stored; fields split by a character no text carries.
    return QString::number(q.CRC32) + QChar(0x1f) + QString::number(qint64(q.DT * 86400.0 + 0.5)) +
           QChar(0x1f) + q.OPERATOR + QChar(0x1f) + q.NOTE;
}

void TNetHandler::Hold(const TQso &stored, int step)
{
    const QString key = HeldKey(stored);
    auto it = m_held.find(key);
    if (it == m_held.end()) {
        if (step > 0)
            m_held.insert(key, step);
        return;
    }
    *it += step;
    if (*it <= 0)
        m_held.erase(it);
}

void TNetHandler::FollowLog(const TLogChange &change)
{
    using Kind = TLogChange::Kind;
    switch (change.kind) {
    case Kind::Reset:
        m_held.clear();
        m_held.reserve(m_book.Count());
        for (const TQso &q : m_book.Qsos())
            Hold(q, 1);
        break;
    case Kind::Appended:
    case Kind::Inserted:
        Hold(change.after, 1);
        break;
    case Kind::Replaced:
        Hold(change.before, -1);
        Hold(change.after, 1);
        break;
    case Kind::Deleted:
        Hold(change.before, -1);
        break;
    }
}

bool TNetHandler::Holds(const TQso &qso) const
{
    // A client sends a QSO again when it did not hear the answer to it: the same QSO (checksum,
    // time and station) is not stored twice.
    return m_held.contains(HeldKey(TLogStore::StoredForm(qso)));
}

QString TNetHandler::ChecksumText() const
{
    return ::ChecksumText(m_book.Checksum());
}

QString TNetHandler::HandleNetMessage(const QString &text, quint64 peer)
{
    const TNetMessage message = SplitNetMessage(text);
    try {
        return Handle(message.command, message.argument, message.tail, peer);
    } catch (const TKordvexError &error) {
        emit Problem(QStringLiteral("Network: ") + message.command + QStringLiteral(": ") +
                     error.Text());
        return QString();
    }
}

QString TNetHandler::Handle(const QString &command, const QString &argument, const QString &tail,
                            quint64 peer)
{
    using Kind = TLogChange::Kind;
    if (command == QLatin1String("OK"))
        return QStringLiteral("!");
    if (command == QLatin1String("EHLO")) {
        if (argument == ChecksumText()) {
            m_mismatches.remove(peer);
            return QStringLiteral("*OK[EHLO]");
        }
        quint8 &mismatches = m_mismatches[peer];
        if (mismatches < 255)
            ++mismatches;
        return mismatches > 1 ? QStringLiteral("*ERRCRC[EHLO]") : QStringLiteral("*OK[EHLO]");
    }
    if (command == QLatin1String("GETQSO")) {
        const int n = NumberOf(argument);
        if (n >= 1 && n <= m_book.Count())
            return QStringLiteral("*QSO[") + QsoToNetText(m_book.Qso(n), n) + QLatin1Char(']');
        if (n == NetAppendGuid && m_book.Count() > 0)
            return QStringLiteral("*QSO[") + QsoToNetText(m_book.Qso(m_book.Count()), n) +
                   QLatin1Char(']');
        m_syncInProgress = false;
        return QStringLiteral("*QSO[NIL]");
    }
    if (command == QLatin1String("ADD")) {
        // Taken while a log is received too: the received log is put in place with what was
        // added meanwhile, so a new QSO is never lost to a reception.
        const TNetQso net = ParseNetQso(argument);
        if (TLogStore::Storable(net.qso) && !Holds(net.qso))
            m_book.AppendRemote(net.qso);
        return QStringLiteral("#OK[ADD]") + tail;
    }
    if (!m_logReceiving) {
        if (command == QLatin1String("ERRCRC")) {
            emit CrcErrorReported();
            return QStringLiteral("!");
        }
        if (command == QLatin1String("DEL")) {
            m_book.ApplyRemote(Kind::Deleted, NumberOf(argument), {});
            return QStringLiteral("OK[DEL]") + tail;
        }
        if (command == QLatin1String("EDIT")) {
            const TNetQso net = ParseNetQso(argument);
            if (TLogStore::Storable(net.qso))
                m_book.ApplyRemote(Kind::Replaced, net.guid, net.qso);
            else
                m_book.ApplyRemote(Kind::Deleted, net.guid, {});
            return QStringLiteral("OK[EDIT]") + tail;
        }
        if (command == QLatin1String("INS")) {
            const TNetQso net = ParseNetQso(argument);
            if (TLogStore::Storable(net.qso))
                m_book.ApplyRemote(Kind::Inserted, net.guid, net.qso);
            return QStringLiteral("OK[INS]");
        }
    } else if (command == QLatin1String("ERRCRC") || command == QLatin1String("DEL") ||
               command == QLatin1String("EDIT") || command == QLatin1String("INS")) {
        return QString(); // the log is being replaced: the heartbeat brings these back later
    }
    if (command == QLatin1String("QSO")) {
        if (argument == QLatin1String("NIL")) {
            m_syncInProgress = false;
            emit ReceptionEnded();
            return QStringLiteral("!");
        }
        // Kept aside by the reception; the log itself changes only when it is whole.
        emit QsoReceived(ParseNetQso(argument));
        return QStringLiteral("!");
    }
    if (command == QLatin1String("ERASE")) {
        emit EraseRequested();
        return QStringLiteral("!");
    }
    return QString();
}
