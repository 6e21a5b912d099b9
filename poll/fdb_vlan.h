// What the port poll learns of a switch before it polls its ports: the MACs behind each
// bridge port (forwarding table) and the VLANs with their egress ports. Monitor thread.
#pragma once

#include "app/globals.h"

#include <QList>
#include <QString>
#include <QStringList>

// The ping sweep, a fresh host ARP table, the three forwarding-table column walks and
// their join into `portMacs`. The walks are left out once the switch has not answered in
// this pass.
void tableMAC(const QString& device, const QString& community, bool doPing);

// A GETNEXT walk of one forwarding-table column into fdbAddresses, fdbPorts (mode 0)
// or fdbStatuses (mode 1). A timeout marks the switch silent in this pass.
void getTableOID(const QString& root, const QString& device, const QString& community, int mode);

// The VLAN names of a switch (a walk of `root`) into `vlans`, then every VLAN's egress
// bitmap of that switch. A timeout marks the switch silent in this pass and ends the
// egress GETs.
void getTableVlan(const QString& root, const QString& device, const QString& community);

// The rules that decide which joined forwarding-table rows become new `portMacs`.
struct FdbKeepRules {
    bool grayOn = false;
    QStringList gray;  // grey-list MAC texts: a prefix hides every MAC it begins
    bool showSelf = false;
};
// The join of the three walks (by device and index suffix) and the rows to keep, given
// what `portMacs` holds already.
QList<PortMac> newPortMacs(const QList<FdbStatusEntry>& statuses, const QList<FdbPortEntry>& ports,
                           const QList<FdbAddressEntry>& addresses, const QList<PortMac>& known,
                           const FdbKeepRules& rules);
