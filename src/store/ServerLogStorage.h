#pragma once

#include "LogStorage.h"

class TSqlServer;

// The log in the group's table on a SQL server: every change runs in one locked transaction there
// and shows in the server's journal, from which the other stations learn of it.
class TServerLogStorage : public TLogStorage
{
public:
    explicit TServerLogStorage(TSqlServer &server);

    TSqlServer &Server() const { return m_server; }

    QString TableName() const override;
    QSqlQuery Select(const QString &sql, const QVariantMap &values = {}) const override;
    // The server's table renumbers under the group's lock.
    void InsertQso(int guid, const TQso &qso, bool logged) override;
    // The group's log may have grown by the other stations' QSOs: the table appends at its end.
    void AppendQso(int, const TQso &qso, bool logged) override { InsertQso(LastGuid, qso, logged); }
    void DeleteQso(int guid) override;
    // The journal shows a change as a deletion and an insertion at the same position.
    void ReplaceQso(int guid, const TQso &qso) override;
    void SetQsoPoints(int guid, quint16 score, quint16 multi, quint16 bonus) override;
    void WriteRows(const QList<TRow> &rows) override;
    void EraseLog() override;
    void ReplaceLog(const QList<TQso> &qsos) override;
    void Atomic(const std::function<void()> &work) override;

private:
    TSqlServer &m_server;
};
