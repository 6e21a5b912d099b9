#include "poll/port_poll.h"

#include "app/communic.h"
#include "app/globals.h"
#include "app/logs.h"
#include "poll/fdb_vlan.h"
#include "poll/figures.h"
#include "poll/switch_memory.h"
#include "poll/port_details.h"
#include "poll/unanswered_objects.h"
#include "snmp/snmp_library.h"
#include "poll/thread_mon.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>
#include <QObject>

#include <array>
#include <limits>
#include <type_traits>

namespace {

// A port name holds at most 1023 bytes, up to its first zero byte.
constexpr int maxNameBytes = 1023;

// Only these types carry an integer; any other answer counts as an exception.
bool carriesInteger(int type)
{
    return type == snmplib::TypeInteger || type == snmplib::TypeCounter32
           || type == snmplib::TypeGauge32 || type == snmplib::TypeTimeTicks;
}

QString nameText(const QByteArray& octets)
{
    QByteArray cut = octets.left(maxNameBytes);
    const int zero = cut.indexOf('\0');
    if (zero >= 0)
        cut.truncate(zero);
    return QString::fromUtf8(cut);
}

QString portLabel(const MonRow* row)
{
    return row->ifName.isEmpty() ? QString::number(row->ifIndex) : row->ifName;
}

QString failureText(snmplib::Status result, const QString& label)
{
    if (result == snmplib::Status::ErrorStatus)
        return QObject::tr("I can not get port statistics %1 !STAT_SUCCESS getMonOID").arg(label);
    if (result == snmplib::Status::Timeout)
        return QObject::tr("I can not get port statistics %1 !STAT_TIMEOUT getMonOID").arg(label);
    return QObject::tr("I can not get port statistics %1 !UNKNOWN ERROR getMonOID").arg(label);
}

void status(const QString& text)
{
    emit communic->sendStatus(text, 0);
}

// The OID settings of requests 0 to paramCount − 1, in request order.
QStringList requestOids()
{
    QStringList oids{oidNamePort,  oidOper,      oidAdmin,        oidMulticastIn, oidBroadcastIn,
                     oidMulticastOut, oidBroadcastOut, oidSpeed,  oidOctetIn,     oidUcastIn,
                     oidErrorIn,   oidOctetOut,  oidUcastOut,     oidErrorOut,    oidNUcastIn,
                     oidNUcastOut, oidIdVLAN};
    return oids.mid(0, paramCount);
}

// The forwarding table and VLANs of the row's switch, unless the previous row is on
// the same switch and some MACs are known, or the switch has not answered in this pass.
void refreshSwitch(const QString& device, const QString& community, bool needed, const QString& vlanRoot)
{
    if (!needed || monStopRequested() || switchSilent(device))
        return;
    tableMAC(device, community, true);
    if (monStopRequested() || switchSilent(device))
        return;
    if (vlanRoot != QLatin1String("none")) {
        getTableVlan(vlanRoot, device, community);
        return;
    }
    QMutexLocker locker(&dataLock);
    if (vlans.isEmpty())
        vlans.insert(new VlanEntry{device, QStringLiteral("default"), 1, QString()});
}

// A port found down, or one whose switch did not answer: no load, errors or broadcasts.
// Call with dataLock held.
void setNotUp(MonRow* r)
{
    r->operUp = false;
    r->bc = 0;
    r->pe = 0.0;
    r->pu = 0;
    r->totalPackets = 0;
}

constexpr int slotCount = std::extent_v<decltype(MonRow::curCounters)>;

// What one poll's answers gave, slot by slot, each with the time it came.
struct Answers {
    std::array<qint64, slotCount> value{}, time{};
    std::array<bool, slotCount> answered{};
};

// The poll's answers become the row's current samples; a slot not answered keeps its last
// value but has no pair until it is answered in two answered polls in a row. Call with
// dataLock held.
void keepAnswers(MonRow* r, const Answers& a)
{
    for (int k = 0; k < slotCount; ++k) {
        r->paired[k] = a.answered[k] && r->answered[k];
        r->answered[k] = a.answered[k];
        if (!a.answered[k])
            continue;
        r->prevCounters[k] = r->curCounters[k];
        r->prevTimes[k] = r->curTimes[k];
        r->curCounters[k] = a.value[k];
        r->curTimes[k] = a.time[k];
    }
}

enum class RequestsEnd {
    Sent,          // every request sent, or the rest skipped for a port found down
    Unanswered,    // the switch answered nothing (it is marked silent)
    StateUnknown,  // the port's operational or administrative state went unanswered
    Abandoned,     // the stop request, or an OID that does not parse: the poll ends here
};

// Requests 0 to paramCount − 1 of a poll, each answer kept in `answers`. An object the switch
// leaves unanswered while it answers others is not asked for a while: its slot has no answer.
RequestsEnd sendRequests(snmplib::Session& session, MonRow* r, const QString& device, const QString& community,
                         int ifIndex, const QStringList& oids, QString* label, Answers* answers)
{
    for (int k = 0; k < oids.size(); ++k) {
        // A closing window does not wait for the rest of a slow switch's requests.
        if (monStopRequested()) {
            debugLog(QStringLiteral("end getMonOID stop"));
            return RequestsEnd::Abandoned;
        }
        const bool asked = objectAsked(device, oids[k]);
        snmplib::Status result = snmplib::Status::Timeout;
        QVector<snmplib::Variable> answer;
        if (asked) {
            const QString base = oids[k] + QLatin1Char('.');
            status(QObject::tr("Device monitoring: %1, port: %2, parameter: %3").arg(device, *label, base));
            OidVector oid;
            if (!snmplib::parseOid(base + QString::number(ifIndex), &oid)) {
                status(QObject::tr("Monitoring end"));
                debugLog(QStringLiteral("end getMonOID Monitoring end"));
                return RequestsEnd::Abandoned;
            }
            result = session.get({oid}, &answer);
            if (monStopRequested()) {
                debugLog(QStringLiteral("end getMonOID stop"));
                return RequestsEnd::Abandoned;
            }
            // A switch that answers nothing would let every other request go unanswered too.
            if (noteObjectRequest(device, community, oids[k], result) == RequestOutcome::SwitchSilent)
                return RequestsEnd::Unanswered;
        }
        // The counter was read about when its answer came.
        const qint64 answeredAt = QDateTime::currentMSecsSinceEpoch();

        QString failure;
        bool down = false;
        {
            QMutexLocker locker(&dataLock);
            if (asked && result == snmplib::Status::Success) {
                const snmplib::Variable* var = answer.isEmpty() ? nullptr : &answer.first();
                if (k == 0) {
                    if (r->ifName.isEmpty() && var)
                        r->ifName = nameText(var->octets);
                    *label = portLabel(r);
                } else if (var && carriesInteger(var->type)) {
                    answers->value[k - 1] = static_cast<quint32>(var->integer);
                    answers->time[k - 1] = answeredAt;
                    answers->answered[k - 1] = true;
                }
            } else if (asked) {
                failure = failureText(result, *label);
            }
            if (k >= 3) {
                r->operUp = answers->value[idxOper] == 1;
                r->adminUp = answers->value[idxAdmin] == 1;
                down = !r->operUp;
                if (down)
                    setNotUp(r);
            }
        }
        if (!failure.isEmpty())
            status(failure);
        // A port whose state is not known tells nothing of its counters.
        if (k == 2 && !(answers->answered[idxOper] && answers->answered[idxAdmin]))
            return RequestsEnd::StateUnknown;
        // A port that is down costs no more requests than its name, states and one counter.
        if (down)
            return RequestsEnd::Sent;
    }
    return RequestsEnd::Sent;
}

}  // namespace

void getMonOID(const QString& community, int row, bool firstPassDone, bool inPass, bool askSilentSwitch)
{
    if (row < 0)
        return;
    debugLog(QStringLiteral("begin getMonOID row ") + QString::number(row));
    QCoreApplication::processEvents();

    // Rows are never freed while the thread runs, so the record is held across the
    // poll; a re-sort meanwhile only changes the position the signals carry.
    MonRow* r = nullptr;
    QString device, vlanRoot;
    QStringList oids;
    int ifIndex = 0;
    bool refresh = false;
    {
        QMutexLocker locker(&dataLock);
        if (row >= monRows.size()) {
            debugLog(QStringLiteral("end getMonOID no row"));
            return;
        }
        r = monRows[row];
        device = r->device;
        ifIndex = r->ifIndex;
        refresh = row == 0 || device != monRows[row - 1]->device || portMacs.isEmpty();
        vlanRoot = oidTableVLAN;
        oids = requestOids();
    }
    // "Update" or a switched port asks the switch again, whatever the pass found.
    if (!inPass && askSilentSwitch)
        forgetSwitchSilent(device);
    refreshSwitch(device, community, refresh, vlanRoot);
    status(QObject::tr("Device monitoring: %1").arg(device));

    QString label;
    {
        QMutexLocker locker(&dataLock);
        label = portLabel(r);
    }
    bool answered = false;
    if (switchSilent(device)) {
        debugLog(QStringLiteral("getMonOID switch silent in this pass"));
    } else {
        snmplib::Session session(device, community);
        if (!session.isOpen()) {
            status(QObject::tr("Monitoring may not start"));
            debugLog(QStringLiteral("end getMonOID Monitoring may not start"));
            return;
        }
        debugLog(QStringLiteral("getMonOID unit ") + device + QStringLiteral(" port ") + label);
        Answers answers;
        const RequestsEnd end = sendRequests(session, r, device, community, ifIndex, oids, &label, &answers);
        // A poll that learnt nothing of the port keeps the last answered poll's samples: the
        // next answered poll then derives its figures over the whole time since that one.
        answered = end == RequestsEnd::Sent;
        if (answered || end == RequestsEnd::Abandoned) {
            QMutexLocker locker(&dataLock);
            keepAnswers(r, answers);
        }
        if (end == RequestsEnd::Abandoned)
            return;
    }
    if (!answered) {
        status(failureText(snmplib::Status::Timeout, label));
        QMutexLocker locker(&dataLock);
        setNotUp(r);
    }

    int position;
    {
        QMutexLocker locker(&dataLock);
        r->silent = !answered;
        position = monRows.indexOf(r);
    }
    if (inPass)
        emit communic->sendRRD(position);

    // The figures come before the details, whose redraw then shows this poll's figures.
    PortFigures figures;
    if (firstPassDone) {
        {
            QMutexLocker locker(&dataLock);
            if (r->operUp) {
                figures = portFigures(*r);
                r->pu = figures.pu.value_or(0);
                r->pe = figures.pe.value_or(0.0);
                r->bc = figures.bc.value_or(0);
                r->totalPackets = static_cast<int>(
                    qMin<qint64>(figures.totalPackets.value_or(0), std::numeric_limits<int>::max()));
            }
        }
        portDetails(r);
    }
    QCoreApplication::processEvents();
    debugLog(QStringLiteral("end getMonOID from "));

    QString line;
    {
        QMutexLocker locker(&dataLock);
        line = portLine(*r, figures);
    }
    eventLog(line);
}
