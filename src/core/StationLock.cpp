#include "StationLock.h"

#include <QCoreApplication>
#include <QDir>

TStationLock::TStationLock(const QString &programFolder)
    : m_folder(programFolder)
    , m_fileName(programFolder + LockFileName)
    , m_lock(m_fileName)
{
    // 0: only a holder that no longer runs makes a lock stale, never the lock's age.
    m_lock.setStaleLockTime(0);
}

TStationLock::Result TStationLock::TryLock()
{
    if (m_lock.isLocked())
        return m_result = Result::Taken;
    if (m_lock.tryLock(0))
        return m_result = Result::Taken;
    return m_result = m_lock.error() == QLockFile::LockFailedError ? Result::HeldElsewhere
                                                                   : Result::Failed;
}

void TStationLock::Unlock()
{
    m_lock.unlock();
}

QString TStationLock::Problem() const
{
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(m_folder));
    switch (m_result) {
    case Result::Taken:
        return {};
    case Result::HeldElsewhere:
        return QCoreApplication::translate("TStationLock", "Станция уже запущена в папке %1.")
            .arg(folder);
    case Result::Failed:
        break;
    }
    return QCoreApplication::translate("TStationLock",
                                       "Не удалось создать файл %1, который не дает запустить "
                                       "вторую копию программы в той же папке.")
        .arg(QDir::toNativeSeparators(m_fileName));
}
