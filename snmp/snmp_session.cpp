// Sessions to agents and their requests.
#include "snmp/library_internal.h"

#include "app/logs.h"

namespace snmplib {
namespace internal {

// Copies the name and type, then fills only the value field that matches the type; a null value
// pointer leaves the default. Counter32, Gauge32 and TimeTicks are masked to their low 32 bits, so
// a u_long holding 0x100000005 gives 5. Octets are capped at 65535. An OID value longer than
// MAX_OID_LEN is dropped, leaving oidValue empty.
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
        // val_len counts bytes, so with 8-byte sub-identifiers a val_len of 80 gives 10.
        if (var->val.objid && var->val_len / sizeof(oid) <= MAX_OID_LEN)
            out.oidValue = oidVector(var->val.objid, var->val_len / sizeof(oid));
        break;
    default:
        break;
    }
    return out;
}

}  // namespace internal

namespace {

QVector<Variable> copyVariables(const netsnmp_pdu* pdu)
{
    QVector<Variable> out;
    for (const netsnmp_variable_list* var = pdu->variables; var; var = var->next_variable)
        out.append(internal::copyVariable(var));
    return out;
}

// A wait that leaves the trap listener unserved (nested too deep in trap callbacks) lasts
// about a second in all, whatever patience the session has: the session's timeout and
// retries are cut to that for the one request and put back after it.
constexpr long unservedWaitUs = 1000000;

// Scoped change to a session's patience, applied only when `unserved` is set; otherwise session_
// is null and neither end touches the session. A timeout of 0 or less, or of one second or more,
// becomes one second with no retry. A shorter timeout keeps as many retries as fit in one second.
// Example: 300000 µs with 5 retries gives min(5, 1000000/300000 - 1) = 2 retries, three tries in
// 900 ms. Negative retries count as 0.
class UnservedPatience {
public:
    UnservedPatience(netsnmp_session* session, bool unserved)
        : session_(unserved ? session : nullptr), timeout_(session->timeout), retries_(session->retries)
    {
        if (!session_)
            return;
        if (session->timeout <= 0 || session->timeout >= unservedWaitUs) {
            session->timeout = unservedWaitUs;
            session->retries = 0;
        } else {
            session->retries = int(qMin<long>(qMax(session->retries, 0), unservedWaitUs / session->timeout - 1));
        }
    }
    ~UnservedPatience()
    {
        if (!session_)
            return;
        session_->timeout = timeout_;
        session_->retries = retries_;
    }
    UnservedPatience(const UnservedPatience&) = delete;
    UnservedPatience& operator=(const UnservedPatience&) = delete;

private:
    netsnmp_session* const session_;
    const long timeout_;
    const int retries_;
};

}  // namespace

using internal::LibraryLock;
using internal::ensureLibrary;

namespace {

// Each thread keeps its own default. A session copies the value when it is constructed, so a later
// change affects only sessions opened after it.
thread_local bool (*threadAbandon)() = nullptr;

}  // namespace

void abandonThreadRequestsWhen(bool (*abandon)())
{
    threadAbandon = abandon;
}

Session::Session(const QString& peer, const QString& community, const Patience& patience)
{
    LibraryLock lock;
    ensureLibrary();
    // These buffers must outlive snmp_open, which reads them through `settings`.
    QByteArray peerName = peer.toLocal8Bit();
    QByteArray communityBytes = community.toLocal8Bit();
    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.version = snmpVersion;
    settings.peername = peerName.data();
    settings.community = reinterpret_cast<u_char*>(communityBytes.data());
    settings.community_len = size_t(communityBytes.size());
    // Milliseconds become microseconds, so 2500 becomes 2500000. A negative value keeps the
    // defaults set by snmp_sess_init.
    if (patience.timeoutMs >= 0)
        settings.timeout = long(patience.timeoutMs) * 1000;
    if (patience.retries >= 0)
        settings.retries = patience.retries;
    // An `abandon` in the Patience wins; otherwise the thread's default at this moment is used.
    abandon_ = patience.abandon ? patience.abandon : threadAbandon;
    handle_ = snmp_open(&settings);
    if (handle_)
        internal::closeOnExec(snmp_sess_transport(snmp_sess_pointer(static_cast<netsnmp_session*>(handle_))));
}

Session::~Session()
{
    // A session that never opened, or was closed after an abandoned wait, has nothing to close.
    if (!handle_)
        return;
    LibraryLock lock;
    snmp_close(static_cast<netsnmp_session*>(handle_));
}

Status Session::get(const QVector<OidVector>& names, QVector<Variable>* answer)
{
    // The lock is recursive, so request() can take it again while this hold keeps the PDU's build
    // and send together.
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
    // A nonzero result means the variable was not added, so the PDU is freed here because
    // request() never receives it.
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
    // Clearing first means every outcome other than Success leaves `answer` empty.
    if (answer)
        answer->clear();
    // After an abandoned wait the handle is null; the PDU is freed because the library never takes
    // it.
    if (!handle_) {
        snmp_free_pdu(pdu);
        return Status::Failure;
    }
    netsnmp_session* session = static_cast<netsnmp_session*>(handle_);
    internal::Awaited awaited;
    bool ended;
    {
        // The inner scope restores the timeout and retries before the session can be closed below;
        // closing first would leave the destructor writing into a freed session.
        const UnservedPatience patience(session, internal::waitUnserved());
        ended = internal::awaitResponse(session, pdu, &awaited, abandon_);
    }
    // A false result means `abandon` ended the wait. With handle_ null, later requests return
    // Failure and the destructor skips the close.
    if (!ended) {
        // The library times out a closed session's requests, running their callbacks.
        snmp_close(session);
        handle_ = nullptr;
    }
    const int status = awaited.status;
    netsnmp_pdu* const response = awaited.response;
    Status result = Status::Failure;
    // A success status with no response maps to Failure. An answer carrying an error status copies
    // no variables.
    if (status == STAT_SUCCESS && response) {
        result = response->errstat == SNMP_ERR_NOERROR ? Status::Success : Status::ErrorStatus;
        if (answer && result == Status::Success)
            *answer = copyVariables(response);
    } else if (status == STAT_TIMEOUT) {
        result = Status::Timeout;
    }
    // The response is freed here after its variables were copied, so `answer` holds only copies.
    if (response)
        snmp_free_pdu(response);
    return result;
}

}  // namespace snmplib
