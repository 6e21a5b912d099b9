// What one switch keeps failing at while the poll goes on without it: a table walk that was
// cut or went unanswered, an object the switch leaves unanswered. It is left alone for the
// next pass after a failure, for twice as many after every further failure in a row, at
// most 64, so that a fault that stays costs a walk or a timeout only now and then. Monitor
// thread only.
#pragma once

class BackOff {
public:
    // False while it is left alone in this pass.
    bool due() const;
    // A failure in this pass; the number of passes it is now left alone for.
    int fail();
    // Failures in a row; 0 once it went right.
    int failures() const { return failuresInRow_; }
    // The first pass that tries it again.
    int tryAgainPass() const { return tryAgainPass_; }

private:
    int failuresInRow_ = 0;
    int tryAgainPass_ = 0;
};
