#include "config/list_files.h"
#include "app/mwtrap.h"

void read_white_mac() {}
void read_black_mac() {}
void read_gray_mac() {}
void ctrlPortList() {}
void mwTrap::on_action_filter_triggered() {}
void mwTrap::on_action_mib_triggered() {}
void mwTrap::on_action_map_triggered() {}
void mwTrap::on_action_xy_triggered() {}
void mwTrap::on_custom_cmd() {}
