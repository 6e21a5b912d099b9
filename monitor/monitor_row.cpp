#include "app/mwtrap.h"

void mwTrap::reRow(int, bool, int) {}
