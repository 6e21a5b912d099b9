// The trap callback: turns each notification that the SNMP library hands over into a
// TrapEntry, queues it and announces it in announcedTraps; Communic::sendText() tells the
// GUI when the first record of a batch is announced.
#pragma once

#include "snmp/snmp_library.h"

// Runs in the thread that reads traps (the monitor thread), inside one of its waits, with
// the library lock held; it may run again, for the next notification, while it waits for
// an interface name.
void snmp_input(const snmplib::Notification& notification);
