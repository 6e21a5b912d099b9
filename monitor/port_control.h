// Port switching and forwarding-table clearing by SNMP SET. Both run in the GUI thread and
// do nothing while the monitor thread is not idle. While the request waits the window
// paints and takes the monitor thread's signals; the operator's input waits for its end.
#pragma once

#include <QString>

// Sets the administrative status of monitored row `row` (off: down) and, once the switch
// has taken it, asks the monitor thread to poll that row at once. A row outside the
// monitored ports sends nothing.
void setsnmmoid(int row, bool off);
// One SET of `oid` with net-snmp's type letter and value text to `device`; no poll follows.
void setsnmmovalue(const QString& device, const QString& oid, char type, const QString& value);
