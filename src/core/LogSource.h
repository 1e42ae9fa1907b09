#pragma once

#include "Qso.h"

#include <QList>
#include <QString>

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
    // The position of the first QSO that qso, not yet in the log, would repeat; 0 when none. A QSO
    // the contest does not count at all (another mode ...) is none that it could repeat.
    virtual int FindRepeat(const TQso &qso) const = 0;
    // Where the QSOs with this call (exactly as stored) are: indexes into Qsos(), ascending. This
    // walks the log; the log book answers from its index of calls instead.
    virtual QList<int> IndexesOf(const QString &call) const
    {
        QList<int> found;
        const QList<TQso> &qsos = Qsos();
        for (qsizetype i = 0; i < qsos.size(); ++i)
            if (qsos[i].CALS == call)
                found.append(int(i));
        return found;
    }
};
