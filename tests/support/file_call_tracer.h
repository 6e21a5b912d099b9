// A child process run under ptrace and stopped at each system call it makes on one file:
// there the test may let it go on, kill it, or make the call fail, to see what a kill or
// an I/O error at that moment leaves in the file. x86-64 Linux only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace filecalls {

// Whether calls can be traced and made to fail on this machine.
bool available();

// A stop at the entry to or the exit from a system call whose first argument is a
// descriptor of the traced file.
struct Call {
    quint64 number;
    bool entry;
};

enum class Step {
    Go,
    // The process dies here; at an entry, before the call runs.
    Kill,
    // At an entry: the call does not run and returns EIO.
    FailWithEio,
    // At an entry: the call does not run and returns EOPNOTSUPP.
    FailAsUnsupported,
};

struct Outcome {
    bool killed = false;
    int exitCode = -1;
    // What it wrote on its standard output.
    QByteArray output;
};

// Runs this test executable with `arguments` (its working folder and mounts are the
// caller's) and asks `decide` at each stop on the file at `path`.
Outcome run(const QList<QByteArray>& arguments, const QString& path,
            const std::function<Step(const Call&)>& decide);

// True for a call that writes, cuts, reserves or syncs a file.
bool changesFile(quint64 number);
// True for a call that syncs a file to disk.
bool syncsFile(quint64 number);

}  // namespace filecalls
