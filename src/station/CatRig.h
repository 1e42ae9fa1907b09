#pragma once

#include <QString>

// The line settings the setup dialog keeps for the transceiver port: the speed, and the indexes
// of the data bits ("4".."8"), the parity (even, odd, none, mark, space) and the stop bits ("1",
// "1,5", "2"). The built-in protocols fix their own; the radios of the Hamlib library use these.
struct TCatPortSettings
{
    int speed = 9600;
    int bitsIndex = 4;
    int parityIndex = 2;
    int stopIndex = 0;
};

// A transceiver behind the CAT link, as the link's own thread uses it. Frequencies are in the
// link's unit of 100 Hz (14.025 MHz is 140250), modes are the log's mode indexes, and 0 is "no
// reading". Nothing here throws: failures are results.
class TCatRig
{
public:
    virtual ~TCatRig() = default;

    // Opens the port by name ("..." is no port); false with the text to show when it cannot.
    virtual bool OpenCatPort(const QString &portName, QString &problem) = 0;
    virtual void Close() = 0;
    virtual int ReadCatFrequency() = 0;
    virtual int ReadCatMode() = 0;
    virtual void SetCatFrequency(int frequency) = 0;
    // Set by an answered request, cleared by one the radio did not answer.
    virtual bool CatOn() const = 0;
    // The port went away (an adapter pulled out): it must be opened again.
    virtual bool PortLost() const = 0;

    // The radio's own keyer, where the radio and its driver have one: text to key (a piece of at
    // most MorsePiece characters), stop at once, the keyer's speed. False when it cannot.
    static constexpr int MorsePiece = 24;
    virtual bool SendMorse(const QString &) { return false; }
    virtual bool StopMorse() { return false; }
    virtual bool SetKeyerSpeed(int) { return false; }
};
