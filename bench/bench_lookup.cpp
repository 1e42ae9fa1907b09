// Median time of one country and one oblast lookup over the calls of the system's call list,
// with the real country file and the project's oblast file.

#include "CallLookup.h"
#include "ReferenceFiles.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

template <typename Lookup> double MedianNanoseconds(const QStringList &calls, Lookup lookup)
{
    std::vector<qint64> times;
    times.reserve(size_t(calls.size()));
    QElapsedTimer timer;
    for (const QString &call : calls) {
        timer.start();
        lookup(call);
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return double(times[times.size() / 2]);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile list(KORDVEX_CALL_LIST);
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    QStringList calls;
    while (!list.atEnd()) {
        const QString line = QString::fromLatin1(list.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            calls << line;
    }
    TTestStation s;
    LoadCountryFile(s.database->Connection(), KORDVEX_COUNTRY_FILE);
    LoadOblastFile(s.database->Connection(), KORDVEX_OBLAST_FILE);
    TCallLookup lookup(*s.database);
    QElapsedTimer build;
    build.start();
    lookup.Reload();
    const double buildMs = double(build.nsecsElapsed()) / 1e6;
    const double country =
        MedianNanoseconds(calls, [&](const QString &call) { return lookup.LookupCountry(call); });
    const double oblast =
        MedianNanoseconds(calls, [&](const QString &call) { return lookup.LookupOblast(call); });
    std::printf("| measure (%lld calls) | value |\n|---|---:|\n", qint64(calls.size()));
    std::printf("| LookupCountry, median per call | %.1f us |\n", country / 1000);
    std::printf("| LookupOblast, median per call | %.1f us |\n", oblast / 1000);
    std::printf("| reading the tables into memory (once per run) | %.1f ms |\n", buildMs);
    return 0;
}
