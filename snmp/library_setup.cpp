// The library's settings, its log, and MIB loading.
//
// Every socket the library opens is marked close-on-exec at once: commands started by
// the program must not inherit the trap port or a request's socket.
#include "snmp/library_internal.h"

#include "app/logs.h"

#include <QSet>
#include <QStringList>

#include <fcntl.h>

namespace snmplib {
namespace {

bool libraryReady = false;

// The trap socket's receive buffer: room for a burst of about ten thousand traps.
constexpr int serverReceiveBuffer = 4 * 1024 * 1024;

// The library's log messages, with the lock held. Complaints about MIB modules that the
// "mibs" folder lacks (the usual case) and what follows from them go to the debug log once
// each; while a MIB file loads, the modules it lacks are noted and its other errors
// counted; everything else goes to the terminal as before.
bool readingMib = false;
int mibErrors = 0;
QStringList mibMissingModules;
QSet<QString> moduleComplaints;

int logMessage(int, int, void* serverArgument, void*)
{
    const auto* message = static_cast<const snmp_log_message*>(serverArgument);
    if (!message || !message->msg)
        return 0;
    const QString text = QString::fromLocal8Bit(message->msg).trimmed();
    const bool missingModule = text.startsWith(QLatin1String("Cannot find module"));
    // What follows from a missing module: the path searched, and each name imported from it.
    const bool searchPath = text.startsWith(QLatin1String("MIB search path"));
    const bool missingImport = text.startsWith(QLatin1String("Did not find '"));
    if (readingMib) {
        if (missingModule) {
            const int open = text.indexOf(QLatin1Char('('));
            const int close = text.indexOf(QLatin1Char(')'), open + 1);
            const QString module = open < 0 || close < 0 ? text : text.mid(open + 1, close - open - 1);
            if (!mibMissingModules.contains(module))
                mibMissingModules << module;
        } else if (!searchPath && !missingImport) {
            ++mibErrors;
        }
    }
    if (missingModule || searchPath || missingImport) {
        if (!moduleComplaints.contains(text)) {
            moduleComplaints.insert(text);
            debugLog(text);
        }
        return 0;
    }
    fputs(message->msg, stderr);
    return 0;
}

}  // namespace

namespace internal {

void closeOnExec(const netsnmp_transport* transport)
{
    if (!transport || transport->sock < 0)
        return;
    const int flags = fcntl(transport->sock, F_GETFD);
    if (flags >= 0)
        fcntl(transport->sock, F_SETFD, flags | FD_CLOEXEC);
}

void ensureLibrary()
{
    if (libraryReady)
        return;
    libraryReady = true;
    // Warnings and errors only: with a handler of debug messages registered, the library's
    // MIB loading was seen to open other files of the MIB folder, and block on a FIFO there.
    snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, logMessage, nullptr);
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_CALLBACK, LOG_WARNING);
    SOCK_STARTUP;
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_ALARM_DONT_USE_SIG, 1);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT, NETSNMP_OID_OUTPUT_SUFFIX);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PRINT_BARE_VALUE, 1);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIBDIRS, "mibs");
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_SERVERRECVBUF, serverReceiveBuffer);
    init_snmp("snmptrapd");
}

}  // namespace internal

using internal::LibraryLock;
using internal::ensureLibrary;

bool readMib(const QString& path)
{
    LibraryLock lock;
    ensureLibrary();
    readingMib = true;
    mibErrors = 0;
    mibMissingModules.clear();
    const bool read = read_mib(path.toLocal8Bit().constData()) != nullptr;
    readingMib = false;
    internal::forgetPrintedNames();
    const bool loaded = read && mibErrors == 0;
    QString outcome = loaded ? QStringLiteral(" loaded") : QStringLiteral(" not loaded");
    if (loaded && !mibMissingModules.isEmpty())
        outcome += QStringLiteral(", modules missing: ") + mibMissingModules.join(QStringLiteral(", "));
    debugLog(QStringLiteral("readMib ") + path + outcome);
    return loaded;
}

void logError(const QString& text)
{
    LibraryLock lock;
    snmp_log(LOG_ERR, "%s", text.toLocal8Bit().constData());
}

void initLibrary()
{
    LibraryLock lock;
    ensureLibrary();
}

}  // namespace snmplib
