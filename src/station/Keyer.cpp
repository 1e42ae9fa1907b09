#include "Keyer.h"

QString KeyerStateText(TKeyerState state)
{
    switch (state) {
    case TKeyerState::Ready:
        return QStringLiteral("готов");
    case TKeyerState::Sending:
        return QStringLiteral("передает");
    case TKeyerState::BufferFull:
        return QStringLiteral("буфер полон");
    case TKeyerState::NotAnswering:
        return QStringLiteral("не отвечает");
    }
    return QString();
}
