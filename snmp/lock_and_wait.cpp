// The library lock, and the waits in which the library reads sessions.
//
// Debian's net-snmp is built without its reentrancy support: the traditional API (the
// session list, the settings store, the MIB tree) must never run in two threads at once.
// One recursive lock serialises every call into it: the trap callback runs inside the
// library's read and re-enters the lock in the same thread for the interface-name GET.
//
// The lock is held for each call into the library, never while a thread is blocked in
// select: a request that waits 6 s for a silent agent leaves the library free for the
// other thread all that time. A wait inside a trap callback releases every level of the
// lock its thread holds and takes them all back before its next call.
//
// Each thread reads only its own sessions: those of its requests in progress (the outer
// ones too, when a trap callback's request waits inside another request) and, in the thread
// that reads traps, the trap listener. No answer is read by a thread that did not ask, and
// no trap callback runs in any other thread: the GUI thread's SETs never run one.
//
// The GUI thread's waits keep its window painted and take the queued signals of the
// monitor thread; the user's input waits until the request has ended, whatever the slots
// that run meanwhile do (app/input_hold.h).
//
// The library is handed over fairly: while the GUI thread waits for it, any other thread
// that does not already hold it waits before its next call.
//
// The callback's own requests serve the listener too, so a burst of traps could nest one
// callback in another without end; past a few levels a nested request leaves the listener
// alone, and the remaining traps wait in the socket for an outer wait.
#include "snmp/library_internal.h"

#include "app/input_hold.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <sys/select.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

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

// A thread that has not waited in the library for this long serves it before it goes on.
constexpr int servingGapMs = 1000;
// How long such a catch-up may read datagrams that are already waiting.
constexpr int catchUpLimitMs = 500;
// A pause reads the sessions in slices of this length, asking between them whether it is over.
constexpr int servingSliceMs = 20;
// The GUI thread waiting for its own request looks after its window this often.
constexpr int paintingSliceMs = 10;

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

void noteServed()
{
    lastServedMs = steadyMs();
}

// The thread whose waits read the trap listener.
std::atomic<std::thread::id> trapReader{std::thread::id()};

// The sessions of this thread's requests in progress, innermost last.
thread_local std::vector<void*> ownRequests;

class OwnRequest {
public:
    explicit OwnRequest(void* session) { ownRequests.push_back(session); }
    ~OwnRequest() { ownRequests.pop_back(); }
    OwnRequest(const OwnRequest&) = delete;
    OwnRequest& operator=(const OwnRequest&) = delete;
};

bool readsTraps()
{
    return trapReader.load() == std::this_thread::get_id();
}

// The listener this wait reads, if any: the trap reader's, unless nested too deep.
void* listenerToRead()
{
    return readsTraps() && callbackDepth < maxNestedCallbacks ? listenerSession() : nullptr;
}

int selectReleased(int fds, fd_set* readable, timeval* timeout)
{
    int ready;
    int error;
    {
        const LibraryReleased released;
        ready = select(fds, readable, nullptr, nullptr, timeout);
        error = errno;
    }
    errno = error;
    return ready;
}

// One round of this thread's waiting, with the lock held: select on its sessions until the
// first of them is due for a retry or a timeout, and for at most `limitMs` when that is not
// negative; then read what is readable and run the timeouts that are due. The listener is
// read last, since its callback may wait (and read this thread's other sessions) itself.
// True when something was readable.
bool readOwnSessions(int limitMs)
{
    std::vector<void*> sessions = ownRequests;
    void* const listener = listenerToRead();
    if (listener)
        sessions.push_back(listener);
    int fds = 0;
    fd_set readable;
    FD_ZERO(&readable);
    qint64 dueMs = -1;
    for (void* session : sessions) {
        // Each session on its own: the library's select info of one session would reset
        // what an earlier one set for the timeout.
        int sessionFds = 0;
        int block = NETSNMP_SNMPBLOCK;
        fd_set sessionReadable;
        FD_ZERO(&sessionReadable);
        timeval timeout{0, 0};
        snmp_sess_select_info_flags(session, &sessionFds, &sessionReadable, &timeout, &block,
                                    NETSNMP_SELECT_NOALARMS);
        for (int fd = 0; fd < sessionFds; ++fd) {
            if (FD_ISSET(fd, &sessionReadable))
                FD_SET(fd, &readable);
        }
        fds = std::max(fds, sessionFds);
        if (!block) {
            const qint64 ms = qint64(timeout.tv_sec) * 1000 + (timeout.tv_usec + 999) / 1000;
            dueMs = dueMs < 0 ? ms : std::min(dueMs, ms);
        }
    }
    const qint64 waitMs = limitMs < 0 ? dueMs : dueMs < 0 ? limitMs : std::min<qint64>(dueMs, limitMs);
    const QDeadlineTimer due = dueMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(dueMs);
    timeval wait{long(waitMs / 1000), long(waitMs % 1000) * 1000};
    const int ready = selectReleased(fds, &readable, waitMs < 0 ? nullptr : &wait);
    if (ready > 0) {
        for (void* session : sessions) {
            // The listener may have been closed meanwhile by another thread.
            if (session != listener || listener == listenerToRead())
                snmp_sess_read(session, &readable);
        }
    } else if (ready < 0 && errno != EINTR) {
        QThread::msleep(1);  // a failing select must not spin; the timeouts still end the wait
    }
    if (ready == 0 || due.hasExpired()) {
        for (void* session : ownRequests)
            snmp_sess_timeout(session);
    }
    if (listener)
        noteServed();
    return ready > 0;
}

// Paints the GUI thread's windows and delivers what other threads have queued for it,
// without the user's input and without the lock.
void keepWindowPainted()
{
    const LibraryReleased released;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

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

bool waitUnserved()
{
    return readsTraps() && callbackDepth >= maxNestedCallbacks;
}

// snmp_synch_response checks the library's timeouts only when no socket is readable: while
// traps arrive faster than they are handled, a request to a silent agent would wait as long
// as they keep coming. This wait reads the sessions the same way and checks the timeouts
// whenever their time has come. A wait that may be abandoned reads in slices, asking between
// them.
bool awaitResponse(netsnmp_session* session, netsnmp_pdu* pdu, Awaited* awaited, bool (*abandon)())
{
    if (snmp_async_send(session, pdu, answerCallback, awaited) == 0) {
        snmp_free_pdu(pdu);
        awaited->waiting = false;
        return true;
    }
    const OwnRequest own(snmp_sess_pointer(session));
    if (inGuiThread()) {
        // The slots run meanwhile may process events themselves: the input waits all the same.
        const InputHold held;
        while (awaited->waiting) {
            readOwnSessions(paintingSliceMs);
            if (awaited->waiting)
                keepWindowPainted();
            if (awaited->waiting && abandon && abandon())
                return false;
        }
    } else {
        while (awaited->waiting) {
            readOwnSessions(abandon ? servingSliceMs : -1);
            if (awaited->waiting && abandon && abandon())
                return false;
        }
    }
    return true;
}

}  // namespace internal

using internal::LibraryLock;
using internal::catchUpLimitMs;
using internal::ensureLibrary;
using internal::lastServedMs;
using internal::readOwnSessions;
using internal::servingGapMs;
using internal::servingSliceMs;
using internal::steadyMs;

LibraryReleased::LibraryReleased() : depth_(internal::heldDepth)
{
    internal::heldDepth = 0;
    for (int level = 0; level < depth_; ++level)
        internal::libraryMutex.unlock();
}

LibraryReleased::~LibraryReleased()
{
    if (depth_ > 0) {
        internal::acquire();
        for (int level = 1; level < depth_; ++level)
            internal::libraryMutex.lock();
    }
    internal::heldDepth = depth_;
}

void readTrapsInThisThread()
{
    internal::trapReader = std::this_thread::get_id();
}

void serveSessions(int ms, const std::function<bool()>& over)
{
    const QDeadlineTimer deadline(qMax(ms, 0));
    do {
        {
            LibraryLock lock;
            ensureLibrary();
            readOwnSessions(int(qMin<qint64>(deadline.remainingTime(), servingSliceMs)));
        }
        if (over && over())
            return;
    } while (!deadline.hasExpired());
}

void keepListenerServed()
{
    if (!internal::readsTraps() || steadyMs() - lastServedMs.load() < servingGapMs)
        return;
    const QDeadlineTimer limit(catchUpLimitMs);
    bool read = true;
    while (read && !limit.hasExpired()) {
        LibraryLock lock;
        ensureLibrary();
        read = readOwnSessions(0);
    }
}

}  // namespace snmplib
