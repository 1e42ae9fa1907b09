#include "NetHandler.h"

#include "Errors.h"
#include "LogBook.h"
#include "LogStore.h"
#include "NetProtocol.h"
#include "NetSync.h"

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

TNetHandler::TNetHandler(TLogBook &book, const TNetSync &sync, QObject *parent)
    : QObject(parent)
    , m_book(book)
    , m_sync(sync)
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
    return Handle(SplitNetMessage(text), peer);
}

QString TNetHandler::Handle(const TNetMessage &message, quint64 peer)
{
    try {
        return Dispatch(message, peer);
    } catch (const TKordvexError &error) {
        emit Problem(QStringLiteral("Network: ") + message.command + QStringLiteral(": ") +
                     error.Text());
        return QString();
    }
}

bool TNetHandler::InPlace(const QString &tail, int guid) const
{
    const std::optional<TNetPlace> place = ParseNetPlace(tail);
    if (!place)
        return true; // an older sender names nothing: its change is carried out as it comes
    if (!place->crc)
        return guid == m_book.Count() + 1;
    return guid >= 1 && guid <= m_book.Count() && quint32(m_book.Qso(guid).CRC32) == *place->crc;
}

QString TNetHandler::Dispatch(const TNetMessage &message, quint64 peer)
{
    using Kind = TLogChange::Kind;
    const QString &command = message.command;
    const QString &argument = message.argument;
    const QString &tail = message.tail;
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
        emit LogServed();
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
    const bool positional = command == QLatin1String("DEL") || command == QLatin1String("EDIT") ||
                            command == QLatin1String("INS");
    if (m_sync.Receiving()) {
        if (positional || command == QLatin1String("ERRCRC"))
            return QString(); // the log is being replaced: the heartbeat brings these back later
    } else if (command == QLatin1String("ERRCRC")) {
        emit CrcErrorReported(argument);
        return QStringLiteral("!");
    } else if (positional) {
        const bool del = command == QLatin1String("DEL");
        const TNetQso net = del ? TNetQso{NumberOf(argument), {}} : ParseNetQso(argument);
        if (!InPlace(tail, net.guid)) {
            emit Misplaced(command, net.guid, peer);
            return QStringLiteral("!"); // nothing changed here: nothing to pass on
        }
        if (del) {
            m_book.ApplyRemote(Kind::Deleted, net.guid, {});
            return QStringLiteral("OK[DEL]") + tail;
        }
        if (command == QLatin1String("EDIT")) {
            if (TLogStore::Storable(net.qso))
                m_book.ApplyRemote(Kind::Replaced, net.guid, net.qso);
            else
                m_book.ApplyRemote(Kind::Deleted, net.guid, {});
            return QStringLiteral("OK[EDIT]") + tail;
        }
        if (TLogStore::Storable(net.qso))
            m_book.ApplyRemote(Kind::Inserted, net.guid, net.qso);
        return QStringLiteral("OK[INS]");
    }
    if (command == QLatin1String("QSO")) {
        if (argument == QLatin1String("NIL")) {
            emit ReceptionEnded();
            return QStringLiteral("!");
        }
        // Kept aside by the reception; the log itself changes only when it is whole.
        emit QsoReceived(ParseNetQso(argument));
        return QStringLiteral("!");
    }
    if (command == QLatin1String("ERASE")) {
        emit EraseRequested(peer);
        return QStringLiteral("!");
    }
    return QString();
}
