// The port figures of one poll: the ten counter changes (by counterChange of
// poll/rates.h) and the load, error and broadcast percentages.
#pragma once

#include <QtGlobal>

// The ten counter changes of one poll, in the order of the event-log port line.
struct CounterChanges {
    int mcastIn = 0, bcastIn = 0, ucastIn = 0, errorIn = 0;
    int mcastOut = 0, bcastOut = 0, ucastOut = 0, errorOut = 0;
    int octetIn = 0, octetOut = 0;
};

struct PortFigures {
    CounterChanges changes;
    qint64 totalPackets = 0;
    int pu = 0;     // load, percent of the interface's capacity
    double pe = 0;  // errors, percent of the packets
    int bc = 0;     // incoming broadcasts, percent of the packets
};

// The figures of an up port from its previous and current samples (slots indexed by
// the parameter positions; `timeSlot` holds the sample time in ms). Sums and products
// are 64-bit, so large octet changes do not overflow.
PortFigures portFigures(const qint64* previous, const qint64* current, int timeSlot);
