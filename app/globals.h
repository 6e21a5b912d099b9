// Program-wide records, containers, settings and flags.
//
// Two threads share this state: the GUI thread and the monitor thread (which also
// runs every trap callback). The rules:
// - `dataLock` guards every container below, the records in them, the fields of the
//   `MonRow` records and the string settings. It is never held across a network wait
//   (an SNMP request, a name lookup, a process run) nor while a signal is emitted.
// - The flags shared with the monitor thread are atomics; a poll request (row and
//   flag together) is handed over with requestPoll()/takePollRequest().
// - Settings are written by the GUI thread only (at start-up and by the settings
//   dialogs, under `dataLock`); the monitor thread reads copies under `dataLock`.
// - The SNMP library has its own lock, inside snmp/lock_and_wait.cpp. Lock order:
//   the SNMP lock may be held when `dataLock` is taken, never the other way round.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>

class Communic;
class QPixmap;

// One sub-identifier of an OID, the SNMP library's `oid` type on this platform.
using OidElem = unsigned long;
using OidVector = QVector<OidElem>;
constexpr int maxOidLen = 128;

// snmpTrapOID.0, the name of the binding that carries a trap's OID.
inline const OidVector snmpTrapOidName{1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};

// Number of OID display forms: suffix, module, full, numeric (library values 1 to 4).
constexpr int oidFormCount = 4;

struct MonRow {
    int ifIndex = 0;
    QString device;
    QString ifName;
    QString socket;
    qint64 prevCounters[17] = {};
    qint64 curCounters[17] = {};
    // When each slot's two values were answered, in ms since the epoch, taken as each answer came.
    qint64 prevTimes[17] = {};
    qint64 curTimes[17] = {};
    // The slots answered in the row's last answered poll, and those answered in the one before it
    // as well: only such a pair gives a figure. A poll that learns nothing of the port (its
    // switch silent, its states unanswered) moves no slot, so the next pairs span it.
    bool answered[17] = {};
    bool paired[17] = {};
    // The last poll's figures; 0 where it had none, as for a port with no figures.
    int totalPackets = 0;
    int pu = 0;
    double pe = 0.0;
    int bc = 0;
    bool operUp = false;
    bool adminUp = true;
    QString ipText;
    QString macText;
    QString dnsText;
    QList<double> statSeries[15];
    bool macShared = false;
    QString macSharedPorts;
    bool ipShared = false;
    QString ipSharedPorts;
    bool allWhite = true;
    bool anyBlack = false;
    QString notWhiteText;
    QString blackText;
    QString vlanText;
    bool bcastLatch = false;
    // The last poll found the switch not answering, or learnt neither state of the port. The
    // samples are then the last answered poll's, kept for the first figures after the silence:
    // nothing of them is shown, stored or alerted meanwhile.
    bool silent = false;

    // Forgets the MACs seen on the port and what was found about them.
    void clearMacTexts()
    {
        macText.clear();
        ipText.clear();
        dnsText.clear();
        notWhiteText.clear();
        blackText.clear();
    }
};

// A variable binding of a received trap, printed while the SNMP library was at hand,
// so that showing it later never needs the library.
struct TrapBinding {
    QString name[oidFormCount];   // the binding's name in the four OID forms
    QString value[oidFormCount];  // the value as the library prints it (bare, with type prefix),
                                  // in the four forms for an OBJECT IDENTIFIER, else one text
    // What the texts are printed from, to print them again after a MIB load.
    OidVector oid;
    int type = 0;
    QByteArray storedValue;  // the value as the library stores it

    // The snmpTrapOID.0 binding, not listed in the bindings table.
    bool isTrapOid() const { return oid == snmpTrapOidName; }
};

struct TrapEntry {
    OidElem trapOid[maxOidLen] = {};
    int trapOidLen = 0;
    QString trapOidText[oidFormCount];  // trapOid in the four OID forms; empty without one
    QString sender;
    QDateTime receiveTime;
    int ifIndex = 0;
    QString ifName;
    QString ipText;
    QString macText;
    QVector<TrapBinding> bindings;
    QString dnsText;
    QString socket;
};

struct IfNameEntry {
    int ifIndex = 0;
    QString ifName;
    QString device;
};

struct PortMac {
    int port = 0;
    int status = 0;
    QString mac;
    QString device;
};

struct ArpEntry {
    QString ip;
    QString mac;
};

// The host's ARP entries in the order they were listed ("arp -a", then "arp.txt"), with an
// index of them by MAC text: a trap or a poll finds a MAC's entries without scanning them, in
// that order. The index follows every change; after single inserts it is rebuilt at the next
// lookup.
class ArpTable {
public:
    using const_iterator = QVector<ArpEntry*>::const_iterator;
    const_iterator begin() const { return entries_.cbegin(); }
    const_iterator end() const { return entries_.cend(); }
    int size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }

    void insert(ArpEntry* entry);
    ArpTable& operator<<(ArpEntry* entry)
    {
        insert(entry);
        return *this;
    }
    void clear();
    void swap(ArpTable& other);
    // Brings the index up to date now, so that the next lookup costs no rebuild.
    void reindex() const;
    // The entries whose `mac` equals `mac` exactly, in the table's order.
    QList<const ArpEntry*> entriesOf(const QString& mac) const;
    // Changes with every change of the entries.
    quint64 generation() const { return generation_; }

private:
    QVector<ArpEntry*> entries_;
    mutable QMultiHash<QString, const ArpEntry*> byMac_;
    mutable bool indexed_ = true;
    quint64 generation_ = 0;
};

struct VlanEntry {
    QString device;
    QString name;
    int vid = 0;
    QString egress;
};

struct MacListEntry {
    QString description;
    QString mac;
};

struct TrapFilter {
    QString source;
    QString oidText;
    QString action;
    QString command;
    OidVector oid;  // oidText as parsed when the filter was read
};

struct CustomCommand {
    QString name;
    QString command;
};

struct SocketPos {
    QString socket;
    int map = 0;
    int x = 0;
    int y = 0;
};

struct MapEntry {
    QPixmap* pixmap = nullptr;
    QString fileName;
};

struct FdbAddressEntry {
    OidVector name;
    QString suffix;
    QString mac;
    QString device;
};

struct FdbPortEntry {
    OidVector name;
    QString suffix;
    int port = 0;
    QString text;
    QString device;
};

struct FdbStatusEntry {
    OidVector name;
    QString suffix;
    int port = 0;
    int status = 0;
    QString mac;
    QString device;
};

struct MessageEntry {
    QString date;
    MonRow* row = nullptr;  // the port that raised it, by identity: survives re-sorting
    QString message;
    QString detail;
    int level = 0;
};

// ---- locks -------------------------------------------------------------------------
extern QRecursiveMutex dataLock;

// ---- containers (guarded by dataLock) ---------------------------------------------
extern QList<MonRow*> monRows;
extern QList<TrapEntry*> trapQueue;
// Records queued but not yet shown, oldest first. sendText() is emitted when a record
// is announced into an empty list; the GUI then takes the whole list at once.
extern QList<TrapEntry*> announcedTraps;
extern QSet<IfNameEntry*> ifNameCache;
extern ArpTable arpTable;
extern QSet<PortMac*> portMacs;
extern QSet<VlanEntry*> vlans;
extern QSet<FdbAddressEntry*> fdbAddresses;
extern QSet<FdbPortEntry*> fdbPorts;
extern QSet<FdbStatusEntry*> fdbStatuses;
extern QSet<TrapFilter*> trapFilters;
extern QSet<MacListEntry*> whiteMacs;
extern QSet<MacListEntry*> blackMacs;
extern QSet<MacListEntry*> grayMacs;
extern QList<CustomCommand*> customCommands;
extern QList<SocketPos*> socketPositions;
extern QList<MapEntry*> mapList;
extern QList<MessageEntry*> messageList;
extern QStringList deviceList;

// Frees every record of a set or list and empties it; call with dataLock held.
template <typename C>
void freeAll(C& container)
{
    qDeleteAll(container);
    container.clear();
}

// ---- settings ("setting.txt", "alerts.txt", "oid.txt") ----------------------------
extern QString community_read;
extern QString community_write;
extern QString port_trap;
extern int pollperiod;
// The SNMP version of every session; read by the sessions of both threads without dataLock.
extern std::atomic<int> snmpVersion;
extern bool resolving_name;
extern bool check_mac_white_list;
extern bool check_mac_black_list;
extern bool check_mac_show_self;
extern bool check_mac_gray_list;

extern int limit_pu_yellow;
extern int limit_pu_red;
extern double limit_pe_yellow;
extern double limit_pe_red;
extern int limit_bcpc_yellow;
extern int limit_bcpc_red;
extern int limit_pubc;
extern int limit_bcperc_yellow;
extern int limit_bcperc_red;

extern QString oidSpeed, oidAdmin, oidOper, oidOctetIn, oidUcastIn, oidNUcastIn, oidErrorIn,
    oidOctetOut, oidUcastOut, oidNUcastOut, oidErrorOut, oidMACTable, oidPortTable, oidStatTable,
    oidNameVLAN, oidTableVLAN, oidIdVLAN, oidNamePort, oidMulticastIn, oidBroadcastIn,
    oidMulticastOut, oidBroadcastOut, oidClearFDB1, oidTypeFDB1, oidValueFDB1, oidClearFDB2,
    oidTypeFDB2, oidValueFDB2;

// ---- state shared by the two threads ------------------------------------------------
extern std::atomic<bool> monRunning;
extern std::atomic<bool> monIdle;
extern std::atomic<bool> pollRequest;
extern std::atomic<int> pollRequestRow;
extern std::atomic<qint64> passIntervalMs;
extern std::atomic<bool> messagesBusy;
extern std::atomic<bool> autoRowHeight;
// The OID display mode in force (1 suffix, 2 module, 3 full, 4 numeric), set by the GUI.
extern std::atomic<int> oidOutputFormat;

// Who wants a single-row poll. The operator's own request ("Update", a switched port) asks
// the switch whatever the pass found; a trap's re-poll asks nothing of a switch that has not
// answered in this pass, so that a silent switch's traps cost no timeouts.
enum class PollAsker { Operator, Trap };

// Asks the monitor thread to poll `row` next (−1: only interrupt the pass). Does nothing
// while a stop (monRunning cleared, row −1) is pending.
void requestPoll(int row, PollAsker asker = PollAsker::Operator);
// The monitor thread's side: takes a pending request; false when there is none.
bool takePollRequest(int* row, PollAsker* asker = nullptr);

// ---- the monitor thread's own pass state ---------------------------------------------
extern bool firstPassDone;
extern int resumeRow;
extern qint64 lastPassEndMs;
extern int tableMacCalls;

// ---- written only by the main window ----------------------------------------------------
extern bool debugLogOn;
extern bool eventLogOn;
extern QString sortKey;
extern Communic* communic;

// ---- constants fixed at start -----------------------------------------------------------
extern int paramCount;
extern int idxOper, idxAdmin, idxMcastIn, idxBcastIn, idxMcastOut, idxBcastOut, idxSpeed,
    idxOctetIn, idxUcastIn, idxErrorIn, idxOctetOut, idxUcastOut, idxErrorOut, idxNUcastIn,
    idxNUcastOut;
extern qint64 counterWrap;
extern int scalePercent, scalePackets, scaleOctets;
