// The library lock, and the waits in which the library reads its sessions.
//
// Debian's net-snmp is built without its reentrancy support: the traditional API (the
// session list, the settings store, the MIB tree) must never run in two threads at once.
// One recursive lock serialises every call into it: the trap callback runs inside the
// library's read and re-enters the lock in the same thread for the interface-name GET.
//
// The lock is held for each call into the library, never while a thread is blocked in
// select: a request that waits 6 s for a silent agent leaves the library free for the
// other thread all that time. A wait inside a trap callback releases every level of the
// lock its thread holds and takes them all back before its next call. Both threads may
// then wait on the same sockets; whichever wakes first reads, the other finds nothing (the
// library reads its UDP sockets without blocking) and waits on. An answer may thus be read,
// and its callback run, by the thread that did not ask: the callback writes into the
// asker's frame under the lock and wakes the asker through its own event descriptor.
//
// The library is handed over fairly: while the GUI thread waits for it, any other thread
// that does not already hold it waits before its next call.
//
// The callback's own requests serve the listener too, so a burst of traps could nest one
// callback in another without end; past a few levels a nested request reads only its own
// session, and the remaining traps wait in the socket for an outer wait.
//
// Waits that are not requests (a pause, a started process) serve the sessions in short
// slices, so that what ends them is asked often.
#include "snmp/library_internal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <sys/eventfd.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace snmplib {
namespace internal {
namespace {

std::recursive_mutex libraryMutex;
std::atomic<int> guiWaiters{0};
thread_local int heldDepth = 0;

bool inGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Takes the lock's first level in this thread; the GUI thread goes first.
void acquire()
{
    if (inGuiThread()) {
        ++guiWaiters;
        libraryMutex.lock();
        --guiWaiters;
    } else {
        while (guiWaiters.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        libraryMutex.lock();
    }
}

}  // namespace

LibraryLock::LibraryLock()
{
    if (heldDepth == 0)
        acquire();
    else
        libraryMutex.lock();
    ++heldDepth;
}

LibraryLock::~LibraryLock()
{
    --heldDepth;
    libraryMutex.unlock();
}

thread_local int callbackDepth = 0;

namespace {

// A serving wait reads the sessions in slices of this length.
constexpr int servingSliceMs = 20;
// A thread that has not waited in the library for this long serves it before it goes on.
constexpr int servingGapMs = 1000;
// How long such a catch-up may read datagrams that are already waiting.
constexpr int catchUpLimitMs = 500;

// Milliseconds since start-up on a steady clock, for the time of the last serving wait.
qint64 steadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}
std::atomic<qint64> lastServedMs{0};

// Blocks in select with every level of the lock that this thread holds released, then
// takes them all back (handing over fairly, as at the first level).
int selectReleased(int fds, fd_set* readable, timeval* timeout)
{
    const int depth = heldDepth;
    heldDepth = 0;
    for (int level = 0; level < depth; ++level)
        libraryMutex.unlock();
    const int ready = select(fds, readable, nullptr, nullptr, timeout);
    const int error = errno;
    if (depth > 0) {
        acquire();
        for (int level = 1; level < depth; ++level)
            libraryMutex.lock();
    }
    heldDepth = depth;
    errno = error;
    return ready;
}

// One select of every open session for up to `ms`, then the library's reads or its
// timeouts; with the lock held. True when some session had something to read.
bool readSessions(int ms)
{
    int fds = 0;
    int block = 0;
    fd_set readable;
    FD_ZERO(&readable);
    timeval timeout{ms / 1000, (ms % 1000) * 1000};
    snmp_select_info(&fds, &readable, &timeout, &block);
    const int ready = selectReleased(fds, &readable, &timeout);
    if (ready > 0)
        snmp_read(&readable);
    else if (ready == 0)
        snmp_timeout();
    noteServed();
    return ready > 0;
}

// What a thread waiting for an answer selects on besides the sessions: another thread that
// runs its request's callback signals it here.
struct WakeUp {
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~WakeUp()
    {
        if (fd >= 0)
            close(fd);
    }
};
thread_local WakeUp wakeUp;

// What a request's callback leaves for the thread that waits for its answer. Written and
// read under the lock; the frame lives until the callback has run.
struct Awaited {
    bool waiting = true;
    int status = STAT_ERROR;
    netsnmp_pdu* response = nullptr;
    std::thread::id owner = std::this_thread::get_id();
    int wakeFd = wakeUp.fd;
};

int answerCallback(int operation, netsnmp_session*, int, netsnmp_pdu* pdu, void* magic)
{
    if (operation == NETSNMP_CALLBACK_OP_RESEND || operation == NETSNMP_CALLBACK_OP_CONNECT)
        return 1;
    auto* awaited = static_cast<Awaited*>(magic);
    awaited->waiting = false;
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu && pdu->command == SNMP_MSG_RESPONSE) {
        awaited->status = STAT_SUCCESS;
        awaited->response = snmp_clone_pdu(pdu);
    } else if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
        awaited->status = STAT_TIMEOUT;
    }
    if (awaited->owner != std::this_thread::get_id() && awaited->wakeFd >= 0)
        eventfd_write(awaited->wakeFd, 1);
    return 1;
}

}  // namespace

void noteServed()
{
    lastServedMs = steadyMs();
}

// snmp_synch_response checks the library's timeouts only when no socket is readable: while
// traps arrive faster than they are handled, a request to a silent agent would wait as long
// as they keep coming. This wait reads the sessions the same way and checks the timeouts
// whenever their time has come. It returns only once the request's callback has run, since
// the callback writes to this frame.
int awaitResponse(netsnmp_session* session, bool serving, netsnmp_pdu* pdu, netsnmp_pdu** response)
{
    void* const only = serving ? nullptr : snmp_sess_pointer(session);
    Awaited awaited;
    if (snmp_async_send(session, pdu, answerCallback, &awaited) == 0) {
        snmp_free_pdu(pdu);
        return STAT_ERROR;
    }
    while (awaited.waiting) {
        int fds = 0;
        // Blocking on input: the library then sets the timeout to its next due time.
        // Non-blocking with a zero timeout would make this a busy loop.
        int block = NETSNMP_SNMPBLOCK;
        fd_set readable;
        FD_ZERO(&readable);
        timeval timeout{0, 0};
        snmp_sess_select_info_flags(only, &fds, &readable, &timeout, &block, NETSNMP_SELECT_NOALARMS);
        if (awaited.wakeFd >= 0) {
            FD_SET(awaited.wakeFd, &readable);
            fds = std::max(fds, awaited.wakeFd + 1);
        } else if (block || timeout.tv_sec > 0 || timeout.tv_usec > servingSliceMs * 1000) {
            // Without a wake-up, look at the frame again every slice.
            block = 0;
            timeout = timeval{0, servingSliceMs * 1000};
        }
        const qint64 dueMs = qint64(timeout.tv_sec) * 1000 + (timeout.tv_usec + 999) / 1000;
        const QDeadlineTimer due = block ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(dueMs);
        const int ready = selectReleased(fds, &readable, block ? nullptr : &timeout);
        if (ready > 0 && awaited.wakeFd >= 0 && FD_ISSET(awaited.wakeFd, &readable)) {
            eventfd_t count = 0;
            eventfd_read(awaited.wakeFd, &count);
        }
        if (!awaited.waiting)
            break;  // answered, or timed out, in the other thread meanwhile
        if (ready > 0) {
            if (serving)
                snmp_read(&readable);
            else
                snmp_sess_read(only, &readable);
        } else if (ready < 0 && errno != EINTR) {
            QThread::msleep(1);  // a failing select must not spin; the timeouts still end the wait
        }
        if (ready == 0 || due.hasExpired()) {
            if (serving)
                snmp_timeout();
            else
                snmp_sess_timeout(only);
        }
    }
    *response = awaited.response;
    return awaited.status;
}

}  // namespace internal

using internal::LibraryLock;
using internal::catchUpLimitMs;
using internal::ensureLibrary;
using internal::lastServedMs;
using internal::readSessions;
using internal::servingGapMs;
using internal::servingSliceMs;
using internal::steadyMs;

void serveSessions(int ms, const std::function<bool()>& over)
{
    const QDeadlineTimer deadline(qMax(ms, 0));
    do {
        {
            LibraryLock lock;
            ensureLibrary();
            readSessions(int(qMin<qint64>(deadline.remainingTime(), servingSliceMs)));
        }
        if (over && over())
            return;
    } while (!deadline.hasExpired());
}

void keepListenerServed()
{
    if (steadyMs() - lastServedMs.load() < servingGapMs)
        return;
    const QDeadlineTimer limit(catchUpLimitMs);
    bool read = true;
    while (read && !limit.hasExpired()) {
        LibraryLock lock;
        ensureLibrary();
        read = readSessions(0);
    }
}

}  // namespace snmplib
