#include "trap/wait_budget.h"

#include <algorithm>

WaitBudget::WaitBudget(int capacityMs, int refillPerSecondMs)
    : capacityMs_(capacityMs), refillPerSecondMs_(refillPerSecondMs), leftMs_(capacityMs)
{
}

bool WaitBudget::take(qint64 nowMs, int ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_ && nowMs > lastMs_)
        leftMs_ = std::min<double>(capacityMs_, leftMs_ + double(nowMs - lastMs_) * refillPerSecondMs_ / 1000.0);
    if (!started_ || nowMs > lastMs_)
        lastMs_ = nowMs;
    started_ = true;
    if (leftMs_ < ms)
        return false;
    leftMs_ -= ms;
    return true;
}

void WaitBudget::giveBack(int ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    leftMs_ = std::min<double>(capacityMs_, leftMs_ + std::max(ms, 0));
}
