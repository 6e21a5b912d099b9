#include "poll/back_off.h"

#include "poll/switch_memory.h"

#include <algorithm>

namespace {

// Failures in a row double the passes it is left alone, up to 2^6 = 64.
constexpr int maxDoublings = 6;

}  // namespace

bool BackOff::due() const
{
    return pollPassNumber() >= tryAgainPass_ || pollClockMs() >= tryAgainMs_;
}

int BackOff::fail()
{
    const int alone = 1 << std::min(failuresInRow_, maxDoublings);
    ++failuresInRow_;
    tryAgainPass_ = pollPassNumber() + alone + 1;
    tryAgainMs_ = pollClockMs() + maxLeftAloneMs;
    return alone;
}
