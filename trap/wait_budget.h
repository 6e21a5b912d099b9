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

    // Whether anything is left at the steady time `nowMs` (milliseconds).
    bool left(qint64 nowMs);
    // Charges `ms` that a wait took, at the steady time `nowMs`. Waits are charged once
    // they are known, so several that began while something was left may take it below
    // zero: the debt is paid off by the refill before the next wait may begin.
    void charge(qint64 nowMs, qint64 ms);

private:
    void refill(qint64 nowMs);

    const int capacityMs_;
    const int refillPerSecondMs_;
    std::mutex mutex_;
    double leftMs_;
    qint64 lastMs_ = 0;
    bool started_ = false;
};
