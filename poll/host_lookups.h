// The host-name lookups of the ARP entries behind a port, for a trap or a poll: run side by
// side by a few threads of their own that call the system resolver, waited for a short while,
// and remembered for some minutes.
#pragma once

#include "poll/port_details.h"

// Each piece as the resolver names its address or host name (addresses and names joined by
// "; ", "-" without an address). What a lookup gave is remembered for some minutes, failures
// too. The lookups not remembered run side by side; the waits for them in one thread, one
// nested in another, end together about two seconds after the outermost began, and serve this
// thread's requests meanwhile, the trap listener's too in the thread that reads traps. A piece
// not known by then stays as it is, unresolved, and its answer is remembered when it comes.
// Once the window is closing, no lookup is begun and none is waited for. Call with no lock
// held, or only the SNMP library's (a trap callback).
void resolvePieces(QList<PortMacAddresses>* macs);
