#include "poll/rates.h"

#include "app/globals.h"

qint64 counterChange(qint64 previous, qint64 current)
{
    const quint32 prev = quint32(previous);
    const quint32 cur = quint32(current);
    const qint32 d = qint32(cur - prev);
    if (d >= 0)
        return d;
    return qint32(prev + quint32(counterWrap) - cur);
}

qint64 sampleInterval(qint64 previousMs, qint64 currentMs, int pollPeriod)
{
    const qint64 seconds = (currentMs - previousMs) / 1000;
    return seconds > 0 ? seconds : pollPeriod;
}

qint64 perSecondRate(qint64 previous, qint64 current, qint64 seconds)
{
    if (seconds <= 0)
        return 0;
    return counterChange(previous, current) / seconds;
}
