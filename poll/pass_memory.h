// What the monitor thread remembers of the polling pass it is in: the pass's number and
// the switches that answered nothing in it. Only the thread that polls (the monitor thread)
// touches it.
#pragma once

#include <QString>

// A pass begins at its first row: a new number, and every switch is asked again. A pass
// that goes on at `resumeRow` after a single-row request is the same pass.
void beginPollPass();
// The number of the pass in progress (0 before the first).
int pollPassNumber();

// A request to `device` timed out after the library's retries. One short request decides
// whether the switch answers at all: true when it does not answer that either, and it is
// then marked silent; false when only the one object or walk went unanswered.
bool silentAfterTimeout(const QString& device, const QString& community);
// The switch answered nothing: its other rows in this pass ask it nothing.
void markSwitchSilent(const QString& device);
// A single-row request asks the switch again, whatever the pass found.
void forgetSwitchSilent(const QString& device);
bool switchSilent(const QString& device);
