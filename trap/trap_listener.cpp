/*
 * Registers snmp_input as the library's notification handler, then opens the trap listener on
 * port_trap; closeTrap closes it again.
 */
#include "trap/trap_listener.h"

#include "app/globals.h"
#include "app/logs.h"
#include "snmp/snmp_library.h"
#include "trap/trap_input.h"

#include <QMessageBox>
#include <QObject>

void initTrap()
{
    debugLog(QStringLiteral("begin initTrap"));
    snmplib::setNotificationHandler(snmp_input);
    // A busy port or a missing session is only reported in a message box, and the program goes on
    // without traps.
    switch (snmplib::openTrapListener(port_trap)) {
    case snmplib::ListenerResult::Open:
        break;
    case snmplib::ListenerResult::PortBusy:
        QMessageBox::warning(nullptr, QObject::tr("Warning"),
                             QObject::tr("SNMP port id busy\nTrap will not work"));
        break;
    case snmplib::ListenerResult::NoSession:
        QMessageBox::warning(nullptr, QObject::tr("Warning"),
                             QObject::tr("I can not create a session\nTrap will not work"));
        break;
    }
    debugLog(QStringLiteral("end initTrap"));
}

void closeTrap()
{
    debugLog(QStringLiteral("begin closeTrap"));
    snmplib::closeTrapListener();
    debugLog(QStringLiteral("end closeTrap"));
}
