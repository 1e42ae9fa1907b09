#pragma once

#include "LogLines.h"

#include <QStringList>

// The log view's lines as "call:mark", the mark as its picture number or "-".
inline QStringList DescribeLines(const TLogLines &lines)
{
    QStringList out;
    for (int n = 1; n <= lines.Count(); ++n) {
        const TLogMark mark = lines.Mark(n);
        out << lines.Text(n).section('|', 3, 3).trimmed() + ':' +
                   (mark == TLogMark::None ? QStringLiteral("-") : QString::number(int(mark)));
    }
    return out;
}
