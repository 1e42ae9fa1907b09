#pragma once

#include "Bands.h"
#include "CutNumbers.h"
#include "DataMessage.h"
#include "Qso.h"
#include "Rules.h"

#include <QString>
#include <array>
#include <optional>

class TCallHistory;
class TCallLookup;
class TLogBook;
class TQsoClock;
class TRulesHolder;

// What the operator has typed into the entry window's three boxes.
struct TEntryTexts
{
    QString call;
    QString rxnr;
    QString txnr;
};

// What confirming a call with Enter finds out about it.
struct TCallCheck
{
    QString call;           // as typed, or completed from the log
    bool completed = false; // the log completed a short call
    QString countryLine;    // prefix, continent and country name joined by " , ", and
                            // OutOfBandText when the frequency is in no band
    int repeatGuid = 0;     // the earlier QSO that this one would repeat; 0 when none
    QString refusal;        // why the QSO would count nothing (another mode ...); empty if not
    QString rxnr;           // the exchange the other station will most likely send
};

// What the status line adds for a frequency (kHz) outside every band.
QString OutOfBandText(int khz);

// What the entry window says a call would bring before it is logged: "Новый множитель: зона CQ
// 14, страна DL · 3 очка", "Новая связь: 1 очко", "Повтор: ничего не даст".
QString WorthText(const TRules::TQsoWorth &worth);

// What a reading of the transceiver changed.
struct TCatChange
{
    bool bandChanged = false;
    bool modeChanged = false;
};

// The working state and the logic of the QSO entry window, without any widget: the band and mode
// chosen, the frequencies last used on each band and mode, the QSO built from the typed texts and
// its way into the log, the clock, and the CW requests. The window only shows what this decides.
class TQsoEntry
{
public:
    // The mode arrows offer SSB and CW; the transceiver may report any of the six modes.
    static constexpr int ModePositions = 2;

    TQsoEntry(TRulesHolder &rules, TLogBook &log, const TCallLookup &lookup, TQsoClock &clock);

    // Band and mode. Every change is passed on to the rules as the current band and mode.
    int Band() const { return m_band; }
    int Mode() const { return m_mode; }
    void SetBand(int band); // 0..5; other values are ignored
    void SetMode(int mode); // 0..5; other values are ignored
    void BandDown();        // from the lowest band to the highest
    void BandUp();          // from the highest band to the lowest
    void ModeDown();        // SSB <-> CW
    void ModeUp();
    // Rules built anew know nothing of the window's band and mode until told.
    void HandBandModeToRules();

    // The QSO as the boxes and the clock give it, not yet checked or scored.
    TQso InitQso(const TEntryTexts &texts) const;
    // Enter on a call: completion, country, repeat test and the expected exchange. Nothing for
    // an empty call.
    std::optional<TCallCheck> CheckCall(const TEntryTexts &texts) const;
    // Why the exchange typed so far cannot be what the contest asks for (a zone out of range,
    // letters where a zone belongs); empty when it can, or when nothing is typed.
    QString ExchangeProblem(const TEntryTexts &texts) const;
    // Whether the exchange typed is all the contest asks for: more than the report offered, the
    // whole of the contest's mask, and nothing that cannot be.
    bool ExchangeComplete(const TEntryTexts &texts) const;
    // What the call typed would bring on this band and mode: with the exchange typed, or while
    // none is (only a report, or nothing) the exchange the call would be given. The call as typed,
    // not completed; nothing for an empty call.
    std::optional<TRules::TQsoWorth> Worth(const TEntryTexts &texts) const;
    // The stations' exchanges of earlier contests; null: none. A call found there gets its
    // exchange filled in from it, unless the log already has one from that call.
    void SetCallHistory(const TCallHistory *history) { m_history = history; }
    // "prefix , continent , country" of a call, as the status line shows it; empty for none.
    QString CountryLine(const QString &call) const;
    // Enter on the exchange: the QSO normalised, scored and appended to the log. Nothing when
    // the call or the exchange is empty. Throws TStoreError when the log refuses it; the worked
    // values then hold nothing of it.
    std::optional<TQso> LogQso(const TEntryTexts &texts);
    // The exchange to send next. Throws TConversionError when the last serial is no number.
    QString TxText() const;
    QString RstText() const;

    // The QSO clock. StartWriteLogClock runs the write-log clock of a contest typed in after
    // the fact, from the last QSO's time or else from MyWriteLogTime ("yyyy.mm.dd hh:nn");
    // throws TConversionError when that text is no date, or when it is needed and not set.
    void StartWriteLogClock(const std::optional<QString> &myWriteLogTime);
    void StepClock(int minutes);
    void ResetClock();
    bool WriteLogClockOn() const;
    TDateTime QsoNow() const;

    // Sub-rounds: "2/4" for the one the clock is in, "X" outside all of them.
    int PodturCount() const;
    QString PodturText() const;

    // The transceiver. Frequencies are in 100 Hz units; 0 is no reading.
    bool CatOn() const { return m_catOn; }
    void SetCatOn(bool on) { m_catOn = on; }
    int CatFrequency() const { return m_catFrequency; }
    int RememberedFrequency(int band, int mode) const;
    // A reading while the link is on: follows the transceiver's band and mode and remembers the
    // frequency for them. A zero frequency changes nothing.
    TCatChange ApplyCatReading(int frequency, int mode);
    // 140500 -> "14050.0 "
    static QString CatFrequencyText(int frequency);

    // CW requests: n 0 stops sending, 1..12 are the messages, 13..16 send the entry text.
    const TCutNumbers &CutNumbers() const { return m_cutNumbers; }
    void SetCutNumbers(const TCutNumbers &cut) { m_cutNumbers = cut; }
    TDataMessage CwRequest(int n, const TEntryTexts &texts);
    const QString &EntryText() const { return m_entryText; }

private:
    // The exchange Enter on the call fills in: the report and what the call history knows of it
    // (the log's last exchange from the call before that), else what the rules expect.
    QString PrefilledRxNr(const TQso &qso) const;

    TRulesHolder &m_rules;
    TLogBook &m_log;
    const TCallLookup &m_lookup;
    TQsoClock &m_clock;
    int m_band = 0;
    int m_mode = 0;
    bool m_catOn = false;
    int m_catFrequency = 0;
    std::array<std::array<qint32, ModeCount>, BandCount> m_frequencyMemory{};
    TCutNumbers m_cutNumbers;
    QString m_entryText;
    const TCallHistory *m_history = nullptr;
};
