#include "ReportFiles.h"

#include "Errors.h"
#include "LogStore.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString ReportFileName(const QString &programFolder, const QString &call, const QString &extension)
{
    QString name = call;
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name.prepend(QLatin1Char('_'));
    return programFolder + name + extension;
}

TReportWriter::TReportWriter(const QString &fileName)
    : m_file(fileName)
{
    if (!m_file.open(QIODevice::WriteOnly))
        Fail();
}

void TReportWriter::Fail() const
{
    throw TKordvexError(m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
}

void TReportWriter::Line(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (m_file.write(bytes) != bytes.size())
        Fail();
}

void TReportWriter::Close()
{
    // QSaveFile renames even when the last buffered bytes or the sync to the disk fail (a full
    // disk): both are checked here first, and a file that did not reach the disk whole is
    // dropped.
    bool written = m_file.flush() && m_file.error() == QFileDevice::NoError;
#ifdef Q_OS_UNIX
    written = written && ::fsync(m_file.handle()) == 0;
#endif
    if (!written) {
        const QString problem =
            m_file.fileName() + QStringLiteral(": ") +
            (m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                    : QString::fromLocal8Bit(std::strerror(errno)));
        m_file.cancelWriting();
        throw TKordvexError(problem);
    }
    if (!m_file.commit())
        Fail();
}

void ForEachReportedQso(const TLogStore &log, const std::function<void(const TQso &)> &write)
{
    // Positions run 1..N without gaps; the last addressable one is 65534.
    log.ForEachQso([&](int guid, const TQso &q) {
        if (guid >= LastGuid)
            return false;
        if (q.DT != 0 && q.FREQ != 0)
            write(q);
        return true;
    });
}
