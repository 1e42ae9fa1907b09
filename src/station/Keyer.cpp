/*
 * Turns a keyer state into the translated word that the CW window shows beside the keyer's name.
 */
#include "Keyer.h"

#include <QCoreApplication>

QString KeyerStateText(TKeyerState state)
{
    switch (state) {
    case TKeyerState::Ready:
        //: The keyer's state, shown beside its name
        return QCoreApplication::translate("TKeyer", "готов");
    case TKeyerState::Sending:
        return QCoreApplication::translate("TKeyer", "передает");
    case TKeyerState::BufferFull:
        return QCoreApplication::translate("TKeyer", "буфер полон");
    case TKeyerState::NotAnswering:
        return QCoreApplication::translate("TKeyer", "не отвечает");
    }
    // Reached only for a value outside the four enumerators, and then yields an empty text.
    return QString();
}
