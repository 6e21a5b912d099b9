// The UDP trap listener. It has no receive loop: the SNMP library reads it while the thread
// that reads traps (the monitor thread) waits in a request or a pause.
#pragma once

void initTrap();
void closeTrap();
