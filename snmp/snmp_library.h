// The one door to the SNMP library. Nothing else includes net-snmp's headers.
//
// Every call below takes the library lock for its calls into the library, and a request
// releases it while it is blocked waiting for its answer, so another thread gets in within
// milliseconds however long the wait (see lock_and_wait.cpp for the recursive lock, its
// fair hand-over to the GUI thread, and waits inside the trap callback). Each thread's
// waits read only its own sessions; notifications for the trap listener are read only
// while the thread that reads traps waits. The handler set with setNotificationHandler()
// then runs in that thread, with the lock held, and may itself make requests. A request
// nested too deep in such handlers leaves the listener alone and waits about a second at
// most. The GUI thread's waits keep its windows painted and hold the operator's input.
#pragma once

#include "app/globals.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

namespace snmplib {

// ASN.1 types of the values the program looks at.
enum ValueType {
    TypeInteger = 0x02,
    TypeOctetString = 0x04,
    TypeNull = 0x05,
    TypeObjectId = 0x06,
    TypeIpAddress = 0x40,
    TypeCounter32 = 0x41,
    TypeGauge32 = 0x42,
    TypeTimeTicks = 0x43,
    TypeCounter64 = 0x46,
    TypeNoSuchObject = 0x80,
    TypeNoSuchInstance = 0x81,
    TypeEndOfMibView = 0x82,
};

// PDU types of notifications.
enum PduType { PduTrapV1 = 0xA4, PduInform = 0xA6, PduTrapV2 = 0xA7 };

// A variable of an answer or a notification, copied out of the library's PDU.
struct Variable {
    OidVector name;
    int type = 0;
    qint64 integer = 0;   // INTEGER, Counter32, Gauge32, TimeTicks; 0 for other types
    QByteArray octets;    // OCTET STRING, IpAddress, Opaque (at most maxOctets bytes)
    OidVector oidValue;   // OBJECT IDENTIFIER (at most maxOidLen sub-identifiers)
};
constexpr int maxOctets = 65535;

// Outcome of one request.
enum class Status {
    Success,      // answered without error status
    ErrorStatus,  // answered with an error status, or a SET value the library cannot encode (not sent)
    Timeout,      // no answer in the library's timeout and retries
    Failure,      // any other send or receive failure
};

// How long a request waits for its answer; a negative field keeps the library's default
// (one second, five retries). With `abandon` the wait also ends, as a timeout, within a few
// milliseconds of it saying so (the session is closed then, and later requests fail).
struct Patience {
    int timeoutMs = -1;
    int retries = -1;
    bool (*abandon)() = nullptr;
};

// Every session this thread opens later whose Patience names no `abandon` takes this one: the
// monitor thread's stop request, so that a closing window waits for none of its requests.
void abandonThreadRequestsWhen(bool (*abandon)());

// A version-2c session to one agent (UDP port 161), open for the object's life.
class Session {
public:
    Session(const QString& peer, const QString& community, const Patience& patience = Patience());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // One GET of `names`; an empty list sends a GET without variables.
    Status get(const QVector<OidVector>& names, QVector<Variable>* answer);
    Status getNext(const OidVector& name, QVector<Variable>* answer);
    // One SET of `name` with the library's type letter ('i', 's', 'x', ...) and value text.
    Status set(const OidVector& name, char type, const QString& value, QVector<Variable>* answer);

private:
    Status request(void* pdu, QVector<Variable>* answer);
    void* handle_ = nullptr;
    bool (*abandon_)() = nullptr;
};

// OID texts (numeric, or names from loaded MIBs), at most maxOidLen sub-identifiers.
bool parseOid(const QString& text, OidVector* out);
// The library's ordering of two OIDs: <0, 0, >0.
int compareOid(const OidVector& a, const OidVector& b);
// An OID printed in the four forms (suffix, module, full, numeric); a zero-length OID
// prints as "". Printed forms are kept until the next readMib.
using OidForms = std::array<QString, oidFormCount>;
OidForms printOidForms(const OidVector& oid);
// Prints the texts kept with each record (its trap OID, its bindings) again, as the MIBs
// loaded now name them; in one hold of the lock. The caller must keep the records alive.
void printAgain(const QList<TrapEntry*>& entries);
// Octets in the library's hexadecimal form: two upper-case digits and a blank each.
QString hexString(const QByteArray& octets);
// Loads one MIB file and names the outcome in a debug line: loaded (with the modules it
// imports from that the folder lacks, if any), or not loaded (a file that cannot be read,
// or one the library reports other errors for, when the result is false).
bool readMib(const QString& path);
// Writes one line to the library's log at error priority.
void logError(const QString& text);

// ---- set-up and the trap listener ---------------------------------------------------------

// The library's process-wide settings (no configuration files, alarms without signals,
// bare values, suffix OIDs, MIBs from "mibs", a large receive buffer for the trap socket)
// and init_snmp. Done once, by the trap listener's opening or by the first other call.
void initLibrary();

enum class ListenerResult { Open, PortBusy, NoSession };
// Opens the UDP trap endpoint "udp:<port>" and its session. Safe to call once.
ListenerResult openTrapListener(const QString& port);
void closeTrapListener();
bool trapListenerOpen();

// One message handed to the trap session's callback.
struct Notification {
    int operation = 0;        // the library's callback operation (1 = received message)
    int sessionErrno = 0;     // the session's SNMP error number for this message
    int pduType = 0;
    QByteArray community;
    QString transportText;    // the source as the transport formats it, "" without one
    QVector<Variable> vars;
    QVector<TrapBinding> printed;  // vars[i] printed: name in the four forms, bare value
};
using NotificationHandler = void (*)(const Notification&);
void setNotificationHandler(NotificationHandler handler);

// ---- waits that serve the listener ---------------------------------------------------------

// From now on the trap listener is read in this thread's waits (the monitor thread's, from
// its start) and in no other: every other thread's requests read only their own sessions.
void readTrapsInThisThread();
// Passes `ms` milliseconds letting the library read this thread's sessions (the trap
// listener's, in the thread that reads traps) and run their callbacks in this thread; ends
// early once `over` says so (asked after every slice of a few milliseconds).
void serveSessions(int ms, const std::function<bool()>& over = nullptr);
// In the thread that reads traps, when no wait has served the listener for a second (every
// request failed before it was sent), reads the datagrams that are waiting now, for at most
// half a second.
void keepListenerServed();

}  // namespace snmplib
