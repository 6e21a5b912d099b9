#include "trap/trap_input.h"

#include "app/communic.h"
#include "app/globals.h"
#include "app/logs.h"
#include "poll/host_lookups.h"
#include "poll/thread_mon.h"
#include "snmp/snmp_requests.h"
#include "trap/wait_budget.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutexLocker>
#include <QVector>

namespace {

// The ifIndex column of the interface table: ifIndex.N names the trap's port.
const OidVector ifIndexColumnOid{1, 3, 6, 1, 2, 1, 2, 2, 1, 1};

// "UDP: [127.0.0.5]:35110->[127.0.0.1]:162" gives "127.0.0.5".
QString senderOf(const QString& transportText)
{
    const int open = transportText.indexOf(QLatin1Char('['));
    const int close = transportText.indexOf(QLatin1Char(']'), open + 1);
    return open < 0 || close < 0 ? QString() : transportText.mid(open + 1, close - open - 1);
}

bool isIfIndexName(const OidVector& name)
{
    return name.size() == ifIndexColumnOid.size() + 1 && name.mid(0, ifIndexColumnOid.size()) == ifIndexColumnOid;
}

qint64 steadyMs()
{
    return QDeadlineTimer::current().deadline();
}

// A try as long as the library's usual timeout, so that a sender answering within it gets
// its name, and one retry, so that one lost datagram does not lose it.
constexpr int nameTryMs = 1000;
constexpr int nameTries = 2;
// Traps handled inside a name GET's wait may send name GETs of their own, one inside
// another: all of them together wait no longer than the outermost one may. A nested GET
// gets the same two tries, shortened to what is left, and none when the tries would be
// shorter than this.
constexpr int shortestNameTryMs = 100;

// A sender whose name GET went unanswered through its retry is not asked again for this
// long: a switch that drops GETs with its trap community would otherwise cost a wait per
// trap. Short enough that a switch unreachable for a moment (while it restarts, say)
// soon names its ports again.
constexpr int failedNameRetryMs = 15000;
// Senders whose last name GET timed out, until they may be asked again; under dataLock.
QHash<QString, QDeadlineTimer> nameGetFailed;

// A sender that is no monitored switch may be an address that never answers (a trap's source
// is whatever its datagram says): the name GETs of such senders together wait at most a
// fifth of the time. Past that budget a trap is shown without the name.
WaitBudget strangerNameGets(1000, 200);

// The name GETs this thread waits in, innermost last. Traps are handled inside these waits;
// none of them sends another GET to a sender that has let a whole try go unanswered.
struct PendingNameGet {
    QString sender;
    qint64 sentMs;
};
thread_local QVector<PendingNameGet> pendingNameGets;
// When the outermost of them has waited all it may.
thread_local QDeadlineTimer nameGetsDeadline;

// While this thread waits in a stranger's name GET: since when that wait is not yet charged
// to the budget; -1 otherwise. A trap handled inside the wait charges what came before it,
// and the count starts again once that trap is done, so the budget pays for the waiting and
// not for the nested work.
thread_local qint64 unchargedWaitSinceMs = -1;

void chargeStrangerWait()
{
    const qint64 now = steadyMs();
    strangerNameGets.charge(now, now - unchargedWaitSinceMs);
    unchargedWaitSinceMs = -1;
}

// Held for the whole handling of a trap: pauses the stranger's name GET that the trap
// interrupts, if any.
class TrapHandling {
public:
    TrapHandling() : interruptsWait_(unchargedWaitSinceMs >= 0)
    {
        if (interruptsWait_)
            chargeStrangerWait();
    }
    ~TrapHandling()
    {
        if (interruptsWait_)
            unchargedWaitSinceMs = steadyMs();
    }
    TrapHandling(const TrapHandling&) = delete;
    TrapHandling& operator=(const TrapHandling&) = delete;

private:
    const bool interruptsWait_;
};

// Whether a GET to `sender` that this thread waits in has gone a whole try unanswered.
bool unansweredInThisThread(const QString& sender, qint64 nowMs)
{
    for (const PendingNameGet& pending : qAsConst(pendingNameGets)) {
        if (pending.sender == sender && nowMs - pending.sentMs >= nameTryMs)
            return true;
    }
    return false;
}

// The interface name of a sender's port: from the cache, from the name the port poll learnt
// for a monitored port, or from the sender itself. No GET while the sender's last one timed
// out recently or an earlier one still waits long unanswered, nor when the name GETs it would
// wait inside have no time left, nor when the program is closing, nor while the budget of
// strangers' GETs is spent.
QString interfaceName(const QString& sender, int ifIndex, const QString& community)
{
    QString namePortOid;
    bool monitored = false;
    {
        QMutexLocker locker(&dataLock);
        for (const IfNameEntry* cached : qAsConst(ifNameCache)) {
            if (cached->device == sender && cached->ifIndex == ifIndex)
                return cached->ifName;
        }
        for (const MonRow* row : qAsConst(monRows)) {
            if (row->device != sender)
                continue;
            monitored = true;
            if (row->ifIndex == ifIndex && !row->ifName.isEmpty())
                return row->ifName;
        }
        const auto failed = nameGetFailed.constFind(sender);
        if (failed != nameGetFailed.cend() && !failed->hasExpired())
            return QString();
        namePortOid = oidNamePort;
    }
    const qint64 sentMs = steadyMs();
    if (pendingNameGets.isEmpty())
        nameGetsDeadline.setRemainingTime(nameTries * nameTryMs);
    const int tryMs = int(qMin<qint64>(nameTryMs, nameGetsDeadline.remainingTime() / nameTries));
    if (tryMs < shortestNameTryMs || monStopRequested() || unansweredInThisThread(sender, sentMs)
        || (!monitored && !strangerNameGets.left(sentMs)))
        return QString();
    pendingNameGets.append({sender, sentMs});
    if (!monitored)
        unchargedWaitSinceMs = sentMs;
    snmplib::Status status;
    const QString name = getValueOID(namePortOid + QLatin1Char('.') + QString::number(ifIndex), sender, community,
                                     false, &status, snmplib::Patience{tryMs, nameTries - 1, monStopRequested});
    if (!monitored)
        chargeStrangerWait();
    pendingNameGets.removeLast();
    QMutexLocker locker(&dataLock);
    // Shortened tries say nothing of a sender that answers within the usual time.
    if (status == snmplib::Status::Timeout && tryMs == nameTryMs)
        nameGetFailed.insert(sender, QDeadlineTimer(failedNameRetryMs));
    else if (status == snmplib::Status::Success)
        nameGetFailed.remove(sender);  // it answers: the timeout of a GET nested in this one is void
    if (name.isEmpty())
        return name;
    for (const IfNameEntry* cached : qAsConst(ifNameCache)) {
        if (cached->device == sender && cached->ifIndex == ifIndex)
            return name;  // a nested call for the same port has cached it meanwhile
    }
    ifNameCache.insert(new IfNameEntry{ifIndex, name, sender});
    return name;
}

// The MAC, IP and DNS lines of a sender's port (one line per MAC).
void addPortTexts(TrapEntry* entry, const QString& sender)
{
    QList<PortMacAddresses> macs;
    bool resolve = false;
    {
        QMutexLocker locker(&dataLock);
        resolve = resolving_name;
        for (const PortMac* portMac : qAsConst(portMacs)) {
            if (portMac->port != entry->ifIndex || portMac->device != sender || portMac->mac.isEmpty())
                continue;
            macs << macAddresses(portMac->mac);
        }
    }
    if (resolve)
        resolvePieces(&macs);
    const PortTexts texts = portTexts(macs);
    entry->macText = texts.macText;
    entry->ipText = texts.ipText;
    entry->dnsText = texts.dnsText;
}

// The socket of the monitored port and, once the monitor is idle, its re-poll.
void matchMonitoredPort(TrapEntry* entry, const QString& sender)
{
    int pollRow = -1;
    int matches = 0;
    entry->socket.clear();
    {
        QMutexLocker locker(&dataLock);
        for (int row = 0; row < monRows.size(); ++row) {
            const MonRow* monRow = monRows[row];
            if (monRow->ifIndex != entry->ifIndex || monRow->device != sender)
                continue;
            entry->socket = monRow->socket;
            pollRow = row;
            ++matches;
        }
    }
    if (pollRow < 0 || !monIdle)
        return;
    requestPoll(pollRow, PollAsker::Trap);
    for (int i = 0; i < matches; ++i)
        debugLog(QStringLiteral("===trap==="));
}

// The port of an ifIndex binding; the last such binding describes the trap. Agents send the
// index as INTEGER or as Unsigned32 (Gauge32's tag); a Counter32 or TimeTicks value counts
// or measures time and names nothing. An interface index lies in 1..2147483647: any other
// value leaves the trap without a port.
void enrichPort(TrapEntry* entry, const snmplib::Variable& var, const QString& sender, const QString& community)
{
    constexpr qint64 largestIfIndex = 2147483647;
    if (var.type != snmplib::TypeInteger && var.type != snmplib::TypeGauge32)
        return;
    if (var.integer < 1 || var.integer > largestIfIndex)
        return;
    entry->ifIndex = int(var.integer);
    entry->ifName = interfaceName(sender, entry->ifIndex, community);
    addPortTexts(entry, sender);
    matchMonitoredPort(entry, sender);
}

void runExecuteFilters(const TrapEntry& entry)
{
    const OidVector trapOid(entry.trapOid, entry.trapOid + entry.trapOidLen);
    QStringList commands;
    {
        QMutexLocker locker(&dataLock);
        for (const TrapFilter* filter : qAsConst(trapFilters)) {
            if ((filter->source == entry.sender || filter->source == QLatin1String("any"))
                && filter->action == QLatin1String("execute") && filter->oid == trapOid)
                commands << filter->command;
        }
    }
    for (const QString& command : qAsConst(commands))
        runCommand(command);
}

QString trapLine(const TrapEntry& entry)
{
    const int form = qBound(1, oidOutputFormat.load(), oidFormCount) - 1;
    const QString fields[] = {entry.sender,
                              entry.trapOidText[form],
                              logTimeText(entry.receiveTime),
                              entry.ifName,
                              entry.socket,
                              lineField(entry.macText),
                              lineField(entry.ipText),
                              lineField(entry.dnsText)};
    constexpr int count = int(sizeof fields / sizeof fields[0]);
    int length = count - 1;
    for (const QString& field : fields)
        length += field.size();
    QString line;
    line.reserve(length);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += fields[i];
    }
    return line;
}

// Whether the message goes on to be queued; logs why not.
bool accepted(const snmplib::Notification& notification)
{
    switch (notification.operation) {
    case 1:
        break;
    case 2:
        snmplib::logError(QStringLiteral("Timeout: This shouldn't happen!\n"));
        break;
    case 3:
        snmplib::logError(QStringLiteral("Send Failed: This shouldn't happen either!\n"));
        break;
    case 4:
    case 5:
        break;
    default:
        snmplib::logError(QStringLiteral("Unknown operation (%1): This shouldn't happen!\n").arg(notification.operation));
        break;
    }
    if (notification.operation != 1) {
        debugLog(QStringLiteral("end snmp_input"));
        return false;
    }
    if (notification.sessionErrno != 0) {
        debugLog(QStringLiteral("end snmp_input drop problem packets"));
        return false;
    }
    if (notification.pduType == snmplib::PduTrapV1) {
        debugLog(QStringLiteral("end snmp_input"));
        return false;
    }
    if (notification.pduType != snmplib::PduTrapV2 && notification.pduType != snmplib::PduInform) {
        debugLog(QStringLiteral("end snmp_input SHOULDN'T HAPPEN!"));
        return false;
    }
    return true;
}

}  // namespace

void snmp_input(const snmplib::Notification& notification)
{
    const TrapHandling handling;
    debugLog(QStringLiteral("begin snmp_input"));
    const QString sender = senderOf(notification.transportText);
    const QString community = QString::fromLocal8Bit(notification.community);
    if (!accepted(notification))
        return;

    auto* entry = new TrapEntry;
    // Shared with the notification, never copied.
    entry->bindings = notification.printed;
    for (const snmplib::Variable& var : notification.vars) {
        if (var.name == snmpTrapOidName) {
            entry->sender = sender;
            entry->receiveTime = currentLocalTime();
            if (var.type == snmplib::TypeObjectId) {
                entry->trapOidLen = var.oidValue.size();
                std::copy(var.oidValue.cbegin(), var.oidValue.cend(), entry->trapOid);
            }
        } else if (isIfIndexName(var.name)) {
            enrichPort(entry, var, sender, community);
        }
    }
    const snmplib::OidForms trapOidForms =
        snmplib::printOidForms(OidVector(entry->trapOid, entry->trapOid + entry->trapOidLen));
    std::copy(trapOidForms.cbegin(), trapOidForms.cend(), entry->trapOidText);

    runExecuteFilters(*entry);
    // The line is built first: once queued, the record belongs to the GUI, whose "Clean"
    // may free it at any time.
    const QString line = trapLine(*entry);
    bool firstAnnounced = false;
    {
        QMutexLocker locker(&dataLock);
        trapQueue.append(entry);
        firstAnnounced = announcedTraps.isEmpty();
        announcedTraps.append(entry);
    }
    eventLog(line);
    // The emission already on its way for the records before this one brings this one too:
    // a storm wakes the GUI thread once per batch, not once per trap.
    if (firstAnnounced && communic)
        emit communic->sendText();
    debugLog(QStringLiteral("end snmp_input"));
}
