// The synchronous requests the pollers rest on. Each opens its own session, and while
// it waits the SNMP library also serves the trap listener in the calling thread.
#pragma once

#include "app/globals.h"

#include "snmp/snmp_library.h"

#include <QString>

#include <functional>

// One GET; the value as text, or with `hex` as a string of "0"/"1", eight per octet.
// A failed request gives "" and a status-bar message. `status`, when given, gets the
// request's outcome (Failure when no request could be sent).
QString getValueOID(const QString& oid, const QString& address, const QString& community, bool hex,
                    snmplib::Status* status = nullptr, const snmplib::Patience& patience = snmplib::Patience());
// A GETNEXT walk of one forwarding-table column into fdbAddresses, fdbPorts (mode 0)
// or fdbStatuses (mode 1).
void getTableOID(const QString& root, const QString& device, const QString& community, int mode);
// The index part of `name` past the OID text `base`: ".0.31.58.75.92.109".
QString oidIndexSuffix(const QString& base, int count, const OidElem* name);
// A GET without variables to 127.0.0.1, only to wait in it; the milliseconds it took.
qint64 zaglushka();

// A GETNEXT walk of the column below `root` in one session: every variable inside the
// column goes to `take`. It stops past the column, at an exception, or when the agent
// does not move forward. `name` labels the debug lines around each request; with
// `processEvents` the thread's pending events run before each one. Returns the status of
// the request that ended the walk (Success when the column simply ended).
snmplib::Status walkColumn(snmplib::Session& session, const OidVector& root, const QString& name,
                           bool processEvents, const std::function<void(const snmplib::Variable&)>& take);
