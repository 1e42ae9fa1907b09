#include "QsoClock.h"

TQsoClock::TQsoClock(UtcSource source)
    : m_source(std::move(source))
{
    if (!m_source)
        m_source = [] { return QDateTime::currentDateTimeUtc(); };
}

TDateTime TQsoClock::UtcNow() const
{
    const QDateTime now = m_source().toUTC();
    const QDate date = now.date();
    const QTime time = now.time();
    return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                          time.second(), time.msec());
}

TDateTime TQsoClock::CurrentQsoClock() const
{
    return m_writeLogOn ? m_writeLogValue : UtcNow();
}

TDateTime TQsoClock::QsoNow() const
{
    const TDateParts p = DecodeDateTime(CurrentQsoClock());
    return EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

void TQsoClock::StepQsoClock(int minutes)
{
    const double step = double(minutes) / 1440.0;
    if (m_writeLogOn) {
        m_writeLogValue += step;
    } else {
        m_writeLogValue = UtcNow() + step;
        m_writeLogOn = true;
    }
}

void TQsoClock::ResetQsoClock(bool contestInWriteLogMode)
{
    if (!contestInWriteLogMode)
        m_writeLogOn = false;
}

void TQsoClock::SetWriteLogClock(TDateTime value)
{
    m_writeLogValue = value;
    m_writeLogOn = true;
}
