// The slots that show the settings dialogs. The dialogs do not edit anything yet, so
// the slots do nothing.
#include "app/mwtrap.h"

void mwTrap::ssgen() {}
void mwTrap::ssale() {}
void mwTrap::ssoid() {}
void mwTrap::ssflt() {}
void mwTrap::ssarp() {}
void mwTrap::sspor() {}
void mwTrap::sssoc() {}
void mwTrap::sscmd() {}
void mwTrap::sswmac() {}
void mwTrap::ssbmac() {}
void mwTrap::ssgmac() {}
void mwTrap::ssmib() {}
void mwTrap::ssmap() {}
