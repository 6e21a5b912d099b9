// ThreadSanitizer cannot see Qt's mutexes: Debian's Qt is not instrumented and QMutex locks
// through futexes. In a ThreadSanitizer build the executable's own QMutex::lock, tryLock and
// unlock (QRecursiveMutex and QMutexLocker use them) forward to Qt's and tell the sanitizer
// about the ordering, so data guarded by such a lock is judged as guarded.
//
// Nor can it see QThread::wait join a thread: Qt's threads are detached, and the end of one
// is handed to the waiter through a wait condition of Qt's own. The executable's
// QThread::start therefore has the thread announce its end (its finished() signal, emitted
// in that thread after run() has returned), and QThread::wait, once the thread has ended,
// takes that announcement, so what the thread did is ordered before what follows the join.
#if defined(__SANITIZE_THREAD__)

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QVariant>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {

template <typename Function>
Function qtFunction(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qtLock = qtFunction<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
    qtLock(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qtTryLock = qtFunction<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
    const bool locked = qtTryLock(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    static const auto qtUnlock = qtFunction<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    qtUnlock(this);
}

void QThread::start(Priority priority)
{
    static const auto qtStart = qtFunction<void (*)(QThread*, Priority)>("_ZN7QThread5startENS_8PriorityE");
    static const char* const announcing = "tsanAnnouncesItsEnd";
    if (!property(announcing).toBool()) {
        setProperty(announcing, true);
        connect(this, &QThread::finished, [this] { __tsan_release(this); });
    }
    qtStart(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto qtWait = qtFunction<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = qtWait(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    static const auto qtWait = qtFunction<bool (*)(QThread*, unsigned long)>("_ZN7QThread4waitEm");
    const bool ended = qtWait(this, time);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

#endif
