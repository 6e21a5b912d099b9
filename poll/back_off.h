// What one switch keeps failing at while the poll goes on without it: a table walk that was
// cut or went unanswered, an object the switch leaves unanswered. It is left alone for the
// next pass after a failure, for twice as many after every further failure in a row, at
// most 64, so that a fault that stays costs a walk or a timeout only now and then; and for
// at most 10 minutes, however long the passes are. Monitor thread only.
#pragma once

#include <QtGlobal>

// The longest a fault is left alone, and the longest an endless table goes without a walk
// to the full limit (poll/table_cuts.h).
constexpr qint64 maxLeftAloneMs = 10 * 60 * 1000;

class BackOff {
public:
    // False while it is left alone in this pass.
    bool due() const;
    // A failure in this pass; the number of passes it is now left alone for.
    int fail();
    // Failures in a row; 0 once it went right.
    int failures() const { return failuresInRow_; }
    // The first pass that tries it again, unless its time is up before.
    int tryAgainPass() const { return tryAgainPass_; }

private:
    int failuresInRow_ = 0;
    int tryAgainPass_ = 0;
    qint64 tryAgainMs_ = 0;
};
