#include "app/mwtrap.h"

void mwTrap::on_setting() {}
void mwTrap::on_alert() {}
void mwTrap::on_set_oid() {}
