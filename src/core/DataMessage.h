#pragma once

#include "Qso.h"

#include <QMetaType>
#include <QtGlobal>

// A notice handed from one window to another: what happened, a number that goes with it (a log
// position or a CW request number) and the QSO concerned.
struct TDataMessage
{
    quint32 Code = 0;
    qint32 Param = 0;
    TQso Qso;
};
Q_DECLARE_METATYPE(TDataMessage)

// Message codes.
enum TDataMessageCode : quint32 {
    DataQsoAppended = 1,
    DataQsoReplaced = 3,
    DataQsoInserted = 4,
    DataChecksumMismatch = 5,
    DataCwRequest = 7, // Param: 0 stop, 1..12 a message, 13..16 the entry text
};
