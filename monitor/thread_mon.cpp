/*
 * The thread's run only sleeps in 100 ms steps until monRunning turns false; on_refor and
 * on_update do nothing.
 */
#include "monitor/thread_mon.h"

#include "app/globals.h"
#include "app/mwtrap.h"

void MyThreadMon::run()
{
    while (monRunning)
        msleep(100);
}

void mwTrap::on_refor() {}
void mwTrap::on_update() {}
