#include "CutNumbers.h"

QString ConvertCwMsg(const QString &text, const TCutNumbers &cut)
{
    QString result = text;
    if (cut.oneToA)
        result.replace(QLatin1Char('1'), QLatin1Char('A'));
    if (cut.nineToN)
        result.replace(QLatin1Char('9'), QLatin1Char('N'));
    if (cut.zeroToT)
        result.replace(QLatin1Char('0'), QLatin1Char('T'));
    return result;
}
