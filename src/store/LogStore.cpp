/*
 * Gives one face to the log by passing every call to m_storage, which is the file storage unless a
 * server storage has been set. Changes first pass Storable or Refusal and go down in StoredForm. A
 * writer belongs to the file storage alone, and its WriteFailed signal is passed on as this
 * object's own.
 */
#include "LogStore.h"

#include "Errors.h"
#include "FileLogStorage.h"
#include "LogWriter.h"
#include "ServerLogStorage.h"
#include "Text.h"

TLogStore::TLogStore(TDatabase &database, QObject *parent)
    : QObject(parent)
    , m_file(std::make_unique<TFileLogStorage>(database))
    , m_storage(m_file.get())
{}

TLogStore::~TLogStore() = default;

void TLogStore::SetSqlServer(TSqlServer *server)
{
    // A non-null server builds a fresh server storage, while null drops it, and the next line then
    // points m_storage back at the file storage.
    m_server = server ? std::make_unique<TServerLogStorage>(*server) : nullptr;
    m_storage = m_server ? static_cast<TLogStorage *>(m_server.get()) : m_file.get();
}

TSqlServer *TLogStore::SqlServer() const
{
    return m_server ? &m_server->Server() : nullptr;
}

QString TLogStore::NotStoredText()
{
    return tr("Связь НЕ записана в журнал: ");
}

QString TLogStore::TableName() const
{
    return m_storage->TableName();
}

void TLogStore::SetWriter(TLogWriter *writer)
{
    // The writer is swapped on the file storage even while the server storage is in use.
    if (TLogWriter *old = m_file->Writer()) {
        // What the old writer holds is written before it is let go.
        old->WaitIdle();
        // Drops every connection from the old writer to this object, so its WriteFailed no longer
        // arrives here.
        disconnect(old, nullptr, this, nullptr);
    }
    m_file->SetWriter(writer);
    if (writer)
        connect(writer, &TLogWriter::WriteFailed, this, &TLogStore::WriteFailed);
}

TLogWriter *TLogStore::Writer() const
{
    return m_file->Writer();
}

void TLogStore::WaitForWriter() const
{
    m_storage->WaitForWriter();
}

TQso TLogStore::SelectQso(int guid) const
{
    // A missing QSO comes back as a default TQso, whereas QsoLogLine keeps the difference as
    // nullopt.
    return m_storage->Qso(guid).value_or(TQso{});
}

std::optional<QString> TLogStore::QsoLogLine(int guid) const
{
    const std::optional<TQso> qso = m_storage->Qso(guid);
    if (!qso)
        return std::nullopt;
    return QsoLineMarks(*qso) + QsoLineText(*qso);
}

int TLogStore::QsoCount() const
{
    return m_storage->QsoCount();
}

quint32 TLogStore::LogChecksum() const
{
    return m_storage->LogChecksum();
}

quint16 TLogStore::FindGuid(const QString &condition, const QVariantMap &values) const
{
    QSqlQuery query =
        m_storage->Select(QStringLiteral("SELECT GUID FROM $LOG WHERE ") + condition, values);
    // The condition is pasted into the statement text and only values are bound. Only the first
    // row counts, its GUID cut to 16 bits, and 0 means that no row matched.
    return query.next() ? quint16(query.value(0).toUInt()) : 0;
}

QString TLogStore::CompleteCall(const QString &part) const
{
    // Under two characters nothing is looked up. Otherwise "K1" becomes the pattern "%K1" and
    // matches the latest call ending in K1.
    if (part.size() < 2)
        return {};
    QSqlQuery query = m_storage->Select(
        QStringLiteral("SELECT CALS FROM $LOG WHERE CALS LIKE :PATTERN ESCAPE '!' ORDER BY GUID "
                       "DESC LIMIT 1"),
        {{QStringLiteral("PATTERN"), QLatin1Char('%') + EscapeLike(part)}});
    return query.next() ? query.value(0).toString() : QString();
}

void TLogStore::ForEachQso(const std::function<bool(int guid, const TQso &)> &visit) const
{
    // Positions start at 1, so after 0 means the whole log.
    m_storage->ForEachQsoAfter(0, visit);
}

void TLogStore::ForEachQsoAfter(int guid,
                                const std::function<bool(int guid, const TQso &)> &visit) const
{
    m_storage->ForEachQsoAfter(guid, visit);
}

QSqlQuery TLogStore::Select(const QString &sql, const QVariantMap &values) const
{
    return m_storage->Select(sql, values);
}

void TLogStore::InsertQso(int guid, TQso qso, bool logged)
{
    // An unstorable QSO is skipped without error, whereas ReplaceQso throws its refusal.
    if (!Storable(qso))
        return;
    try {
        m_storage->InsertQso(guid, StoredForm(qso), logged);
    } catch (const TStoreError &error) {
        // The operator must not take the QSO for logged.
        throw TStoreError(NotStoredText() + error.Text());
    }
}

void TLogStore::AppendQso(int position, const TQso &qso, bool logged)
{
    if (!Storable(qso))
        return;
    try {
        m_storage->AppendQso(position, StoredForm(qso), logged);
    } catch (const TStoreError &error) {
        throw TStoreError(NotStoredText() + error.Text());
    }
}

void TLogStore::DeleteQso(int guid)
{
    m_storage->DeleteQso(guid);
}

void TLogStore::ReplaceQso(int guid, const TQso &qso)
{
    // A refused QSO throws before the storage is touched.
    if (const QString refusal = Refusal(qso); !refusal.isEmpty())
        throw TStoreError(refusal);
    m_storage->ReplaceQso(guid, StoredForm(qso));
}

void TLogStore::SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus)
{
    m_storage->SetQsoPoints(guid, score, multi, bonus);
}

void TLogStore::WriteRows(const QList<TRow> &rows)
{
    if (rows.isEmpty())
        return;
    QList<TRow> stored;
    stored.reserve(rows.size());
    // Every row is checked before any is handed on, so one refusal leaves the log unchanged.
    for (const TRow &row : rows) {
        if (const QString refusal = Refusal(row.qso); !refusal.isEmpty())
            throw TStoreError(refusal);
        stored.append({row.guid, StoredForm(row.qso)});
    }
    m_storage->WriteRows(stored);
}

void TLogStore::EraseLog()
{
    m_storage->EraseLog();
}

void TLogStore::ReplaceLog(const QList<TQso> &qsos)
{
    QList<TQso> stored;
    stored.reserve(qsos.size());
    for (const TQso &qso : qsos)
        if (Storable(qso))
            stored.append(StoredForm(qso));
    m_storage->ReplaceLog(stored);
}

void TLogStore::Atomic(const std::function<void()> &work)
{
    m_storage->Atomic(work);
}
