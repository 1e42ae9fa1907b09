#pragma once

#include <QString>

// Four dot-separated numbers, set once in the top-level CMakeLists.txt.
inline QString ProgramVersion()
{
    return QStringLiteral(KORDVEX_VERSION);
}
