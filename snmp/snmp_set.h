// One SET with the write community, judged and reported the way the operator's actions
// (port switching, forwarding-table clearing) report it.
#pragma once

#include "snmp/snmp_library.h"

#include <QString>

#include <optional>

// Sends one SET of the OID text `oid` with net-snmp's type letter and value text to
// `device`, using `community_write`. An empty `device` sends nothing and counts as an error
// status. Nothing when no request could be made (no session, an OID the library cannot
// parse): its debug line "end <caller> ..." is written, and there is no outcome to report.
std::optional<snmplib::Status> sendSet(const QString& caller, const QString& device, const QString& oid, char type,
                                       const QString& value);

// Shows "Installation completed" or, after any failure text of its own, "Installation not
// completed" on the status bar, and writes the debug lines "end <caller> ..." of each. True
// only when the switch answered without an error status.
bool reportSet(const QString& caller, snmplib::Status status);
