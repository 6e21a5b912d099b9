#include "app/mwtrap.h"

bool mwTrap::eventFilter(QObject*, QEvent*)
{
    return false;
}

void mwTrap::on_custom(QAction*) {}
