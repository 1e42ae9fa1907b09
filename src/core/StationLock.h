#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program off a program folder that a running copy uses: both would
// write the same database. The lock is the file "kordvex.lock" in the program folder, held for
// as long as this object lives. A lock left by a copy that no longer runs (killed, crashed) is
// taken over; the age of a lock proves nothing, since a station runs for days.
class TStationLock
{
public:
    enum class Result {
        Taken,         // this copy holds the folder
        HeldElsewhere, // another running copy holds it
        Failed,        // the lock file cannot be written; Problem() tells why
    };

    // programFolder ends with a folder separator.
    explicit TStationLock(const QString &programFolder);

    Result TryLock();
    void Unlock();
    bool IsLocked() const { return m_lock.isLocked(); }
    QString FileName() const { return m_fileName; }

    // What the operator is told when TryLock did not take the folder.
    QString Problem() const;

    static inline const QString LockFileName = QStringLiteral("kordvex.lock");

private:
    QString m_folder;
    QString m_fileName;
    QLockFile m_lock;
    Result m_result = Result::Failed;
};
