// The synchronous requests the pollers rest on. Each opens its own session. While it waits
// in the thread that reads traps (the monitor thread) the SNMP library also serves the trap
// listener; in any other thread it reads only its own session.
#pragma once

#include "app/globals.h"

#include "snmp/snmp_library.h"

#include <QString>

// One GET; the value as text, or with `hex` as a string of "0"/"1", eight per octet.
// A failed request gives "" and a status-bar message. `status`, when given, gets the
// request's outcome (Failure when no request could be sent).
QString getValueOID(const QString& oid, const QString& address, const QString& community, bool hex,
                    snmplib::Status* status = nullptr, const snmplib::Patience& patience = snmplib::Patience());
// The index part of `name` past the OID text `base`: ".0.31.58.75.92.109".
QString oidIndexSuffix(const QString& base, int count, const OidElem* name);
// A GET without variables to 127.0.0.1, only to wait in it; the milliseconds it took. It
// ends early once `abandon`, when given, says so.
qint64 zaglushka(bool (*abandon)() = nullptr);

