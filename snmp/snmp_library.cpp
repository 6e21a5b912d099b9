// The only file that includes net-snmp.
//
// Debian's net-snmp is built without its reentrancy support: the traditional API (the
// session list, the settings store, the MIB tree) must never run in two threads at once.
// One recursive lock serialises every call below. It is held across the wait for a
// request's answer too, because that is where the library reads the trap listener's socket
// and calls the trap callback in the waiting thread; the callback re-enters the lock in
// that same thread for the interface-name GET.
//
// A request may hold the lock for about six seconds against a silent agent, so the
// library is handed over fairly: while the GUI thread waits for it, any other thread
// that does not already hold it waits before its next call. A thread that holds the
// lock never yields it halfway: that would deadlock the re-entrant callback.
//
// The callback's own requests serve the listener too, so a burst of traps could nest one
// callback in another without end; past a few levels a nested request reads only its own
// session, and the remaining traps wait in the socket for the outer request.
//
// Waits that are not requests (a pause, a started process) serve the sessions in short
// slices, taking the lock for each slice only, so the GUI thread can get in between.
//
// Every socket the library opens is marked close-on-exec at once: commands started by
// the program must not inherit the trap port or a request's socket.
#include "snmp/snmp_library.h"

#include "app/logs.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QThread>

#include <fcntl.h>
#include <sys/select.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <type_traits>

static_assert(std::is_same<OidElem, oid>::value, "OidElem must be net-snmp's oid");
static_assert(maxOidLen == MAX_OID_LEN, "maxOidLen must be net-snmp's MAX_OID_LEN");

namespace snmplib {
namespace {

std::recursive_mutex libraryMutex;
std::atomic<int> guiWaiters{0};
thread_local int heldDepth = 0;

bool inGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

class LibraryLock {
public:
    LibraryLock()
    {
        if (heldDepth == 0 && inGuiThread()) {
            ++guiWaiters;
            libraryMutex.lock();
            --guiWaiters;
        } else {
            if (heldDepth == 0) {
                while (guiWaiters.load() > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            libraryMutex.lock();
        }
        ++heldDepth;
    }
    ~LibraryLock()
    {
        --heldDepth;
        libraryMutex.unlock();
    }
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;
};

// Trap callbacks that may run nested in one thread before requests stop serving the listener.
constexpr int maxNestedCallbacks = 8;
thread_local int callbackDepth = 0;

// The trap socket's receive buffer: room for a burst of about ten thousand traps.
constexpr int serverReceiveBuffer = 4 * 1024 * 1024;

// A serving wait reads the sessions in slices of this length.
constexpr int servingSliceMs = 20;
// A thread that has not waited in the library for this long serves it before it goes on.
constexpr int servingGapMs = 1000;
// How long such a catch-up may read datagrams that are already waiting.
constexpr int catchUpLimitMs = 500;

// Milliseconds since start-up on a steady clock, for the time of the last serving wait.
qint64 steadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}
std::atomic<qint64> lastServedMs{0};

bool libraryReady = false;
netsnmp_session* trapSession = nullptr;
std::atomic<bool> listenerOpen{false};
std::atomic<NotificationHandler> notificationHandler{nullptr};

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

// Marks the socket of a transport close-on-exec; call right after it is opened.
void closeOnExec(const netsnmp_transport* transport)
{
    if (!transport || transport->sock < 0)
        return;
    const int flags = fcntl(transport->sock, F_GETFD);
    if (flags >= 0)
        fcntl(transport->sock, F_SETFD, flags | FD_CLOEXEC);
}

// Call with the lock held.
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

// Runs one of the library's sprint_realloc_* printers into a buffer of its own.
template <typename Printer>
QString printed(Printer print)
{
    size_t length = 256;
    size_t used = 0;
    u_char* buffer = static_cast<u_char*>(calloc(length, 1));
    if (!buffer)
        return QString();
    print(&buffer, &length, &used);
    const QString text = QString::fromLocal8Bit(reinterpret_cast<const char*>(buffer), int(used));
    free(buffer);
    return text;
}

// Prints with the library's OID output format set to `format` for this call only.
template <typename Printer>
QString printedInFormat(int format, Printer print)
{
    const int saved = netsnmp_ds_get_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT, qBound(1, format, oidFormCount));
    const QString text = printed(print);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT, saved);
    return text;
}

OidVector oidVector(const oid* name, size_t length)
{
    if (!name)
        return OidVector();
    return OidVector(name, name + qMin<size_t>(length, MAX_OID_LEN));
}

Variable copyVariable(const netsnmp_variable_list* var)
{
    Variable out;
    out.name = oidVector(var->name, var->name_length);
    out.type = var->type;
    switch (var->type) {
    case ASN_INTEGER:
        if (var->val.integer)
            out.integer = *var->val.integer;
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
        if (var->val.integer)
            out.integer = qint64(*reinterpret_cast<const u_long*>(var->val.integer) & 0xffffffffUL);
        break;
    case ASN_OCTET_STR:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
        if (var->val.string)
            out.octets = QByteArray(reinterpret_cast<const char*>(var->val.string),
                                    int(qMin<size_t>(var->val_len, maxOctets)));
        break;
    case ASN_OBJECT_ID:
        if (var->val.objid && var->val_len / sizeof(oid) <= MAX_OID_LEN)
            out.oidValue = oidVector(var->val.objid, var->val_len / sizeof(oid));
        break;
    default:
        break;
    }
    return out;
}

QVector<Variable> copyVariables(const netsnmp_pdu* pdu)
{
    QVector<Variable> out;
    for (const netsnmp_variable_list* var = pdu->variables; var; var = var->next_variable)
        out.append(copyVariable(var));
    return out;
}

QString printName(const oid* name, size_t length, int format)
{
    if (!name || length == 0)
        return QString();
    return printedInFormat(format, [&](u_char** buffer, size_t* bufferLength, size_t* used) {
        sprint_realloc_objid(buffer, bufferLength, used, 1, name, length);
    });
}

QString printValue(const netsnmp_variable_list* var, int format)
{
    return printedInFormat(format, [&](u_char** buffer, size_t* bufferLength, size_t* used) {
        sprint_realloc_variable(buffer, bufferLength, used, 1, var->name, var->name_length, var);
    });
}

// Printed forms kept while the MIB tree stays as it is: a storm of traps repeats the same
// few names (sysUpTime.0, snmpTrapOID.0, ifIndex.N), most of them with the same value.
// Emptied at every MIB load; under the lock.
struct PrintedName {
    OidVector oid;  // shared with the records that keep this name
    OidForms name;
    // The value last printed under this name; what the library prints for a value depends
    // on the name, the type and the stored value.
    int valueType = -1;
    QByteArray storedValue;
    OidForms value;
};
QHash<OidVector, PrintedName> printedNames;
// Names that never repeat would fill the cache without end.
constexpr int maxPrintedNames = 10000;

PrintedName& printedName(const oid* name, size_t length)
{
    const OidVector key = oidVector(name, length);
    const auto found = printedNames.find(key);
    if (found != printedNames.end())
        return *found;
    if (printedNames.size() >= maxPrintedNames)
        printedNames.clear();
    PrintedName printed;
    printed.oid = key;
    for (int form = 0; form < oidFormCount; ++form)
        printed.name[form] = printName(name, length, form + 1);
    return *printedNames.insert(key, printed);
}

// The name in the four forms; the value too when it is an OBJECT IDENTIFIER, else once
// (the four texts then share one string). The binding keeps what they are printed from.
void printForms(const netsnmp_variable_list* var, TrapBinding* binding)
{
    PrintedName& printed = printedName(var->name, var->name_length);
    const QByteArray stored = var->val.string && var->val_len > 0
        ? QByteArray::fromRawData(reinterpret_cast<const char*>(var->val.string), int(var->val_len))
        : QByteArray();
    if (printed.valueType != var->type || printed.storedValue != stored) {
        const QString value = var->type == ASN_OBJECT_ID ? QString() : printValue(var, oidOutputFormat.load());
        for (int form = 0; form < oidFormCount; ++form)
            printed.value[form] = var->type == ASN_OBJECT_ID ? printValue(var, form + 1) : value;
        printed.valueType = var->type;
        printed.storedValue = QByteArray(stored.constData(), stored.size());
    }
    binding->oid = printed.oid;
    binding->type = printed.valueType;
    binding->storedValue = printed.storedValue;
    for (int form = 0; form < oidFormCount; ++form) {
        binding->name[form] = printed.name[form];
        binding->value[form] = printed.value[form];
    }
}

TrapBinding printBinding(const netsnmp_variable_list* var)
{
    TrapBinding binding;
    printForms(var, &binding);
    return binding;
}

// The binding's texts from what it keeps of the library's variable.
void printAgain(TrapBinding* binding)
{
    netsnmp_variable_list var;
    memset(&var, 0, sizeof(var));
    snmp_set_var_objid(&var, binding->oid.constData(), size_t(binding->oid.size()));
    snmp_set_var_typed_value(&var, u_char(binding->type),
                             reinterpret_cast<const u_char*>(binding->storedValue.constData()),
                             size_t(binding->storedValue.size()));
    printForms(&var, binding);
    snmp_free_var_internals(&var);
}

// One select of every open session for up to `ms`, then the library's reads or its
// timeouts; with the lock held. True when some session had something to read.
bool readSessions(int ms)
{
    int fds = 0;
    int block = 0;
    fd_set readable;
    FD_ZERO(&readable);
    timeval timeout{ms / 1000, (ms % 1000) * 1000};
    snmp_select_info(&fds, &readable, &timeout, &block);
    const int ready = select(fds, &readable, nullptr, nullptr, &timeout);
    if (ready > 0)
        snmp_read(&readable);
    else if (ready == 0)
        snmp_timeout();
    lastServedMs = steadyMs();
    return ready > 0;
}

// What a request's callback leaves for the thread that waits for its answer.
struct Awaited {
    bool waiting = true;
    int status = STAT_ERROR;
    netsnmp_pdu* response = nullptr;
};

int answerCallback(int operation, netsnmp_session*, int, netsnmp_pdu* pdu, void* magic)
{
    if (operation == NETSNMP_CALLBACK_OP_RESEND || operation == NETSNMP_CALLBACK_OP_CONNECT)
        return 1;
    auto* awaited = static_cast<Awaited*>(magic);
    awaited->waiting = false;
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu && pdu->command == SNMP_MSG_RESPONSE) {
        awaited->status = STAT_SUCCESS;
        awaited->response = snmp_clone_pdu(pdu);
    } else if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
        awaited->status = STAT_TIMEOUT;
    }
    return 1;
}

// snmp_synch_response checks the library's timeouts only when no socket is readable: while
// traps arrive faster than they are handled, a request to a silent agent would wait as long
// as they keep coming. This wait reads the sessions the same way and checks the timeouts
// whenever their time has come. It returns only once the request's callback has run, since
// the callback writes to this frame.
int awaitResponse(netsnmp_session* session, netsnmp_pdu* pdu, netsnmp_pdu** response)
{
    Awaited awaited;
    if (snmp_async_send(session, pdu, answerCallback, &awaited) == 0) {
        snmp_free_pdu(pdu);
        return STAT_ERROR;
    }
    while (awaited.waiting) {
        int fds = 0;
        // Blocking on input: the library then sets the timeout to its next due time.
        // Non-blocking with a zero timeout would make this a busy loop.
        int block = NETSNMP_SNMPBLOCK;
        fd_set readable;
        FD_ZERO(&readable);
        timeval timeout{0, 0};
        snmp_sess_select_info_flags(nullptr, &fds, &readable, &timeout, &block, NETSNMP_SELECT_NOALARMS);
        const qint64 dueMs = qint64(timeout.tv_sec) * 1000 + (timeout.tv_usec + 999) / 1000;
        const QDeadlineTimer due = block ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(dueMs);
        const int ready = select(fds, &readable, nullptr, nullptr, block ? nullptr : &timeout);
        if (ready > 0)
            snmp_read(&readable);
        else if (ready < 0 && errno != EINTR)
            QThread::msleep(1);  // a failing select must not spin; the timeouts still end the wait
        if (ready == 0 || due.hasExpired())
            snmp_timeout();
    }
    *response = awaited.response;
    return awaited.status;
}

// The trap session's callback: copies and prints the message while the lock is held,
// then hands it to the registered handler.
int trapCallback(int operation, netsnmp_session* session, int, netsnmp_pdu* pdu, void* magic)
{
    LibraryLock lock;
    Notification notification;
    notification.operation = operation;
    notification.sessionErrno = session ? session->s_snmp_errno : 0;
    if (pdu) {
        notification.pduType = pdu->command;
        if (pdu->community)
            notification.community = QByteArray(reinterpret_cast<const char*>(pdu->community),
                                                int(qMin<size_t>(pdu->community_len, maxOctets)));
        netsnmp_transport* transport = static_cast<netsnmp_transport*>(magic);
        if (transport && transport->f_fmtaddr) {
            char* text = transport->f_fmtaddr(transport, pdu->transport_data, pdu->transport_data_length);
            if (text) {
                notification.transportText = QString::fromLocal8Bit(text);
                free(text);
            }
        }
        for (const netsnmp_variable_list* var = pdu->variables; var; var = var->next_variable) {
            notification.vars.append(copyVariable(var));
            notification.printed.append(printBinding(var));
        }
    }
    if (NotificationHandler handler = notificationHandler.load()) {
        ++callbackDepth;
        handler(notification);
        --callbackDepth;
    }
    return 1;
}

}  // namespace

Session::Session(const QString& peer, const QString& community, const Patience& patience)
{
    LibraryLock lock;
    ensureLibrary();
    QByteArray peerName = peer.toLocal8Bit();
    QByteArray communityBytes = community.toLocal8Bit();
    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.version = snmpVersion;
    settings.peername = peerName.data();
    settings.community = reinterpret_cast<u_char*>(communityBytes.data());
    settings.community_len = size_t(communityBytes.size());
    if (patience.timeoutMs >= 0)
        settings.timeout = long(patience.timeoutMs) * 1000;
    if (patience.retries >= 0)
        settings.retries = patience.retries;
    handle_ = snmp_open(&settings);
    if (handle_)
        closeOnExec(snmp_sess_transport(snmp_sess_pointer(static_cast<netsnmp_session*>(handle_))));
}

Session::~Session()
{
    if (!handle_)
        return;
    LibraryLock lock;
    snmp_close(static_cast<netsnmp_session*>(handle_));
}

Status Session::get(const QVector<OidVector>& names, QVector<Variable>* answer)
{
    LibraryLock lock;
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
    for (const OidVector& name : names)
        snmp_add_null_var(pdu, name.constData(), size_t(name.size()));
    return request(pdu, answer);
}

Status Session::getNext(const OidVector& name, QVector<Variable>* answer)
{
    LibraryLock lock;
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GETNEXT);
    snmp_add_null_var(pdu, name.constData(), size_t(name.size()));
    return request(pdu, answer);
}

Status Session::set(const OidVector& name, char type, const QString& value, QVector<Variable>* answer)
{
    LibraryLock lock;
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_SET);
    const int encoded = snmp_add_var(pdu, name.constData(), size_t(name.size()), type,
                                     value.toLocal8Bit().constData());
    if (encoded != 0) {
        // A value the library cannot encode never leaves: the SET counts as refused, as an
        // agent's error status would, and the reason goes to the debug log.
        snmp_free_pdu(pdu);
        if (answer)
            answer->clear();
        debugLog(QStringLiteral("SET not sent: type %1, %2")
                     .arg(type ? QString(QLatin1Char(type)) : QStringLiteral("none"),
                          QString::fromLocal8Bit(snmp_api_errstring(encoded))));
        return Status::ErrorStatus;
    }
    return request(pdu, answer);
}

// Sends `request` (the library frees it) and copies the answer out before the lock goes.
Status Session::request(void* request, QVector<Variable>* answer)
{
    LibraryLock lock;
    netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(request);
    if (answer)
        answer->clear();
    if (!handle_) {
        snmp_free_pdu(pdu);
        return Status::Failure;
    }
    netsnmp_session* session = static_cast<netsnmp_session*>(handle_);
    netsnmp_pdu* response = nullptr;
    const bool serving = callbackDepth < maxNestedCallbacks;
    const int status = serving ? awaitResponse(session, pdu, &response)
                               : snmp_sess_synch_response(snmp_sess_pointer(session), pdu, &response);
    // A request that failed before it was sent did not wait, so it served nothing.
    if (serving && (status == STAT_SUCCESS || status == STAT_TIMEOUT))
        lastServedMs = steadyMs();
    Status result = Status::Failure;
    if (status == STAT_SUCCESS && response) {
        result = response->errstat == SNMP_ERR_NOERROR ? Status::Success : Status::ErrorStatus;
        if (answer && result == Status::Success)
            *answer = copyVariables(response);
    } else if (status == STAT_TIMEOUT) {
        result = Status::Timeout;
    }
    if (response)
        snmp_free_pdu(response);
    return result;
}

bool parseOid(const QString& text, OidVector* out)
{
    LibraryLock lock;
    ensureLibrary();
    oid name[MAX_OID_LEN];
    size_t length = MAX_OID_LEN;
    if (!snmp_parse_oid(text.toLocal8Bit().constData(), name, &length))
        return false;
    *out = oidVector(name, length);
    return true;
}

int compareOid(const OidVector& a, const OidVector& b)
{
    LibraryLock lock;
    return snmp_oid_compare(a.constData(), size_t(a.size()), b.constData(), size_t(b.size()));
}

OidForms printOidForms(const OidVector& name)
{
    LibraryLock lock;
    ensureLibrary();
    return printedName(name.constData(), size_t(name.size())).name;
}

void printAgain(const QList<TrapEntry*>& entries)
{
    LibraryLock lock;
    ensureLibrary();
    for (TrapEntry* entry : entries) {
        const OidForms& forms = printedName(entry->trapOid, size_t(entry->trapOidLen)).name;
        std::copy(forms.cbegin(), forms.cend(), entry->trapOidText);
        for (TrapBinding& binding : entry->bindings)
            printAgain(&binding);
    }
}

QString hexString(const QByteArray& octets)
{
    if (octets.isEmpty())
        return QString();
    LibraryLock lock;
    return printed([&](u_char** buffer, size_t* length, size_t* used) {
        sprint_realloc_hexstring(buffer, length, used, 1, reinterpret_cast<const u_char*>(octets.constData()),
                                 size_t(octets.size()));
    });
}

bool readMib(const QString& path)
{
    LibraryLock lock;
    ensureLibrary();
    readingMib = true;
    mibErrors = 0;
    mibMissingModules.clear();
    const bool read = read_mib(path.toLocal8Bit().constData()) != nullptr;
    readingMib = false;
    printedNames.clear();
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

ListenerResult openTrapListener(const QString& port)
{
    LibraryLock lock;
    ensureLibrary();
    if (trapSession)
        return ListenerResult::Open;
    const QByteArray endpoint = (QStringLiteral("udp:") + port).toLocal8Bit();
    netsnmp_transport* transport = netsnmp_transport_open_server("snmptrap", endpoint.constData());
    if (!transport)
        return ListenerResult::PortBusy;
    closeOnExec(transport);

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
    if (!trapSession)
        snmp_sess_perror("snmptrapd", &settings);
    debugLog(QStringLiteral("end snmptrapd_add_session"));
    listenerOpen = trapSession != nullptr;
    return trapSession ? ListenerResult::Open : ListenerResult::NoSession;
}

void closeTrapListener()
{
    LibraryLock lock;
    if (trapSession)
        snmp_close(trapSession);
    trapSession = nullptr;
    listenerOpen = false;
}

bool trapListenerOpen()
{
    return listenerOpen;
}

void serveSessions(int ms, const std::function<bool()>& over)
{
    const QDeadlineTimer deadline(qMax(ms, 0));
    do {
        {
            LibraryLock lock;
            ensureLibrary();
            readSessions(int(qMin<qint64>(deadline.remainingTime(), servingSliceMs)));
        }
        if (over && over())
            return;
    } while (!deadline.hasExpired());
}

void keepListenerServed()
{
    if (steadyMs() - lastServedMs.load() < servingGapMs)
        return;
    const QDeadlineTimer limit(catchUpLimitMs);
    bool read = true;
    while (read && !limit.hasExpired()) {
        LibraryLock lock;
        ensureLibrary();
        read = readSessions(0);
    }
}

void setNotificationHandler(NotificationHandler handler)
{
    notificationHandler = handler;
}

}  // namespace snmplib
