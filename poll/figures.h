// The port figures of one poll: the ten counter changes (by counterChange of
// poll/rates.h) and the load, error and broadcast percentages, each from the pairs of
// samples of the counters it uses (hasPair of poll/rates.h), and none without them.
#pragma once

#include <QtGlobal>

#include <optional>

struct MonRow;

// The ten counter changes of one poll, in the order of the event-log port line.
struct CounterChanges {
    std::optional<int> mcastIn, bcastIn, ucastIn, errorIn;
    std::optional<int> mcastOut, bcastOut, ucastOut, errorOut;
    std::optional<int> octetIn, octetOut;
};

struct PortFigures {
    CounterChanges changes;
    std::optional<qint64> totalPackets;  // the eight packet counters' changes
    std::optional<int> pu;               // load, percent of the interface's capacity
    std::optional<double> pe;            // errors, percent of the packets
    std::optional<int> bc;               // incoming broadcasts, percent of the packets
};

// The figures of a port that is up, from its row's samples; none for a silent row or a port
// that is not up. The load needs the pairs of both octet counters and of the speed; the error
// and broadcast shares those of all eight packet counters. Sums and products are 64-bit, so
// large octet changes do not overflow.
PortFigures portFigures(const MonRow& row);
