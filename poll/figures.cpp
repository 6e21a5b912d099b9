#include "poll/figures.h"

#include "app/globals.h"
#include "poll/rates.h"

#include <algorithm>
#include <limits>

PortFigures portFigures(const qint64* previous, const qint64* current, int timeSlot)
{
    PortFigures f;
    auto change = [&](int slot) {
        return static_cast<int>(counterChange(previous[slot], current[slot]));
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
    f.totalPackets = qint64(c.ucastIn) + c.mcastIn + c.bcastIn + c.errorIn + c.ucastOut
                     + c.mcastOut + c.bcastOut + c.errorOut;

    if (current[idxSpeed] > 0) {
        c.octetIn = change(idxOctetIn);
        c.octetOut = change(idxOctetOut);
        const qint64 speed = std::max(current[idxSpeed], previous[idxSpeed]);
        const qint64 interval = current[timeSlot] - previous[timeSlot];
        // Speed in whole multiples of 800000 bit/s: 8 bits × 100 % × 1000 ms.
        const qint64 divisor = (speed / 800000) * interval;
        if (divisor > 0) {
            const qint64 load = (qint64(c.octetIn) + c.octetOut) / divisor;
            f.pu = static_cast<int>(std::clamp<qint64>(load, 0, std::numeric_limits<int>::max()));
        }
    }

    if (f.totalPackets > 0) {
        f.pe = 100.0 * double(qint64(c.errorIn) + c.errorOut) / double(f.totalPackets);
        f.bc = static_cast<int>(qint64(c.bcastIn) * 100 / f.totalPackets);
    }
    return f;
}
