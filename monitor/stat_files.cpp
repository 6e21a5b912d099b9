/*
 * Gives updaterrd and the aper_ slots bodies that do nothing when they are called.
 */
#include "app/mwtrap.h"

void mwTrap::updaterrd(int) {}
void mwTrap::aper_0() {}
void mwTrap::aper_1() {}
void mwTrap::aper_2() {}
void mwTrap::aper_3() {}
void mwTrap::aper_4() {}
void mwTrap::aper_5() {}
void mwTrap::aper_6() {}
void mwTrap::aper_7() {}
void mwTrap::aper_8() {}
