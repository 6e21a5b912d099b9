// The GETNEXT walk of one table column that the forwarding-table and VLAN refreshes rest on.
// Monitor thread.
#pragma once

#include "app/globals.h"
#include "snmp/snmp_library.h"

#include <QString>

#include <functional>

// How a column walk ended, in the order in which the ends of a table's columns outweigh one
// another when they count as one table.
enum class WalkEnd {
    Whole,       // past the column, at an exception, at an answer with an error status, or
                 // back at a row it had read (an agent that wraps round to its first row)
    Unfinished,  // a timeout or another failure, the stop request, or no walk at all
    Limit,       // cut at the row limit while the OIDs still increased
    Stray,       // cut at an answer that did not move forward, to a row it had not read
    Unanswered,  // a request timed out while the switch still answers (told by the caller)
};
struct WalkResult {
    WalkEnd end = WalkEnd::Unfinished;
    snmplib::Status status = snmplib::Status::Success;  // of the request that ended the walk
    int rows = 0;                                        // variables taken
};

// Walks the column below `root` in one session: every variable inside the column goes to
// `take`. The walk ends past the column, at an exception, when the agent does not move
// forward, once `maxRows` variables are taken, or at the stop request (asked before every
// request). A timeout ends it as Unfinished. `name` labels the debug lines; with `processEvents` the thread's pending events
// run before each request. The status is Success unless a request ended the walk.
WalkResult walkColumn(snmplib::Session& session, const OidVector& root, const QString& name, int maxRows,
                      bool processEvents, const std::function<void(const snmplib::Variable&)>& take);
