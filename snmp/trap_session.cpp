// The trap listener: its session, and the callback that hands each message on.
#include "snmp/library_internal.h"

#include "app/logs.h"

#include <atomic>
#include <cstdlib>

namespace snmplib {
namespace {

using internal::LibraryLock;

// A null value means no listener is open; it stops a second open and guards closing. listenerOpen
// mirrors it for readers that take no lock.
netsnmp_session* trapSession = nullptr;
// The same session as the library's single-session calls take it.
void* trapSessionPointer = nullptr;
std::atomic<bool> listenerOpen{false};
// Atomic, so the handler can be set from any thread without the library lock.
std::atomic<NotificationHandler> notificationHandler{nullptr};

// The trap session's callback: copies and prints the message while the lock is held,
// then hands it to the registered handler.
int trapCallback(int operation, netsnmp_session* session, int, netsnmp_pdu* pdu, void* magic)
{
    LibraryLock lock;
    Notification notification;
    notification.operation = operation;
    // The community is capped at maxOctets bytes.
    notification.sessionErrno = session ? session->s_snmp_errno : 0;
    if (pdu) {
        notification.pduType = pdu->command;
        if (pdu->community)
            notification.community = QByteArray(reinterpret_cast<const char*>(pdu->community),
                                                int(qMin<size_t>(pdu->community_len, maxOctets)));
        netsnmp_transport* transport = static_cast<netsnmp_transport*>(magic);
        if (transport && transport->f_fmtaddr) {
            // The formatted text is copied, then released with free.
            char* text = transport->f_fmtaddr(transport, pdu->transport_data, pdu->transport_data_length);
            if (text) {
                notification.transportText = QString::fromLocal8Bit(text);
                free(text);
            }
        }
        // vars and printed grow together, so index i refers to the same binding in both.
        for (const netsnmp_variable_list* var = pdu->variables; var; var = var->next_variable) {
            notification.vars.append(internal::copyVariable(var));
            notification.printed.append(internal::printBinding(var));
        }
    }
    if (NotificationHandler handler = notificationHandler.load()) {
        // The depth is raised only around the handler, so requests the handler makes can see they
        // run nested in a trap callback.
        ++internal::callbackDepth;
        handler(notification);
        --internal::callbackDepth;
    }
    return 1;
}

}  // namespace

void* internal::listenerSession()
{
    return trapSessionPointer;
}

using internal::ensureLibrary;

ListenerResult openTrapListener(const QString& port)
{
    LibraryLock lock;
    ensureLibrary();
    // A second call returns Open without opening another transport.
    if (trapSession)
        return ListenerResult::Open;
    const QByteArray endpoint = (QStringLiteral("udp:") + port).toLocal8Bit();
    netsnmp_transport* transport = netsnmp_transport_open_server("snmptrap", endpoint.constData());
    // Any failure to open the transport is reported as PortBusy.
    if (!transport)
        return ListenerResult::PortBusy;
    internal::closeOnExec(transport);

    debugLog(QStringLiteral("begin snmptrapd_add_session"));
    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.version = snmpVersion;
    settings.peername = nullptr;
    settings.retries = SNMP_DEFAULT_RETRIES;
    settings.timeout = SNMP_DEFAULT_TIMEOUT;
    settings.callback = trapCallback;
    settings.callback_magic = transport;
    settings.authenticator = nullptr;
    settings.community_len = 0;
    settings.isAuthoritative = SNMP_SESS_UNKNOWNAUTH;
    // On failure snmp_add has already released the transport: it must not be freed here.
    trapSession = snmp_add(&settings, transport, nullptr, nullptr);
    if (trapSession)
        trapSessionPointer = snmp_sess_pointer(trapSession);
    else
        snmp_sess_perror("snmptrapd", &settings);
    debugLog(QStringLiteral("end snmptrapd_add_session"));
    // Set after trapSession is settled, so trapListenerOpen() reports the outcome of this call.
    listenerOpen = trapSession != nullptr;
    return trapSession ? ListenerResult::Open : ListenerResult::NoSession;
}

void closeTrapListener()
{
    LibraryLock lock;
    // Clearing both pointers lets openTrapListener open a fresh listener later.
    if (trapSession)
        snmp_close(trapSession);
    trapSession = nullptr;
    trapSessionPointer = nullptr;
    listenerOpen = false;
}

bool trapListenerOpen()
{
    return listenerOpen;
}

void setNotificationHandler(NotificationHandler handler)
{
    notificationHandler = handler;
}

}  // namespace snmplib
