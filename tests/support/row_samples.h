// Rows holding the samples that polls leave, for tests that derive figures without a switch.
#pragma once

#include "app/globals.h"

#include <iterator>

namespace rowsamples {

constexpr qint64 lastAnswer = 1700000300000LL;

// Slot `slot` answered in two polls in a row, `intervalMs` apart, the last at `at`.
inline void setPair(MonRow& row, int slot, qint64 previous, qint64 current, qint64 intervalMs,
                    qint64 at = lastAnswer)
{
    row.prevCounters[slot] = previous;
    row.curCounters[slot] = current;
    row.prevTimes[slot] = at - intervalMs;
    row.curTimes[slot] = at;
    row.answered[slot] = row.paired[slot] = true;
}

// Every slot answered in two polls in a row, `intervalMs` apart, with the values it holds.
inline void pairAll(MonRow& row, qint64 intervalMs, qint64 at = lastAnswer)
{
    for (int k = 0; k < int(std::size(row.curCounters)); ++k)
        setPair(row, k, row.prevCounters[k], row.curCounters[k], intervalMs, at);
}

}  // namespace rowsamples
