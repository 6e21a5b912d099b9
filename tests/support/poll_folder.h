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

// Ports 1 to `count` of one device.
inline QList<QPair<QString, int>> portsOf(const QString& device, int count)
{
    QList<QPair<QString, int>> ports;
    for (int port = 1; port <= count; ++port)
        ports << qMakePair(device, port);
    return ports;
}

}  // namespace pollfolder
