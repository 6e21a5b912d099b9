#include "poll/figures.h"

#include "app/globals.h"
#include "poll/rates.h"

#include <algorithm>
#include <limits>

namespace {

// The load in percent: each octet counter's change over its own pair's interval, the speed
// cut down to whole multiples of 800000 bit/s (8 bits × 100 % × 1000 ms). With equal intervals
// this is the two changes' sum over (speed / 800000) × interval. 128-bit, as the product of two
// intervals of a long silence and the speed passes 64 bits.
std::optional<int> load(const MonRow& row, qint64 in, qint64 out)
{
    const qint64 speed = std::max(row.curCounters[idxSpeed], row.prevCounters[idxSpeed]);
    const __int128 tIn = row.curTimes[idxOctetIn] - row.prevTimes[idxOctetIn];
    const __int128 tOut = row.curTimes[idxOctetOut] - row.prevTimes[idxOctetOut];
    const __int128 divisor = __int128(speed / 800000) * tIn * tOut;
    if (divisor <= 0)
        return std::nullopt;
    const __int128 percent = (in * tOut + out * tIn) / divisor;
    return int(std::clamp<__int128>(percent, 0, std::numeric_limits<int>::max()));
}

}  // namespace

PortFigures portFigures(const MonRow& row)
{
    PortFigures f;
    if (row.silent || !row.operUp)
        return f;
    auto change = [&row](int slot) -> std::optional<int> {
        if (!hasPair(row, slot))
            return std::nullopt;
        return int(counterChange(row.prevCounters[slot], row.curCounters[slot]));
    };
    CounterChanges& c = f.changes;
    c.ucastIn = change(idxUcastIn);
    c.mcastIn = change(idxMcastIn);
    c.bcastIn = change(idxBcastIn);
    c.errorIn = change(idxErrorIn);
    c.ucastOut = change(idxUcastOut);
    c.mcastOut = change(idxMcastOut);
    c.bcastOut = change(idxBcastOut);
    c.errorOut = change(idxErrorOut);
    c.octetIn = change(idxOctetIn);
    c.octetOut = change(idxOctetOut);

    if (c.octetIn && c.octetOut && hasPair(row, idxSpeed))
        f.pu = load(row, *c.octetIn, *c.octetOut);

    const std::optional<int> packets[] = {c.ucastIn, c.mcastIn, c.bcastIn, c.errorIn,
                                          c.ucastOut, c.mcastOut, c.bcastOut, c.errorOut};
    if (!std::all_of(std::begin(packets), std::end(packets), [](const auto& p) { return p.has_value(); }))
        return f;
    qint64 total = 0;
    for (const auto& p : packets)
        total += *p;
    f.totalPackets = total;
    f.pe = 0.0;
    f.bc = 0;
    if (total > 0) {
        f.pe = 100.0 * double(qint64(*c.errorIn) + *c.errorOut) / double(total);
        f.bc = static_cast<int>(qint64(*c.bcastIn) * 100 / total);
    }
    return f;
}
