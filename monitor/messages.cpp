/*
 * Defines the message and copy slots of mwTrap with empty bodies: each ignores its arguments and
 * returns at once, changing no table, list or clipboard.
 */
#include "app/mwtrap.h"

void mwTrap::showImpot(QString, QString, int, int) {}
void mwTrap::addRowMes(QString, QString, int, int) {}
void mwTrap::on_action_cleanmsg_triggered() {}
void mwTrap::on_action_allmsg_triggered() {}
void mwTrap::on_action_newmsg_triggered() {}
void mwTrap::on_action_unimsg_triggered() {}
void mwTrap::on_action_redmsg_triggered() {}
void mwTrap::on_action_blumsg_triggered() {}
void mwTrap::on_action_yelmsg_triggered() {}
void mwTrap::on_action_copymon_triggered() {}
void mwTrap::on_action_copymes_triggered() {}
void mwTrap::on_action_copytrap_triggered() {}
void mwTrap::on_tabTrap_tabBarClicked(int) {}
