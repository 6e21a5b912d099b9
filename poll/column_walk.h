// The GETNEXT walk of one table column that the forwarding-table and VLAN refreshes rest on.
// Monitor thread.
#pragma once

#include "app/globals.h"
#include "snmp/snmp_library.h"

#include <QString>

#include <functional>

// Walks the column below `root` in one session: every variable inside the column goes to
// `take`. The walk ends past the column, at an exception, when the agent does not move
// forward, once `maxRows` variables are taken, or at the stop request (asked before every
// request). `name` labels the debug lines; with `processEvents` the thread's pending events
// run before each request. Returns the status of the request that ended the walk, Success
// when it ended for any other reason.
snmplib::Status walkColumn(snmplib::Session& session, const OidVector& root, const QString& name, int maxRows,
                           bool processEvents, const std::function<void(const snmplib::Variable&)>& take);
