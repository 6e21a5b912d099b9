// The trap path alone: the listener, the library's callback and snmp_input with the event
// log, served by the dummy request as between two polling passes; no window, no polling.
// Runs until it is killed. Usage (in its working folder): trap_path_bench PORT
#include "app/communic.h"
#include "app/logs.h"
#include "app/globals.h"
#include "snmp/snmp_library.h"
#include "snmp/snmp_requests.h"
#include "trap/trap_listener.h"

#include <QApplication>

int main(int argc, char** argv)
{
    readTimeZoneOnce();
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    eventLogOn = true;
    communic = new Communic;
    port_trap = QString::fromLocal8Bit(argv[1]);
    oidNamePort = QStringLiteral("1.3.6.1.2.1.31.1.1.1.1");
    initTrap();
    if (!snmplib::trapListenerOpen())
        return 1;
    for (;;)
        zaglushka();
}
