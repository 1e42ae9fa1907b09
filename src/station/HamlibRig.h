#pragma once

#include "CatRig.h"

#include <QList>
#include <QStringList>
#include <optional>

struct s_rig;

// A radio of the Hamlib library, by the name the TRX list shows for it ("Hamlib NET rigctl",
// "Yaesu FT-991", the maker and the model) and its model number.
struct THamlibModel
{
    QString name;
    int model = 0;
};

// The library's radios, sorted by name.
const QList<THamlibModel> &HamlibModels();
std::optional<int> HamlibModelOf(const QString &name);
// The TRX list: the built-in transceivers in their order, then the library's radios.
QStringList CatTrxNames();

// A radio driven by the Hamlib library: its serial port (with the line settings of the setup
// dialog), or host:port for a radio behind a rigctld. Reads the frequency and the mode of the
// current VFO and sets its frequency.
class THamlibRig : public TCatRig
{
public:
    THamlibRig(int model, const TCatPortSettings &settings);
    ~THamlibRig() override;

    bool OpenCatPort(const QString &portName, QString &problem) override;
    void Close() override;
    int ReadCatFrequency() override;
    int ReadCatMode() override;
    void SetCatFrequency(int frequency) override;
    bool CatOn() const override { return m_catOn; }
    bool PortLost() const override;
    bool SendMorse(const QString &text) override;
    bool StopMorse() override;
    bool SetKeyerSpeed(int wpm) override;

private:
    // Notes what a call's result says about the link.
    void Result(int code);

    int m_model;
    TCatPortSettings m_settings;
    s_rig *m_rig = nullptr;
    bool m_open = false;
    bool m_catOn = false;
    bool m_ioFailed = false;
    QString m_device;
};
