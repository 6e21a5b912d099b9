#include "poll/pass_memory.h"

#include "app/logs.h"
#include "snmp/snmp_library.h"

#include <QSet>

namespace {

int passNumber = 0;
QSet<QString> silentSwitches;

// sysUpTime.0: every agent serves it itself, whatever its tables.
const OidVector upTime{1, 3, 6, 1, 2, 1, 1, 3, 0};
// One second and one retry: a lost datagram does not make a live switch silent, and an agent
// that was only slow at one table answers once it is done with it; a switch that answers
// nothing costs two seconds more than its first timeout.
constexpr snmplib::Patience deciding{1000, 1};

}  // namespace

void beginPollPass()
{
    ++passNumber;
    silentSwitches.clear();
}

int pollPassNumber()
{
    return passNumber;
}

bool silentAfterTimeout(const QString& device, const QString& community)
{
    if (switchSilent(device))
        return true;
    snmplib::Session session(device, community, deciding);
    QVector<snmplib::Variable> answer;
    const snmplib::Status status = session.isOpen() ? session.get({upTime}, &answer) : snmplib::Status::Failure;
    if (status == snmplib::Status::Success || status == snmplib::Status::ErrorStatus) {
        debugLog(device + QStringLiteral(" answers: only one of its objects or walks went unanswered"));
        return false;
    }
    markSwitchSilent(device);
    return true;
}

void markSwitchSilent(const QString& device)
{
    if (!silentSwitches.contains(device))
        debugLog(device + QStringLiteral(" did not answer: its rows ask nothing more in this pass"));
    silentSwitches.insert(device);
}

void forgetSwitchSilent(const QString& device)
{
    silentSwitches.remove(device);
}

bool switchSilent(const QString& device)
{
    return silentSwitches.contains(device);
}
