// The set-up of an in-process test of the pollers, with no main window.
#pragma once

#include "app/communic.h"
#include "app/globals.h"
#include "config/settings_files.h"
#include "platform/host_arp.h"
#include "platform/ping.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMutexLocker>
#include <QPair>
#include <QTemporaryDir>
#include <QThread>

namespace pollfolder {

// `folder` becomes the working folder and holds net-snmp's state; the signal emitter and
// the default OID settings are made; the ping sweep pings nothing and the host ARP listing
// is empty.
inline bool prepare(const QTemporaryDir& folder)
{
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return false;
    qputenv("SNMP_PERSISTENT_DIR", folder.path().toLocal8Bit());
    communic = new Communic;
    setDefaultOids();
    setPinger([](const QString&) {});
    setHostArpSource([] { return QByteArray(); });
    return true;
}

// The monitored rows, in table order: a device and an ifIndex each.
inline void setRows(const QList<QPair<QString, int>>& ports)
{
    QMutexLocker locker(&dataLock);
    freeAll(monRows);
    for (const auto& port : ports) {
        auto* row = new MonRow;
        row->device = port.first;
        row->ifIndex = port.second;
        monRows << row;
    }
}

// Stops a running monitor thread as the closing window does and waits for it; then takes
// the stop request back, so that the test's own polls are not stopped. A thread that does
// not stop is terminated, since one left running would abort the test at exit.
inline bool stopMonitorThread(QThread& thread)
{
    if (!thread.isRunning())
        return true;
    monRunning = false;
    requestPoll(-1);
    const bool stopped = thread.wait(15000);
    if (!stopped) {
        thread.terminate();
        thread.wait();
    }
    int row;
    takePollRequest(&row);
    return stopped;
}

// Ports 1 to `count` of one device.
inline QList<QPair<QString, int>> portsOf(const QString& device, int count)
{
    QList<QPair<QString, int>> ports;
    for (int port = 1; port <= count; ++port)
        ports << qMakePair(device, port);
    return ports;
}

}  // namespace pollfolder
