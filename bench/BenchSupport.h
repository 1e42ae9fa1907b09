#pragma once

// Small helpers the benchmarks share.

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <vector>

// The middle of the measured times.
inline double Median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// The time below which the given share of the measured times lies (0.99: the 99th percentile).
inline double Percentile(std::vector<double> times, double share)
{
    if (times.empty())
        return 0;
    const size_t at = std::min(times.size() - 1, size_t(share * double(times.size())));
    std::nth_element(times.begin(), times.begin() + at, times.end());
    return times[at];
}

// The calls of the system's call list (MASTER.SCP of hamradio-files), comments left out.
inline QStringList CallList(const QString &fileName)
{
    QStringList calls;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        while (!file.atEnd()) {
            const QString line = QString::fromLatin1(file.readLine()).trimmed();
            if (!line.isEmpty() && !line.startsWith('#'))
                calls << line;
        }
    return calls;
}
