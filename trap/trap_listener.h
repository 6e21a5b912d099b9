// The UDP trap listener. It has no receive loop: the SNMP library reads it while any
// thread waits in a request.
#pragma once

void initTrap();
void closeTrap();
