// The pause of the Windows API the monitor thread's wait uses.
#pragma once

#include <QThread>

inline void Sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}
