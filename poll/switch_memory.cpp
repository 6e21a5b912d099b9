/*
 * Keeps the pass counter and the per-switch records that the poll consults. beginPollPass numbers
 * a pass, drops the records of switches no row monitors, and carries over a silence found after
 * endPollPass. requestOutcome settles each timeout with one sysUpTime request and marks a dead
 * switch through markSwitchSilent, which switchSilent then reports until the next pass or
 * forgetSwitchSilent. The records and pass state are plain globals read without a lock, while
 * monitoredSwitches reads the rows under dataLock.
 */
#include "poll/switch_memory.h"

#include "app/globals.h"
#include "app/logs.h"
#include "poll/thread_mon.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QSet>

namespace {

int passNumber = 0;
// From the end of a pass that ran to its last row until the next pass begins.
bool betweenPasses = false;
QHash<QString, SwitchMemory> records;
std::function<qint64()> passClock = [] { return QDateTime::currentMSecsSinceEpoch(); };

// sysUpTime.0: every agent serves it itself, whatever its tables.
const OidVector upTime{1, 3, 6, 1, 2, 1, 1, 3, 0};
constexpr snmplib::Patience deciding{1000, 1};

QSet<QString> monitoredSwitches()
{
    QSet<QString> devices;
    QMutexLocker locker(&dataLock);
    for (const MonRow* r : qAsConst(monRows))
        devices.insert(r->device);
    return devices;
}

}  // namespace

SwitchMemory& switchMemory(const QString& device)
{
    // operator[] inserts a default record when the device has none, so every later call shares it.
    return records[device];
}

void forgetAllSwitches()
{
    records.clear();
    betweenPasses = false;
}

void beginPollPass()
{
    ++passNumber;
    betweenPasses = false;
    const QSet<QString> monitored = monitoredSwitches();
    // Erasing through the returned iterator keeps the loop valid while records are dropped.
    for (auto it = records.begin(); it != records.end();) {
        if (!monitored.contains(it.key())) {
            it = records.erase(it);
            continue;
        }
        // A silence marked between passes carries into this pass once, then is cleared for the
        // pass after.
        it->silent = it->silentSincePassEnd;
        it->silentSincePassEnd = false;
        ++it;
    }
}

void endPollPass()
{
    betweenPasses = true;
}

int pollPassNumber()
{
    return passNumber;
}

qint64 pollClockMs()
{
    return passClock();
}

void setPollClock(std::function<qint64()> newClock)
{
    passClock = std::move(newClock);
}

RequestOutcome requestOutcome(const QString& device, const QString& community, snmplib::Status status)
{
    if (status != snmplib::Status::Timeout)
        return RequestOutcome::Answered;
    // A request that the stop abandoned says nothing of the switch: only the poll ends.
    if (switchSilent(device) || monStopRequested())
        return RequestOutcome::SwitchSilent;
    snmplib::Session session(device, community, deciding);
    QVector<snmplib::Variable> answer;
    // A session that does not open counts as a failure, so the switch is marked silent.
    const snmplib::Status alive = session.isOpen() ? session.get({upTime}, &answer) : snmplib::Status::Failure;
    // An error status still proves the agent replied, so only the object or walk asked is at
    // fault.
    if (alive == snmplib::Status::Success || alive == snmplib::Status::ErrorStatus) {
        debugLog(device + QStringLiteral(" answers: only one of its objects or walks went unanswered"));
        return RequestOutcome::Unanswered;
    }
    markSwitchSilent(device);
    return RequestOutcome::SwitchSilent;
}

void markSwitchSilent(const QString& device)
{
    SwitchMemory& record = records[device];
    if (!record.silent)
        debugLog(device + QStringLiteral(" did not answer: its rows ask nothing more in this pass"));
    record.silent = true;
    // Marked during a pass this stays false, and beginPollPass then clears the silence; marked
    // between passes it keeps the switch silent through the next pass.
    record.silentSincePassEnd = betweenPasses;
}

void forgetSwitchSilent(const QString& device)
{
    const auto found = records.find(device);
    if (found != records.end())
        found->silent = found->silentSincePassEnd = false;
}

bool switchSilent(const QString& device)
{
    const auto found = records.constFind(device);
    // A device with no record counts as answering.
    return found != records.cend() && found->silent;
}
