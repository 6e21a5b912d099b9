// The poll of one monitored port (monitor thread).
#pragma once

#include <QString>

// Refreshes the switch's forwarding table and VLANs when the row starts a new switch,
// sends one GET per parameter, stores the samples, and once `firstPassDone` is set
// derives the port's details and figures; ends with the port line of the event log.
// A negative row does nothing. Never called with dataLock held.
// A single-row request (`inPass` false) asks a switch that has not answered in this pass
// again, unless `askSilentSwitch` is false (a trap's re-poll): its row then shows not up
// at once.
void getMonOID(const QString& community, int row, bool firstPassDone, bool inPass,
               bool askSilentSwitch = true);
