/*
 * Sends SETs and reports their outcome to the operator. sendSet copies the write community under
 * dataLock, opens a session for this one call, parses the OID text and sends one SET without
 * asking for the answer's variables. reportSet turns the outcome into status-bar texts and debug
 * lines and tells whether the SET succeeded. A caller passes sendSet's outcome to reportSet only
 * when there is one.
 */
#include "snmp/snmp_set.h"

#include "app/communic.h"
#include "app/globals.h"
#include "app/logs.h"
#include "snmp/snmp_library.h"

#include <QMutexLocker>
#include <QObject>

namespace {

void showStatus(const QString& text)
{
    if (communic)
        emit communic->sendStatus(text, 0);
}

}  // namespace

std::optional<snmplib::Status> sendSet(const QString& caller, const QString& device, const QString& oid, char type,
                                       const QString& value)
{
    QString community;
    {
        QMutexLocker locker(&dataLock);
        community = community_write;
    }
    // ErrorStatus is the result of the empty-address branch, which sends nothing.
    snmplib::Status status = snmplib::Status::ErrorStatus;
    // An address made only of blanks counts as empty too.
    if (device.trimmed().isEmpty()) {
        // The library would send it to this host: refused unsent, as a value it cannot encode.
        debugLog(QStringLiteral("SET not sent: no address"));
    } else {
        snmplib::Session session(device, community);
        if (!session.isOpen()) {
            debugLog(QStringLiteral("end ") + caller + QStringLiteral(" session is NULL"));
            return std::nullopt;
        }
        OidVector name;
        if (!snmplib::parseOid(oid, &name)) {
            debugLog(QStringLiteral("end ") + caller + QStringLiteral(" OID not parse"));
            return std::nullopt;
        }
        status = session.set(name, type, value, nullptr);
    }
    return status;
}

bool reportSet(const QString& caller, snmplib::Status status)
{
    const QString end = QStringLiteral("end ") + caller;
    // ErrorStatus has no failure text of its own and shows only "Installation not completed".
    if (status == snmplib::Status::Timeout) {
        showStatus(QObject::tr("Installation !STAT_TIMEOUT"));
        debugLog(end + QStringLiteral(" Installation !STAT_TIMEOUT"));
    } else if (status == snmplib::Status::Failure) {
        showStatus(QObject::tr("Installation !UNKNOWN ERROR"));
        debugLog(end + QStringLiteral(" Installation !UNKNOWN ERROR"));
    }
    const bool completed = status == snmplib::Status::Success;
    if (completed) {
        showStatus(QObject::tr("Installation completed"));
        debugLog(end + QStringLiteral(" Installation completed"));
    } else {
        showStatus(QObject::tr("Installation not completed"));
        debugLog(end + QStringLiteral(" Installation not completed"));
    }
    return completed;
}
