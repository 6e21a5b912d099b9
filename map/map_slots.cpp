// The slots that open the socket map from the three tables; the map window is not
// built yet, so they do nothing.
#include "app/mwtrap.h"

void mwTrap::on_twMon_doubleClicked() {}
void mwTrap::on_twTrap_doubleClicked() {}
void mwTrap::on_twMes_doubleClicked() {}
