#pragma once

// Small helpers the benchmarks share.

#include "DateTime.h"
#include "Qso.h"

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

// QSO i of a long run: a call of its own (R, a letter, a digit, two letters), CW on 20 m, one
// second after QSO i - 1.
inline TQso NumberedQso(int i, const QString &op = QString())
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 0, 0) + i / 86400.0;
    q.FREQ = 14025;
    q.MODE = 1;
    q.CALS = QStringLiteral("R%1%2%3%4")
                 .arg(QChar('A' + i / 6760 % 26))
                 .arg(i / 676 % 10)
                 .arg(QChar('A' + i / 26 % 26))
                 .arg(QChar('A' + i % 26));
    q.TXNR = "599 16";
    q.RXNR = "599 16";
    q.OPERATOR = op;
    return q;
}
