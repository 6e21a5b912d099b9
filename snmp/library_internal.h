// What the files of the SNMP door share. Only files in snmp/ include it: it brings in
// net-snmp's headers.
#pragma once

#include "snmp/snmp_library.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <type_traits>

static_assert(std::is_same<OidElem, oid>::value, "OidElem must be net-snmp's oid");
static_assert(maxOidLen == MAX_OID_LEN, "maxOidLen must be net-snmp's MAX_OID_LEN");

namespace snmplib {

// Lets other threads into the library while this thread blocks in select: releases every
// level of the lock this thread holds, and takes them back when it goes.
class LibraryReleased {
public:
    LibraryReleased();
    ~LibraryReleased();
    LibraryReleased(const LibraryReleased&) = delete;
    LibraryReleased& operator=(const LibraryReleased&) = delete;

private:
    const int depth_;
};

namespace internal {

// Serialises every call into the library (lock_and_wait.cpp); recursive within a thread.
class LibraryLock {
public:
    LibraryLock();
    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;
};

// Trap callbacks that may run nested in one thread before requests stop serving the listener.
constexpr int maxNestedCallbacks = 8;
// Trap callbacks running in this thread now, one inside another.
extern thread_local int callbackDepth;

// What a request's callback leaves for the wait of its thread. Written and read under the
// lock; it must live until the callback has run.
struct Awaited {
    bool waiting = true;
    int status = STAT_ERROR;  // STAT_SUCCESS, STAT_TIMEOUT or STAT_ERROR
    netsnmp_pdu* response = nullptr;  // then the caller's to free
};
// Sends `pdu` and waits for its answer while the library reads this thread's sessions (the
// trap listener's among them in the thread that reads traps); called with the lock held,
// released while blocked. Returns once the callback has run, or false as soon as `abandon`
// (when given) says so: the request is then still pending, and closing its session runs the
// callback.
bool awaitResponse(netsnmp_session* session, netsnmp_pdu* pdu, Awaited* awaited, bool (*abandon)());
// A request of the thread that reads traps, nested too deep in trap callbacks to read the
// listener: it leaves the listener unserved while it waits.
bool waitUnserved();
// The trap listener's session as the library's single-session calls take it, or null when
// it is closed (trap_session.cpp); with the lock held.
void* listenerSession();

// The library's settings and its log handler, once (library_setup.cpp); with the lock held.
void ensureLibrary();
// Marks the socket of a transport close-on-exec; call right after it is opened.
void closeOnExec(const netsnmp_transport* transport);

// Printed forms of names (oid_texts.cpp); with the lock held.
OidVector oidVector(const oid* name, size_t length);
TrapBinding printBinding(const netsnmp_variable_list* var);
// The MIB tree has changed: what was printed before may print otherwise now.
void forgetPrintedNames();

// A value copied out of the library's PDU (snmp_session.cpp).
Variable copyVariable(const netsnmp_variable_list* var);

}  // namespace internal
}  // namespace snmplib
