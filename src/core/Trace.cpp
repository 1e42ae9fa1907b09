#include "Trace.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <atomic>

// Detail (debug) is written only when the trace asks for it.
Q_LOGGING_CATEGORY(lcCat, "kordvex.cat", QtInfoMsg)
Q_LOGGING_CATEGORY(lcKeyer, "kordvex.keyer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "kordvex.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSql, "kordvex.sql", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCluster, "kordvex.cluster", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "kordvex.update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "kordvex.store", QtInfoMsg)

namespace {

// Qt's message handler is a plain function: it finds the one installed trace here.
std::atomic<TTraceLog *> installedTrace{nullptr};

// Severity as a rank: Qt's message types are not in order of weight.
int Rank(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    case QtCriticalMsg:
    case QtFatalMsg:
        return 3;
    }
    return 3;
}

int Threshold(TTraceLevel level)
{
    switch (level) {
    case TTraceLevel::Debug:
        return 0;
    case TTraceLevel::Info:
        return 1;
    case TTraceLevel::Warning:
        return 2;
    case TTraceLevel::Error:
        return 3;
    }
    return 1;
}

char Letter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 'D';
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'E';
    case QtFatalMsg:
        return 'F';
    }
    return '?';
}

// The program's own messages: its categories and the uncategorised ones.
bool Own(const char *category)
{
    const QLatin1StringView name(category ? category : "default");
    return name.startsWith(QLatin1String("kordvex.")) || name == QLatin1String("default");
}

QString FilterRules(TTraceLevel level)
{
    const bool debug = level == TTraceLevel::Debug;
    const bool info = debug || level == TTraceLevel::Info;
    const bool warning = info || level == TTraceLevel::Warning;
    auto on = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("kordvex.*.debug=%1\nkordvex.*.info=%2\nkordvex.*.warning=%3\n")
        .arg(on(debug), on(info), on(warning));
}

} // namespace

TTraceLevel ParseTraceLevel(const QString &text)
{
    const QString name = text.trimmed().toLower();
    if (name == QLatin1String("error"))
        return TTraceLevel::Error;
    if (name == QLatin1String("warning"))
        return TTraceLevel::Warning;
    if (name == QLatin1String("debug"))
        return TTraceLevel::Debug;
    return TTraceLevel::Info;
}

QString TraceLevelName(TTraceLevel level)
{
    switch (level) {
    case TTraceLevel::Error:
        return QStringLiteral("error");
    case TTraceLevel::Warning:
        return QStringLiteral("warning");
    case TTraceLevel::Info:
        return QStringLiteral("info");
    case TTraceLevel::Debug:
        return QStringLiteral("debug");
    }
    return QStringLiteral("info");
}

TTraceLog::TTraceLog(const QString &folder, qint64 maxBytes, int keep)
    : m_folder(folder)
    , m_maxBytes(std::max<qint64>(maxBytes, 256))
    , m_keep(std::max(keep, 1))
{}

TTraceLog::~TTraceLog()
{
    if (!m_installed)
        return;
    TTraceLog *self = this;
    if (installedTrace.compare_exchange_strong(self, nullptr))
        qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
    QMutexLocker lock(&m_mutex);
    m_file.close();
}

void TTraceLog::Install()
{
    if (m_installed)
        return;
    {
        QMutexLocker lock(&m_mutex);
        QDir().mkpath(m_folder);
        m_file.setFileName(Path());
        // A file that cannot be opened costs the trace, never the program.
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
    m_installed = true;
    installedTrace = this;
    m_previous = qInstallMessageHandler(&TTraceLog::Handler);
    QLoggingCategory::setFilterRules(FilterRules(m_level));
}

void TTraceLog::SetLevel(TTraceLevel level)
{
    m_level = level;
    if (m_installed)
        QLoggingCategory::setFilterRules(FilterRules(level));
}

void TTraceLog::Handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    TTraceLog *trace = installedTrace.load();
    if (!trace)
        return;
    trace->Write(type, context.category, text);
    if (trace->m_previous)
        trace->m_previous(type, context, text);
}

void TTraceLog::Write(QtMsgType type, const char *category, const QString &text)
{
    // Qt's own messages (drivers, plugins) only when they say something went wrong.
    const int threshold = Own(category)                   ? Threshold(m_level)
                          : m_level == TTraceLevel::Debug ? 1
                                                          : std::max(2, Threshold(m_level));
    if (Rank(type) < threshold)
        return;
    QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                   QLatin1Char(Letter(type)) + QLatin1Char(' ') +
                   QLatin1String(category ? category : "default") + QStringLiteral(": ") + text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line += QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    if (m_file.size() > 0 && m_file.size() + bytes.size() > m_maxBytes)
        Rotate();
    if (!m_file.isOpen())
        return;
    m_file.write(bytes);
    // Flushed at once: the trace is read after a crash.
    m_file.flush();
}

void TTraceLog::Rotate()
{
    m_file.close();
    const QString base = Path();
    auto numbered = [&](int n) { return base + QLatin1Char('.') + QString::number(n); };
    QFile::remove(numbered(m_keep - 1));
    for (int n = m_keep - 2; n >= 1; --n)
        if (QFile::exists(numbered(n)))
            QFile::rename(numbered(n), numbered(n + 1));
    if (m_keep > 1)
        QFile::rename(base, numbered(1));
    else
        QFile::remove(base);
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}
