// update.xml as a server may send it: the list is read or refused as a whole; every file name it
// accepts is a plain file name that points directly into the program or the data folder, with
// its download and its ".old" copy beside it; a checksum is 32 bytes or none; versions compare
// one way only. What a station with a contest file and a program file would fetch from the list
// is a newer version of a file it has, a program file only with its checksum, and each name once.
//
// The input is the list.

#include "ConfigStore.h"
#include "Folders.h"
#include "FuzzSupport.h"
#include "UpdateFiles.h"
#include "UpdateList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

struct TUpdateFuzzStation
{
    TUpdateFuzzStation()
        : station(TFuzzStation::Get(false))
        , folders(TFolders::FromProgramFolder(station.folder))
        , config(*station.database)
    {
        QDir().mkpath(folders.dataFolder);
        for (const QString &path : {folders.dataFolder + QStringLiteral("cq.xml"),
                                    folders.programFolder + QStringLiteral("kordvex")}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
                std::abort();
        }
        config.ConfigSet(QStringLiteral("cq.xml_version"), QStringLiteral("2025.1"));
        config.ConfigSet(QStringLiteral("kordvex_version"), QStringLiteral("0.1"));
        config.ConfigSet(QStringLiteral("message_version"), QStringLiteral("5"));
    }

    TFuzzStation &station;
    TFolders folders;
    TConfigStore config;
};

// The folder a path lies in, with its separator.
QString FolderOf(const QString &path)
{
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TUpdateFuzzStation s;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TUpdateList list;
    QString problem;
    if (!ReadUpdateList(bytes, list, problem)) {
        FUZZ_REQUIRE(!problem.isEmpty());
        FUZZ_REQUIRE(list.files.isEmpty() && list.notices.isEmpty() && list.refused.isEmpty());
        return 0;
    }

    const QString program = s.folders.programFolder;
    const QString dataFolder = s.folders.dataFolder;
    for (const TUpdateFile &file : list.files) {
        const QString &name = file.name;
        FUZZ_REQUIRE(IsPlainFileName(name));
        FUZZ_REQUIRE(!name.isEmpty() && name != QLatin1String(".") && !name.contains(u'/') &&
                     !name.contains(u'\\') && !name.contains(u':') &&
                     !name.contains(QLatin1String("..")));
        FUZZ_REQUIRE(QFileInfo(program + name).fileName() == name);
        const QString installed = InstalledPathOf(s.folders, name);
        FUZZ_REQUIRE(FolderOf(installed) == (IsContestFileName(name) ? dataFolder : program));
        FUZZ_REQUIRE(FolderOf(DownloadPathOf(s.folders, name)) == program);
        const QString old = OldFileName(name);
        FUZZ_REQUIRE(QFileInfo(program + old).fileName() == old);
        FUZZ_REQUIRE(file.sha256.isEmpty() || file.sha256.size() == 32);
        FUZZ_REQUIRE(!IsNewerVersion(file.version, file.version));
    }
    for (qsizetype i = 1; i < list.files.size(); ++i) {
        const QString &a = list.files[i - 1].version;
        const QString &b = list.files[i].version;
        FUZZ_REQUIRE(!(IsNewerVersion(a, b) && IsNewerVersion(b, a)));
    }

    const TUpdatePlan plan = PlanUpdate(list, s.config, s.folders);
    FUZZ_REQUIRE(plan.notices.isEmpty() || !list.notices.isEmpty());
    QSet<QString> planned;
    for (const TUpdateFile &file : plan.fetch) {
        FUZZ_REQUIRE(IsPlainFileName(file.name));
        const std::optional<QString> stored = s.config.ConfigGet(VersionKeyOf(file.name));
        FUZZ_REQUIRE(stored.has_value());
        FUZZ_REQUIRE(IsNewerVersion(*stored, file.version));
        FUZZ_REQUIRE(QFileInfo(InstalledPathOf(s.folders, file.name)).isFile());
        FUZZ_REQUIRE(IsContestFileName(file.name) || file.sha256.size() == 32);
        FUZZ_REQUIRE(!planned.contains(file.name.toLower()));
        planned.insert(file.name.toLower());
    }
    return 0;
}
