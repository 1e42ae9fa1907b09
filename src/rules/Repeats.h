#pragma once

#include "DateTime.h"
#include "Qso.h"

#include <array>

// A sub-round: start and end as times of day (fractions of a day). Both 0: not defined.
struct TPodtur
{
    TDateTime start = 0;
    TDateTime end = 0;

    bool Defined() const { return start != 0 || end != 0; }
};

constexpr int PodturSlots = 16;
using TPodturs = std::array<TPodtur, PodturSlots>; // sub-rounds 1..16 at indexes 0..15

// The sub-round (1..16) whose start and end enclose the time of day of dt, 0 when none. The
// defined sub-rounds end at the first undefined one; of two that touch, the earlier owns the
// shared boundary.
int PodturOf(const TPodturs &podturs, TDateTime dt);
int PodturCount(const TPodturs &podturs);

// Which fields make a QSO a repeat.
enum TRepeatKind : quint8 {
    RepeatBand = 1,           // call and band
    RepeatBandMode = 2,       // call, band and mode
    RepeatBandPodtur = 3,     // call and band in the same sub-round of the day
    RepeatBandModePodtur = 4, // call, band and mode in the same sub-round of the day
};

// The repeat rule, the one place that says whether qso repeats earlier: the same call (exactly),
// earlier's frequency inside the window of qso's band, and by the kind the same mode and the
// sub-round of qso on its day (from its start up to, not including, its end; a QSO outside every
// sub-round repeats nothing there). A QSO outside every band, or of an unknown kind, repeats
// nothing.
bool RepeatsQso(quint8 kind, const TPodturs &podturs, const TQso &qso, const TQso &earlier);

// The frequency window (kHz, both edges included) in which a band's repeats are searched: the
// band's edges of the band table. A band outside 0..5 has a window that holds nothing.
struct TBandWindow
{
    int low, high;
};
TBandWindow RepeatBandWindow(int band);
