// The library lock, and the waits in which the library reads its sessions.
//
// Debian's net-snmp is built without its reentrancy support: the traditional API (the
// session list, the settings store, the MIB tree) must never run in two threads at once.
// One recursive lock serialises every call into it. It is held across the wait for a
// request's answer too, because that is where the library reads the trap listener's socket
// and calls the trap callback in the waiting thread; the callback re-enters the lock in
// that same thread for the interface-name GET.
//
// A request may hold the lock for about six seconds against a silent agent, so the
// library is handed over fairly: while the GUI thread waits for it, any other thread
// that does not already hold it waits before its next call. A thread that holds the
// lock never yields it halfway: that would deadlock the re-entrant callback.
//
// The callback's own requests serve the listener too, so a burst of traps could nest one
// callback in another without end; past a few levels a nested request reads only its own
// session, and the remaining traps wait in the socket for the outer request.
//
// Waits that are not requests (a pause, a started process) serve the sessions in short
// slices, taking the lock for each slice only, so the GUI thread can get in between.
#include "snmp/library_internal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <sys/select.h>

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

}  // namespace

LibraryLock::LibraryLock()
{
    if (heldDepth == 0 && inGuiThread()) {
        ++guiWaiters;
        libraryMutex.lock();
        --guiWaiters;
    } else {
        if (heldDepth == 0) {
            while (guiWaiters.load() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        libraryMutex.lock();
    }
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
    const int ready = select(fds, &readable, nullptr, nullptr, &timeout);
    if (ready > 0)
        snmp_read(&readable);
    else if (ready == 0)
        snmp_timeout();
    lastServedMs = steadyMs();
    return ready > 0;
}

// What a request's callback leaves for the thread that waits for its answer.
struct Awaited {
    bool waiting = true;
    int status = STAT_ERROR;
    netsnmp_pdu* response = nullptr;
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
int awaitResponse(netsnmp_session* session, netsnmp_pdu* pdu, netsnmp_pdu** response)
{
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
        snmp_sess_select_info_flags(nullptr, &fds, &readable, &timeout, &block, NETSNMP_SELECT_NOALARMS);
        const qint64 dueMs = qint64(timeout.tv_sec) * 1000 + (timeout.tv_usec + 999) / 1000;
        const QDeadlineTimer due = block ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(dueMs);
        const int ready = select(fds, &readable, nullptr, nullptr, block ? nullptr : &timeout);
        if (ready > 0)
            snmp_read(&readable);
        else if (ready < 0 && errno != EINTR)
            QThread::msleep(1);  // a failing select must not spin; the timeouts still end the wait
        if (ready == 0 || due.hasExpired())
            snmp_timeout();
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
