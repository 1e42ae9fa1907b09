#include "CatKeyer.h"

#include "CatControl.h"
#include "CatRig.h"

#include <algorithm>
#include <poll.h>

TCatKeyer::TCatKeyer(TCatControl &cat, int wpm, QObject *parent)
    : TTextKeyer(wpm, parent)
    , m_cat(cat)
{
    connect(&m_cat, &TCatControl::MorseRefused, this, [this](const QString &problem) {
        m_problem = problem;
        m_refused = true;
        Wake();
    });
}

TCatKeyer::~TCatKeyer()
{
    EndThread();
}

bool TCatKeyer::OpenDevice(QString &)
{
    // The link is the CAT window's; whether the radio keys shows at the first text.
    m_refused = false;
    return true;
}

bool TCatKeyer::ApplySpeed(int wpm)
{
    m_wpm = wpm;
    m_cat.SetKeyerSpeed(wpm);
    return true;
}

void TCatKeyer::HandPiece(int wpm)
{
    const QString piece = m_pending.left(TCatRig::MorsePiece);
    m_pending.remove(0, piece.size());
    m_cat.SendMorse(piece);
    m_schedule.Add(piece, wpm, NowNs());
}

bool TCatKeyer::Transmit(const QString &text, int wpm)
{
    m_pending += text;
    m_wpm = wpm;
    if (m_schedule.Empty())
        HandPiece(wpm);
    return true;
}

void TCatKeyer::Abort()
{
    m_pending.clear();
    m_schedule.Clear();
    m_cat.StopMorse();
}

TTextKeyer::TProgress TCatKeyer::Service(int timeoutMs)
{
    TProgress progress;
    int wait = timeoutMs;
    if (!m_schedule.Empty())
        wait = int(std::clamp<qint64>((m_schedule.NextNs() - NowNs()) / 1000000 + 1, 0, timeoutMs));
    pollfd p{WakeFd(), POLLIN, 0};
    ::poll(&p, 1, wait);
    if (m_refused.exchange(false)) {
        m_pending.clear();
        m_schedule.Clear();
        progress.failed = true;
        progress.problem = m_problem;
        return progress;
    }
    progress.sent = m_schedule.TakeDone(NowNs());
    if (!m_pending.isEmpty() && m_schedule.Size() <= LeadCharacters)
        HandPiece(m_wpm);
    progress.idle = m_schedule.Empty() && m_pending.isEmpty();
    return progress;
}
