#include "app/mwtrap.h"

void mwTrap::reContMon() {}
void mwTrap::reSortMon(bool) {}
void mwTrap::clearHeaderIcons() {}
void mwTrap::resizeRows(int, int, int) {}
void mwTrap::resizeCol(int, int, int) {}
void mwTrap::sorttablebyname(int) {}
void mwTrap::findCont() {}
