/*
 * Both public calls refill the bucket under the mutex before they test or reduce the balance, so
 * the balance always counts the time since the last call.
 */
#include "trap/wait_budget.h"

#include <algorithm>

WaitBudget::WaitBudget(int capacityMs, int refillPerSecondMs)
    : capacityMs_(capacityMs), refillPerSecondMs_(refillPerSecondMs), leftMs_(capacityMs)
{
}

bool WaitBudget::left(qint64 nowMs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    refill(nowMs);
    return leftMs_ > 0;
}

void WaitBudget::charge(qint64 nowMs, qint64 ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    refill(nowMs);
    // A negative wait is charged as zero, so it never adds time.
    leftMs_ -= double(std::max<qint64>(ms, 0));
}

// With the mutex held. A clock that went back refills nothing.
void WaitBudget::refill(qint64 nowMs)
{
    // With a refill of 200 per second, 500 ms elapsed adds 100 ms, capped at capacity.
    if (started_ && nowMs > lastMs_)
        leftMs_ = std::min<double>(capacityMs_, leftMs_ + double(nowMs - lastMs_) * refillPerSecondMs_ / 1000.0);
    if (!started_ || nowMs > lastMs_)
        lastMs_ = nowMs;
    started_ = true;
}
