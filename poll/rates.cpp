/*
 * Turns a port row's paired counter samples into changes and per-second rates: counterRate checks
 * the pair with hasPair, then divides counterChange by the elapsed milliseconds.
 */
#include "poll/rates.h"

#include "app/globals.h"

qint64 counterChange(qint64 previous, qint64 current)
{
    const quint32 prev = quint32(previous);
    const quint32 cur = quint32(current);
    // Example: previous 4294967290 and current 5 give a difference of 11 across the wrap.
    const qint32 d = qint32(cur - prev);
    if (d >= 0)
        return d;
    return qint32(prev + quint32(counterWrap) - cur);
}

bool hasPair(const MonRow& row, int slot)
{
    return row.paired[slot] && row.curTimes[slot] > row.prevTimes[slot];
}

std::optional<qint64> counterRate(const MonRow& row, int slot)
{
    const qint64 ms = row.curTimes[slot] - row.prevTimes[slot];
    if (!hasPair(row, slot) || ms < 1000)
        return std::nullopt;
    return counterChange(row.prevCounters[slot], row.curCounters[slot]) * 1000 / ms;
}
