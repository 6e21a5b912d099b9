/*
 * Runs this same executable as a ptrace child and stops it at each system call, so that a test's
 * callback can act on the calls that touch one file. A call touches the file when its first
 * argument is a descriptor whose /proc link equals the file's canonical path. A call is made to
 * fail by skipping it at its entry and writing a negative errno into its result at the exit.
 */
#include "support/file_call_tracer.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace filecalls {

namespace {

bool namesFile(pid_t pid, quint64 fd, const QByteArray& path)
{
    // Descriptors are ints, so a larger first argument cannot be one. Calls that take no
    // descriptor either stop here or fail the readlink.
    if (fd > quint64(INT_MAX))
        return false;
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/fd/" + QByteArray::number(fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // readlink adds no terminator, so only `length` bytes are compared.
    return length > 0 && QByteArray(target, int(length)) == path;
}

}  // namespace

bool available()
{
#if defined(__x86_64__)
    return true;
#else
    return false;
#endif
}

bool changesFile(quint64 number)
{
    switch (number) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
    case SYS_ftruncate:
    case SYS_fallocate:
        return true;
    default:
        return syncsFile(number);
    }
}

bool syncsFile(quint64 number)
{
    return number == SYS_fsync || number == SYS_fdatasync;
}

Outcome run(const QList<QByteArray>& arguments, const QString& path,
            const std::function<Step(const Call&)>& decide)
{
    Outcome outcome;
#if defined(__x86_64__)
    // The canonical path resolves links, as the /proc descriptor links do, so the two can be
    // compared byte for byte.
    const QByteArray filePath = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    // The argument vector is built before the fork, so the child needs no allocation.
    QList<QByteArray> kept = arguments;
    kept.prepend("traced");
    std::vector<char*> argv;
    for (QByteArray& argument : kept)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return outcome;
    // Only calls that are safe after a fork in a process with threads, up to the exec.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    int status = 0;
    // The stop at the exec.
    ::waitpid(pid, &status, 0);
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool onFile = false;
    int failingWith = 0;
    quint64 number = 0;
    int signal = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
        signal = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
            break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // Any other stop is a signal meant for the child, and it is handed on at the next
            // resume.
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info {};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
        const bool entry = info.op == PTRACE_SYSCALL_INFO_ENTRY;
        if (entry) {
            // An exit stop carries no call number or arguments, so both are kept from the entry.
            number = info.entry.nr;
            onFile = namesFile(pid, info.entry.args[0], filePath);
        }
        // This is the exit of a call that was skipped at its entry. The kernel reports a failure
        // as a negative errno in rax, and `decide` is not asked again about this stop.
        if (failingWith != 0) {
            user_regs_struct registers {};
            ::ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
            registers.rax = quint64(-failingWith);
            ::ptrace(PTRACE_SETREGS, pid, nullptr, &registers);
            failingWith = 0;
            continue;
        }
        if (!onFile)
            continue;
        const Step step = decide(Call{number, entry});
        if (step == Step::Kill) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            outcome.killed = true;
            break;
        }
        // At an exit stop, only Kill has an effect.
        if (step != Step::Go && entry) {
            // A call number of -1 runs nothing; its result is set at the exit.
            user_regs_struct registers {};
            ::ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
            registers.orig_rax = quint64(-1);
            ::ptrace(PTRACE_SETREGS, pid, nullptr, &registers);
            failingWith = step == Step::FailWithEio ? EIO : EOPNOTSUPP;
        }
    }
    // A child that was killed or ended by a signal leaves exitCode at -1.
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    char buffer[4096];
    ssize_t length;
    // The child has ended and the parent's write end is closed, so these reads stop at end of
    // file.
    while ((length = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        outcome.output.append(buffer, int(length));
    ::close(pipeEnds[0]);
#else
    Q_UNUSED(arguments)
    Q_UNUSED(path)
    Q_UNUSED(decide)
#endif
    return outcome;
}

}  // namespace filecalls
