// What the port poll learns of a switch before it polls its ports: the MACs behind each
// bridge port (forwarding table) and the VLANs with their egress ports. Monitor thread.
#pragma once

#include "app/globals.h"
#include "poll/column_walk.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where a walk gives up on an agent whose column never ends. The hardware tables of the
// biggest switches hold some hundreds of thousands of MACs, so a real forwarding-table
// column stays below 2^20 rows; a VLAN column has at most one row per 12-bit VLAN id.
constexpr int maxFdbRows = 1 << 20;
constexpr int maxVlanRows = 1 << 12;

// The ping sweep, a fresh host ARP table, the three forwarding-table column walks and
// their join into `portMacs`. The sweep and the walks are left out while the switch's
// table is left alone (poll/table_cuts.h), the walks also once the switch has answered
// nothing in this pass; the periodic reset of the learnt MACs keeps those of a table left
// alone.
void tableMAC(const QString& device, const QString& community, bool doPing);

// A GETNEXT walk of one forwarding-table column into fdbAddresses, fdbPorts (mode 0)
// or fdbStatuses (mode 1), of at most `maxRows` rows. After a timeout the switch is marked
// silent in this pass when it answers nothing, else the walk ends Unanswered.
WalkResult getTableOID(const QString& root, const QString& device, const QString& community, int mode,
                       int maxRows = maxFdbRows);

// The VLAN names of a switch (a walk of `root`) into `vlans`, then every VLAN's egress
// bitmap of that switch; no walk while its VLAN table is left alone, no egress GET while
// the switch leaves the egress object unanswered. A timeout of a switch that answers
// nothing marks it silent in this pass and ends the egress GETs.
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
