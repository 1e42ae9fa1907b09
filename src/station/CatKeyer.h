#pragma once

#include "TextKeyer.h"

class TCatControl;

// The radio's own keyer, reached over the CAT link: the text goes to the radio in pieces that its
// keyer takes (each a little before the one before it has been sent), stop and speed as the
// radio's commands. The radio does not say what it has sent: the keyer follows the text by the
// standard timing at the radio's speed.
class TCatKeyer : public TTextKeyer
{
    Q_OBJECT

public:
    // The next piece goes to the radio when the one before has this many characters to go.
    static constexpr int LeadCharacters = 4;

    TCatKeyer(TCatControl &cat, int wpm, QObject *parent = nullptr);
    ~TCatKeyer() override;

    QString Name() const override { return tr("Радио по CAT"); }

protected:
    bool OpenDevice(QString &problem) override;
    void CloseDevice() override {}
    bool ApplySpeed(int wpm) override;
    bool Transmit(const QString &text, int wpm) override;
    void Abort() override;
    TProgress Service(int timeoutMs) override;

private:
    void HandPiece(int wpm);

    TCatControl &m_cat;
    std::atomic<bool> m_refused{false};
    QString m_problem; // guarded by the refusal's order: written before m_refused is set
    QString m_pending; // not yet handed to the radio
    int m_wpm = 20;
    TSendSchedule m_schedule;
};
