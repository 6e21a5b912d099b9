// A budget of waiting time, refilled as time passes (a token bucket). The name GETs of traps
// from senders that are not monitored switches draw on it: whatever the source address a
// burst of traps claims, those GETs cannot hold the serving thread for more than a share
// of its time.
#pragma once

#include <QtGlobal>

#include <mutex>

class WaitBudget {
public:
    // At most `capacityMs` at once, refilled by `refillPerSecondMs` each second.
    WaitBudget(int capacityMs, int refillPerSecondMs);

    // Takes `ms` at the steady time `nowMs` (milliseconds); false, taking nothing, when
    // less is left.
    bool take(qint64 nowMs, int ms);
    // Returns what a wait did not use of what it took.
    void giveBack(int ms);

private:
    const int capacityMs_;
    const int refillPerSecondMs_;
    std::mutex mutex_;
    double leftMs_;
    qint64 lastMs_ = 0;
    bool started_ = false;
};
