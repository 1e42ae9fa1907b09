#pragma once

#include "Qso.h"

#include <QList>
#include <QMetaType>

// What one change did to the log, for everyone who shows, sums up or passes on the log: the log
// view, the information board, the entry window and the other stations of a team.
struct TLogChange
{
    enum class Kind {
        Appended, // after: the new last QSO at guid
        Inserted, // after: the QSO now at guid; the later ones moved up by one
        Replaced, // before and after: the QSO at guid
        Deleted,  // before: the QSO that was at guid; the later ones moved down by one
        Reset,    // the whole log changed at once (erased, replaced, merged)
    };

    Kind kind = Kind::Reset;
    int guid = 0;
    TQso before;
    TQso after; // as stored: CRC, points, multiplier and bonus worked out
    // after repeats an earlier QSO of the log: it stays in the log but counts nothing.
    bool repeat = false;
    // before was a repeat (it counted nothing).
    bool repeatBefore = false;
    // Other QSOs whose points, multiplier, bonus or repeat mark changed, by their positions after
    // the change.
    QList<int> rescored;
    // Those QSOs, in the same order, before and after the change: what a running sum takes out
    // and puts in.
    struct TRescore
    {
        TQso before, after;
        bool repeatBefore = false, repeat = false;
    };
    QList<TRescore> rescoredQsos;
    // Another station made the change (it came over the network): it is not told back.
    bool remote = false;
};
Q_DECLARE_METATYPE(TLogChange)
