/*
 * Defines the storage declared in globals.h: the shared containers, the settings with their
 * start-up values, the flags of the two threads and the counter slot layout. A single-row poll
 * request passes to the monitor thread through requestPoll and takePollRequest. Both run under
 * dataLock, so the row, the asker and the flag change together. ArpTable keeps its entries in
 * listing order and builds its MAC index lazily: an insert marks the index stale and the next
 * lookup rebuilds it.
 */
#include "app/globals.h"

#include <utility>

QRecursiveMutex dataLock;

QList<MonRow*> monRows;
QList<TrapEntry*> trapQueue;
QList<TrapEntry*> announcedTraps;
QSet<IfNameEntry*> ifNameCache;
ArpTable arpTable;
QSet<PortMac*> portMacs;
QSet<VlanEntry*> vlans;
QSet<FdbAddressEntry*> fdbAddresses;
QSet<FdbPortEntry*> fdbPorts;
QSet<FdbStatusEntry*> fdbStatuses;
QSet<TrapFilter*> trapFilters;
QSet<MacListEntry*> whiteMacs;
QSet<MacListEntry*> blackMacs;
QSet<MacListEntry*> grayMacs;
QList<CustomCommand*> customCommands;
QList<SocketPos*> socketPositions;
QList<MapEntry*> mapList;
QList<MessageEntry*> messageList;
QStringList deviceList;

QString community_read = QStringLiteral("brisol");
QString community_write = QStringLiteral("quendle");
QString port_trap = QStringLiteral("162");
int pollperiod = 300;
std::atomic<int> snmpVersion{1};
bool resolving_name = false;
bool check_mac_white_list = false;
bool check_mac_black_list = false;
bool check_mac_show_self = false;
bool check_mac_gray_list = false;

int limit_pu_yellow = 60;
int limit_pu_red = 80;
double limit_pe_yellow = 0.02;
double limit_pe_red = 0.1;
int limit_bcpc_yellow = 100;
int limit_bcpc_red = 150;
int limit_pubc = 1;
int limit_bcperc_yellow = 2;
int limit_bcperc_red = 8;

QString oidSpeed, oidAdmin, oidOper, oidOctetIn, oidUcastIn, oidNUcastIn, oidErrorIn,
    oidOctetOut, oidUcastOut, oidNUcastOut, oidErrorOut, oidMACTable, oidPortTable, oidStatTable,
    oidNameVLAN, oidTableVLAN, oidIdVLAN, oidNamePort, oidMulticastIn, oidBroadcastIn,
    oidMulticastOut, oidBroadcastOut, oidClearFDB1, oidTypeFDB1, oidValueFDB1, oidClearFDB2,
    oidTypeFDB2, oidValueFDB2;

std::atomic<bool> monRunning{false};
std::atomic<bool> monIdle{false};
std::atomic<bool> pollRequest{false};
std::atomic<int> pollRequestRow{0};
std::atomic<qint64> passIntervalMs{0};
std::atomic<bool> messagesBusy{false};
std::atomic<bool> autoRowHeight{true};
std::atomic<int> oidOutputFormat{1};

bool firstPassDone = false;
int resumeRow = 0;
qint64 lastPassEndMs = 0;
int tableMacCalls = 0;

bool debugLogOn = false;
bool eventLogOn = false;
QString sortKey;
Communic* communic = nullptr;

// paramCount equals the length of MonRow's per-slot arrays, and each idx value picks a slot in
// those arrays.
int paramCount = 17;
int idxOper = 0, idxAdmin = 1, idxMcastIn = 2, idxBcastIn = 3, idxMcastOut = 4, idxBcastOut = 5,
    idxSpeed = 6, idxOctetIn = 7, idxUcastIn = 8, idxErrorIn = 9, idxOctetOut = 10,
    idxUcastOut = 11, idxErrorOut = 12, idxNUcastIn = 13, idxNUcastOut = 14;
// The largest 32-bit unsigned value, the top of a 32-bit counter.
qint64 counterWrap = 4294967295LL;
int scalePercent = 100, scalePackets = 1000, scaleOctets = 10000;

namespace {

// Who asked for the pending poll; under dataLock.
PollAsker pollRequestAsker = PollAsker::Operator;

}  // namespace

// Only one request is pending at a time, and a new one replaces its row. If the operator asks for
// row 5 and a trap then asks for row 5, the request stays the Operator's. If the trap asks for row
// 6 instead, the pending request becomes row 6 by Trap.
void requestPoll(int row, PollAsker asker)
{
    QMutexLocker locker(&dataLock);
    // A stop, once asked, stays asked: a trap's re-poll or an action's must not turn it
    // back into a poll and keep the closing window waiting for the thread.
    if (!monRunning && pollRequest && pollRequestRow < 0)
        return;
    // A trap on the port that the operator asked for leaves it the operator's request.
    if (!(pollRequest && pollRequestRow == row && pollRequestAsker == PollAsker::Operator))
        pollRequestAsker = asker;
    pollRequestRow = row;
    pollRequest = true;
}

bool takePollRequest(int* row, PollAsker* asker)
{
    QMutexLocker locker(&dataLock);
    // The flag is cleared here under the lock, so a request made just after this is kept for the
    // next take rather than lost.
    if (!pollRequest)
        return false;
    *row = pollRequestRow;
    // asker may be null for callers that need only the row.
    if (asker)
        *asker = pollRequestAsker;
    pollRequest = false;
    return true;
}

void ArpTable::insert(ArpEntry* entry)
{
    entries_.append(entry);
    // Marks the index stale instead of adding to it. The generation moves, so a holder of an older
    // generation knows the entries changed.
    indexed_ = false;
    ++generation_;
}

void ArpTable::clear()
{
    entries_.clear();
    byMac_.clear();
    // An empty index already matches an empty table, so no rebuild is needed.
    indexed_ = true;
    ++generation_;
}

void ArpTable::swap(ArpTable& other)
{
    entries_.swap(other.entries_);
    byMac_.swap(other.byMac_);
    // The index state travels with its entries. Both generations move, as both tables' contents
    // changed.
    std::swap(indexed_, other.indexed_);
    ++generation_;
    ++other.generation_;
}

void ArpTable::reindex() const
{
    if (indexed_)
        return;
    byMac_.clear();
    // Rebuilds from scratch, inserting in table order, which entriesOf relies on.
    byMac_.reserve(entries_.size());
    for (const ArpEntry* entry : entries_)
        byMac_.insert(entry->mac, entry);
    indexed_ = true;
}

QList<const ArpEntry*> ArpTable::entriesOf(const QString& mac) const
{
    reindex();
    // A key's values come most recent first.
    QList<const ArpEntry*> entries;
    for (auto it = byMac_.constFind(mac); it != byMac_.cend() && it.key() == mac; ++it)
        entries.prepend(it.value());
    return entries;
}
