// The GETNEXT walk of one table column that the forwarding-table and VLAN refreshes rest on.
// Monitor thread.
#pragma once

#include "app/globals.h"
#include "snmp/snmp_library.h"

#include <QString>

#include <functional>

// How a column walk ended.
enum class WalkEnd {
    Whole,       // past the column, at an exception, or at an answer with an error status
    Cut,         // at the row limit, or at an agent that did not move forward
    Unfinished,  // a timeout or another failure, the stop request, or no walk at all
};
struct WalkResult {
    WalkEnd end = WalkEnd::Unfinished;
    snmplib::Status status = snmplib::Status::Success;  // of the request that ended the walk
    int rows = 0;                                        // variables taken
};

// Walks the column below `root` in one session: every variable inside the column goes to
// `take`. The walk ends past the column, at an exception, when the agent does not move
// forward, once `maxRows` variables are taken, or at the stop request (asked before every
// request). `name` labels the debug lines; with `processEvents` the thread's pending events
// run before each request. The status is Success unless a request ended the walk.
WalkResult walkColumn(snmplib::Session& session, const OidVector& root, const QString& name, int maxRows,
                      bool processEvents, const std::function<void(const snmplib::Variable&)>& take);
