#pragma once

#include "Qso.h"

#include <QList>

// The log as it stands, for the readers below the log book (the rules, the board, the reports):
// what the log book holds in memory, in log order, with no SQL behind it. The log book is its one
// implementation; a reader never changes the log through it.
class TLogSource
{
public:
    virtual ~TLogSource() = default;

    // Every QSO of the log in log order; position guid is Qsos()[guid - 1].
    virtual const QList<TQso> &Qsos() const = 0;
    // Whether the QSO at a position 1..Qsos().size() repeats one before it (it counts nothing).
    virtual bool IsRepeat(int guid) const = 0;
    // The position of the first counted QSO that qso, not yet in the log, would repeat; 0 when
    // none.
    virtual int FindRepeat(const TQso &qso) const = 0;
};
