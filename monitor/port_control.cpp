// Port switching and forwarding-table clearing are not built yet: the slots do nothing.
#include "app/mwtrap.h"

void mwTrap::on_portoff() {}
void mwTrap::on_porton() {}
void mwTrap::on_clefdb1() {}
void mwTrap::on_clefdb2() {}
