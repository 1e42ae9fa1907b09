#pragma once

#include "LogStorage.h"

#include <QSqlDatabase>
#include <optional>

class TDatabase;
class TLogWriter;

// The log in the station's database file, in the table LOG whose triggers keep the positions
// 1..N. With a writer the changes are written on its thread, in order, and return at once; the
// reads first wait for what was handed to it. Without one every change is written before it
// returns.
class TFileLogStorage : public TLogStorage
{
public:
    explicit TFileLogStorage(TDatabase &database);

    void SetWriter(TLogWriter *writer) { m_writer = writer; }
    TLogWriter *Writer() const { return m_writer; }

    QString TableName() const override;
    QSqlQuery Select(const QString &sql, const QVariantMap &values = {}) const override;
    void InsertQso(int guid, const TQso &qso, bool logged) override;
    void AppendQso(int position, const TQso &qso, bool logged) override
    {
        InsertQso(position, qso, logged);
    }
    void DeleteQso(int guid) override;
    void ReplaceQso(int guid, const TQso &qso) override;
    void SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus) override;
    void WriteRows(const QList<TRow> &rows) override;
    void EraseLog() override;
    void ReplaceLog(const QList<TQso> &qsos) override;
    void Atomic(const std::function<void()> &work) override;
    void WaitForWriter() const override;

private:
    // The statements of a change, on the connection they run on: the window thread's or the
    // writer's. Each runs at once without a writer, else goes to the writer in order.
    using TWork = std::function<void(const QSqlDatabase &db, const QString &table)>;
    void Write(TWork work, QList<TQso> logged = {});

    TDatabase &m_database;
    TLogWriter *m_writer = nullptr;
    // Inside Atomic() with a writer: the changes gathered for one transaction.
    std::optional<QList<std::pair<TWork, QList<TQso>>>> m_batch;
};
