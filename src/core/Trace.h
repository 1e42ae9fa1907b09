#pragma once

// The trace of what the station's links did: one logging category per subsystem, written to a
// rotating file in the data folder, so that a fault in the field leaves a trace.
//
// Conventions for the messages: qCInfo when a link connects, disconnects or is retried (a few
// lines an hour), qCWarning when something fails, qCDebug for detail that only a hunt for a fault
// wants. Never a password or a key, and nothing per QSO.
//
// File: "kordvex.log", one line per message:
//   2026-12-13T20:41:07.123Z W kordvex.cat: no answer from the transceiver on /dev/ttyUSB0
// At its size limit it becomes "kordvex.log.1" (the older ones move up by one) and the oldest
// beyond the kept number is removed.

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcCat)
Q_DECLARE_LOGGING_CATEGORY(lcKeyer)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcSql)
Q_DECLARE_LOGGING_CATEGORY(lcCluster)
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
Q_DECLARE_LOGGING_CATEGORY(lcStore)

// How much the categories of the program say: the configuration key TraceLevel.
enum class TTraceLevel { Error, Warning, Info, Debug };

// "error", "warning", "info" (connections besides the warnings; the default) or "debug", in any
// letter case; anything else is the default.
TTraceLevel ParseTraceLevel(const QString &text);
QString TraceLevelName(TTraceLevel level);

class TTraceLog
{
public:
    static constexpr qint64 DefaultMaxBytes = 2 * 1024 * 1024;
    static constexpr int DefaultKeep = 5; // the file being written and four before it
    static inline const QString FileName = QStringLiteral("kordvex.log");
    static inline const QString LevelKey = QStringLiteral("TraceLevel");

    // The file in this folder (ending with a separator); nothing is written before Install.
    explicit TTraceLog(const QString &folder, qint64 maxBytes = DefaultMaxBytes,
                       int keep = DefaultKeep);
    // Puts back the handler that was there before.
    ~TTraceLog();
    TTraceLog(const TTraceLog &) = delete;
    TTraceLog &operator=(const TTraceLog &) = delete;

    // Becomes the process's message handler; what came before it still gets every message
    // (the console). One trace at a time.
    void Install();
    // Which messages of the program's categories pass; those of Qt itself pass from warnings on
    // (from info on at the debug level).
    void SetLevel(TTraceLevel level);
    TTraceLevel Level() const { return m_level; }
    QString Path() const { return m_folder + FileName; }

private:
    static void Handler(QtMsgType type, const QMessageLogContext &context, const QString &text);
    void Write(QtMsgType type, const char *category, const QString &text);
    void Rotate();

    QString m_folder;
    qint64 m_maxBytes;
    int m_keep;
    TTraceLevel m_level = TTraceLevel::Info;
    QMutex m_mutex;
    QFile m_file;
    QtMessageHandler m_previous = nullptr;
    bool m_installed = false;
};
