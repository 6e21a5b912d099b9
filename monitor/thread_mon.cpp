#include "monitor/thread_mon.h"

#include "app/globals.h"
#include "app/mwtrap.h"

void MyThreadMon::run()
{
    while (monRunning)
        monitorSleep(1000);
}

void mwTrap::on_refor() {}
void mwTrap::on_update() {}
