#include "poll/fdb_vlan.h"

#include "app/communic.h"
#include "app/logs.h"
#include "poll/arp_table.h"
#include "poll/switch_memory.h"
#include "poll/table_cuts.h"
#include "poll/unanswered_objects.h"
#include "snmp/snmp_library.h"
#include "snmp/snmp_requests.h"
#include "poll/thread_mon.h"
#include "platform/ping.h"

#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QObject>

#include <algorithm>

namespace {

// The forwarding status of the switch's own address.
constexpr int statusSelf = 4;
// The walk of `tableMAC` resets the learnt MACs on every 101st call.
constexpr int tableMacResetCalls = 100;
// VLAN names, like every octet value read into the request buffers, hold at most 999 bytes.
constexpr int maxValueBytes = 999;

template <typename T>
QList<T> values(const QSet<T*>& set)
{
    QList<T> list;
    for (const T* record : set)
        list << *record;
    return list;
}

QString octetText(const QByteArray& octets)
{
    const QByteArray cut = octets.left(maxValueBytes);
    return QString::fromUtf8(cut.left(cut.indexOf('\0') < 0 ? cut.size() : cut.indexOf('\0')));
}

void addVlan(const QString& device, const QString& name, int vid)
{
    QMutexLocker locker(&dataLock);
    for (const VlanEntry* vlan : qAsConst(vlans))
        if (vlan->device == device && vlan->vid == vid)
            return;
    vlans.insert(new VlanEntry{device, name, vid, QString()});
}

// The forwarding table's columns count as one table: it ended as the column that outweighs
// the others (whole only when every one ended on its own), and is as long as its longest one.
WalkResult tableWalk(const QList<WalkResult>& columns)
{
    WalkResult table;
    table.end = WalkEnd::Whole;
    for (const WalkResult& column : columns) {
        table.end = std::max(table.end, column.end);
        table.rows = std::max(table.rows, column.rows);
    }
    return table;
}

// The periodic reset of the learnt MACs, which keeps those of switches whose forwarding table
// is left alone: no walk would learn them again meanwhile. Call with dataLock held.
void forgetLearntMacs()
{
    auto keeps = [](const QString& device) { return tableLeftAlone(device, SwitchTable::Forwarding); };
    for (auto it = portMacs.begin(); it != portMacs.end();) {
        if (keeps((*it)->device)) {
            ++it;
        } else {
            delete *it;
            it = portMacs.erase(it);
        }
    }
    for (MonRow* row : qAsConst(monRows))
        if (!keeps(row->device))
            row->clearMacTexts();
}

}  // namespace

QList<PortMac> newPortMacs(const QList<FdbStatusEntry>& statuses, const QList<FdbPortEntry>& ports,
                           const QList<FdbAddressEntry>& addresses, const QList<PortMac>& known,
                           const FdbKeepRules& rules)
{
    // Keyed lookups: `known` holds the learnt MACs of every switch, so a scan of it per
    // forwarding-table row would make each switch's refresh cost grow with the network.
    // Filled from the back, so that of rows with equal keys the first one counts.
    auto rowKey = [](const QString& device, const QString& suffix) { return device + QLatin1Char('\n') + suffix; };
    QHash<QString, int> portOf;
    for (int i = ports.size() - 1; i >= 0; --i)
        portOf.insert(rowKey(ports[i].device, ports[i].suffix), ports[i].port);
    QHash<QString, QString> macOf;
    for (int i = addresses.size() - 1; i >= 0; --i)
        macOf.insert(rowKey(addresses[i].device, addresses[i].suffix), addresses[i].mac);

    auto portKey = [](const QString& device, int port) { return device + QLatin1Char('\n') + QString::number(port); };
    QSet<QString> seenPorts, seenMacs;
    auto remember = [&](const PortMac& m) {
        const QString key = portKey(m.device, m.port);
        seenPorts.insert(key);
        seenMacs.insert(key + QLatin1Char('\n') + m.mac);
    };
    for (const PortMac& m : known)
        remember(m);

    QList<PortMac> added;
    for (FdbStatusEntry s : statuses) {
        const auto key = rowKey(s.device, s.suffix);
        s.port = portOf.value(key, s.port);
        s.mac = macOf.value(key, s.mac);
        // A row without a MAC matches any learnt MAC of its port.
        const QString port = portKey(s.device, s.port);
        if (s.mac.trimmed().isEmpty() ? seenPorts.contains(port)
                                      : seenMacs.contains(port + QLatin1Char('\n') + s.mac))
            continue;
        const QString upper = s.mac.toUpper();
        if (rules.grayOn && std::any_of(rules.gray.cbegin(), rules.gray.cend(), [&](const QString& g) {
                return upper.left(g.size()) == g;
            }))
            continue;
        if (!rules.showSelf && s.status == statusSelf)
            continue;
        const PortMac entry{s.port, s.status, s.mac, s.device};
        remember(entry);
        added << entry;
    }
    return added;
}

WalkResult getTableOID(const QString& root, const QString& device, const QString& community, int mode, int maxRows)
{
    debugLog(QStringLiteral("begin getTableOID"));
    OidVector current;
    if (!snmplib::parseOid(root, &current) || current.isEmpty()) {
        debugLog(QStringLiteral("end getTableOID OID not parse"));
        return {};
    }
    snmplib::Session session(device, community);
    if (!session.isOpen()) {
        debugLog(QStringLiteral("end getTableOID session is NULL"));
        return {};
    }
    QString macBase, portBase, statusBase;
    {
        QMutexLocker locker(&dataLock);
        macBase = oidMACTable;
        portBase = oidPortTable;
        statusBase = oidStatTable;
    }

    WalkResult walk = walkColumn(session, current, QStringLiteral("getTableOID"), maxRows, true,
                                 [&](const snmplib::Variable& var) {
        if (mode == 0 && var.type == snmplib::TypeInteger) {
            auto* entry = new FdbPortEntry{var.name, oidIndexSuffix(portBase, var.name.size(), var.name.constData()),
                                           int(var.integer), QString(), device};
            QMutexLocker locker(&dataLock);
            fdbPorts.insert(entry);
        } else if (mode == 0 && var.type == snmplib::TypeOctetString) {
            auto* entry = new FdbAddressEntry{var.name, oidIndexSuffix(macBase, var.name.size(), var.name.constData()),
                                              snmplib::hexString(var.octets), device};
            QMutexLocker locker(&dataLock);
            fdbAddresses.insert(entry);
        } else if (mode == 1 && var.type == snmplib::TypeInteger) {
            auto* entry = new FdbStatusEntry{var.name, oidIndexSuffix(statusBase, var.name.size(), var.name.constData()),
                                             0, int(var.integer), QString(), device};
            QMutexLocker locker(&dataLock);
            fdbStatuses.insert(entry);
        }
    });
    if (walk.status == snmplib::Status::Timeout)
        emit communic->sendStatus(QObject::tr("I can not get a table MAC !STAT_TIMEOUT"), 0);
    else if (walk.status == snmplib::Status::Failure)
        emit communic->sendStatus(QObject::tr("I can not get a table MAC !UNKNOWN ERROR"), 0);
    walk.end = walkEnd(device, community, walk);
    debugLog(QStringLiteral("end getTableOID"));
    return walk;
}

void tableMAC(const QString& device, const QString& community, bool doPing)
{
    debugLog(QStringLiteral("begin tableMAC"));
    // A table left alone learns no MACs that the sweep could find the hosts of: no sweep then,
    // or every row of a switch that keeps no MACs would cost one.
    const int limit = tableWalkLimit(device, SwitchTable::Forwarding, maxFdbRows);
    if (doPing && limit > 0)
        for (const QString& address : localBroadcastAddresses())
            broadcastPing(address, monStopRequested);

    QString macRoot, portRoot, statRoot;
    {
        QMutexLocker locker(&dataLock);
        macRoot = oidMACTable;
        portRoot = oidPortTable;
        statRoot = oidStatTable;
        freeAll(fdbPorts);
        freeAll(fdbStatuses);
        freeAll(fdbAddresses);
        if (++tableMacCalls > tableMacResetCalls) {
            tableMacCalls = 0;
            forgetLearntMacs();
        }
    }
    on_action_arp_triggered();

    // A silent switch costs one timeout, a closing window none: the other walks are left out.
    if (limit > 0) {
        const QList<QPair<QString, int>> walks{{macRoot, 0}, {portRoot, 0}, {statRoot, 1}};
        // A column that went unanswered leaves the table unanswered: the others are not asked.
        QList<WalkResult> columns;
        for (const auto& walk : walks)
            columns << (monStopRequested() || switchSilent(device) || tableWalk(columns).end == WalkEnd::Unanswered
                            ? WalkResult()
                            : getTableOID(walk.first, device, community, walk.second, limit));
        const WalkResult table = tableWalk(columns);
        noteTableWalk(device, SwitchTable::Forwarding, table.end, table.rows);
    }
    // The join of a long table costs seconds that a closing window need not wait.
    if (monStopRequested()) {
        debugLog(QStringLiteral("end tableMAC stop"));
        return;
    }

    QMutexLocker locker(&dataLock);
    FdbKeepRules rules;
    rules.grayOn = check_mac_gray_list;
    rules.showSelf = check_mac_show_self;
    for (const MacListEntry* entry : qAsConst(grayMacs))
        rules.gray << entry->mac;
    // Only this switch's learnt MACs can match its rows.
    QList<PortMac> known;
    for (const PortMac* entry : qAsConst(portMacs))
        if (entry->device == device)
            known << *entry;
    const QList<PortMac> added =
        newPortMacs(values(fdbStatuses), values(fdbPorts), values(fdbAddresses), known, rules);
    for (const PortMac& entry : added)
        portMacs.insert(new PortMac(entry));
    locker.unlock();
    debugLog(QStringLiteral("end tableMAC"));
}

void getTableVlan(const QString& root, const QString& device, const QString& community)
{
    debugLog(QStringLiteral("begin getTableVlan"));
    OidVector rootOid;
    if (!snmplib::parseOid(root, &rootOid) || rootOid.isEmpty()) {
        debugLog(QStringLiteral("end getTableVlan OID not parse"));
        return;
    }
    const int limit = tableWalkLimit(device, SwitchTable::Vlan, maxVlanRows);
    if (limit == 0) {
        debugLog(QStringLiteral("end getTableVlan left alone"));
        return;
    }
    {
        snmplib::Session session(device, community);
        if (!session.isOpen()) {
            debugLog(QStringLiteral("end getTableVlan session is NULL"));
            return;
        }
        const WalkResult walk = walkColumn(session, rootOid, QStringLiteral("getTableVlan"), limit, false,
                                           [&](const snmplib::Variable& var) {
            addVlan(device, octetText(var.octets), static_cast<int>(var.name.at(rootOid.size())));
        });
        if (walk.status == snmplib::Status::Timeout)
            emit communic->sendStatus(QObject::tr("I can not get a table VLAN !STAT_TIMEOUT"), 0);
        else if (walk.status == snmplib::Status::Failure)
            emit communic->sendStatus(QObject::tr("I can not get a table VLAN !UNKNOWN ERROR"), 0);
        noteTableWalk(device, SwitchTable::Vlan, walkEnd(device, community, walk), walk.rows);
    }
    addVlan(device, QStringLiteral("default"), 1);

    QString egressRoot;
    QList<QPair<VlanEntry*, int>> own;
    {
        QMutexLocker locker(&dataLock);
        egressRoot = oidNameVLAN;
        if (vlans.size() > 1 && egressRoot != QLatin1String("none"))
            for (VlanEntry* vlan : qAsConst(vlans))
                if (vlan->device == device)
                    own << qMakePair(vlan, vlan->vid);
    }
    // VlanEntry records stay for the whole run, so they may be held across the GETs. An
    // egress object left unanswered is not asked for a while: the VLANs keep their bitmaps.
    for (const auto& vlan : qAsConst(own)) {
        if (monStopRequested() || switchSilent(device) || !objectAsked(device, egressRoot))
            break;
        snmplib::Status status;
        const QString egress = getValueOID(egressRoot + QLatin1Char('.') + QString::number(vlan.second),
                                           device, community, true, &status);
        {
            QMutexLocker locker(&dataLock);
            vlan.first->egress = egress;
        }
        noteObjectRequest(device, community, egressRoot, status);
    }
    debugLog(QStringLiteral("end getTableVlan"));
}
