/*
 * Three mwTrap slots whose bodies do nothing and return at once.
 */
#include "app/mwtrap.h"

void mwTrap::on_action_arp_triggered() {}
void mwTrap::on_checkip() {}
void mwTrap::on_cleanmac() {}
