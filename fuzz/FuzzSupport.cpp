#include "FuzzSupport.h"

#include "Folders.h"
#include "ReferenceFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <filesystem>
#include <string>
#include <unistd.h>

QString FuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

QStringList FuzzLines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

TFuzzStation &TFuzzStation::Get(bool referenceFiles)
{
    // Kept to the end of the process and never destroyed: the database connection must not be
    // closed after Qt's own globals are gone. Its scratch folder goes at exit.
    static TFuzzStation *station = nullptr;
    if (station)
        return *station;
    // The SQL drivers are plugins: they need an application object.
    static int argc = 1;
    static char name[] = "kordvex_fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);

    station = new TFuzzStation;
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    station->folder = QStringLiteral("%1/kordvex-fuzz-%2/").arg(base).arg(getpid());
    QDir(station->folder).removeRecursively();
    QDir().mkpath(station->folder);
    static std::string scratch = station->folder.toStdString();
    std::atexit([] { std::filesystem::remove_all(scratch); });
    const TFolders folders = TFolders::FromProgramFolder(station->folder);
    station->database = std::make_unique<TDatabase>(folders);
    if (!station->database->OpenDatabase(station->prompts))
        std::abort();
    if (referenceFiles) {
        LoadCountryFile(station->database->Connection(), QStringLiteral(KORDVEX_COUNTRY_FILE));
        LoadOblastFile(station->database->Connection(),
                       QStringLiteral(KORDVEX_SOURCE_DATA "/") + OblastFileName);
    }
    station->lookup = std::make_unique<TCallLookup>(*station->database);
    return *station;
}

QString TFuzzStation::WriteFile(const QString &name, const uint8_t *data, size_t size) const
{
    const QString path = folder + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}
