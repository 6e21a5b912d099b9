// One SET with the write community, judged and reported the way the operator's actions
// (port switching, forwarding-table clearing) report it.
#pragma once

#include <QString>

// Sends one SET of the OID text `oid` with net-snmp's type letter and value text to
// `device`, using `community_write`. Shows "Installation completed" or, after any failure
// text of its own, "Installation not completed", as the main window's outcome of an action
// (kept on the status bar for a while); writes the debug lines "end <caller> ..."
// of each outcome. An empty `device` sends nothing and counts as not completed. True only
// when the switch answered without an error status.
bool sendSet(const QString& caller, const QString& device, const QString& oid, char type, const QString& value);
