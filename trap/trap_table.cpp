#include "app/mwtrap.h"

void mwTrap::recvText() {}
void mwTrap::reCont() {}
void mwTrap::on_action_clean_triggered() {}
void mwTrap::on_action_suffix_triggered() {}
void mwTrap::on_action_module_triggered() {}
void mwTrap::on_action_full_triggered() {}
void mwTrap::on_action_numerical_triggered() {}
void mwTrap::on_twTrap_itemSelectionChanged() {}
