#include "poll/host_lookups.h"

#include "platform/codec.h"
#include "poll/thread_mon.h"
#include "snmp/snmp_library.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QTextCodec>
#include <QUrl>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// A lookup's outcome, answer or failure alike, is remembered this long: a slow or silent name
// server then costs one wait per address in that time, not one per trap and poll, and a name
// changed on the server shows within one default poll period.
constexpr int lookupMemoryMs = 5 * 60 * 1000;
// The lookups of one trap or one poll, and of the traps handled while they are waited for, are
// waited for this long in all: about as long as a trap's name GETs may take.
constexpr int lookupWaitMs = 2000;
// Lookups that may run at once. A name server that never answers holds each for the resolver's
// timeout (about 10 s with its defaults); the others queue meanwhile.
constexpr int lookupThreads = 16;

// An address or host name of an ARP entry, with a host name's ASCII form for the resolver.
struct Query {
    QString name;
    QByteArray ace;
};

// What the resolver said, as QHostInfo::fromName gives it: the host name (the address itself
// when the address has none, the name asked when it was a name) and the addresses.
struct Answer {
    QByteArray hostName;
    QStringList addresses;
};

struct Remembered {
    Answer answer;
    QDeadlineTimer expires;
};

// Shared by the threads that ask and the lookup threads. The lookup threads are never joined
// (a close waits for no lookup) and may still run while the program ends: this state is made
// once and never freed, and they touch nothing else but the resolver.
struct Lookups {
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<Query> waiting;  // not yet taken by a lookup thread
    QSet<QString> pending;      // waiting or being looked up
    QHash<QString, Remembered> remembered;
    QDeadlineTimer nextPrune;  // expired at first
    bool started = false;
};

Lookups& lookups()
{
    static auto* const state = new Lookups;
    return *state;
}

// The waits for lookups that this thread is in, one nested in another, and when they end.
thread_local int nestedWaits = 0;
thread_local QDeadlineTimer waitsEnd;

// The system resolver's view of an address (its name) or of a host name (its addresses).
// Blocks, for as long as the name server makes it.
Answer resolverAnswer(const Query& query)
{
    Answer answer;
    QHostAddress address;
    if (address.setAddress(query.name)) {
        sockaddr_storage storage;
        std::memset(&storage, 0, sizeof storage);
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            auto* in = reinterpret_cast<sockaddr_in*>(&storage);
            in->sin_family = AF_INET;
            in->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof *in;
        } else {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
            in6->sin6_family = AF_INET6;
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
            length = sizeof *in6;
        }
        char host[NI_MAXHOST];
        if (getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host, sizeof host, nullptr, 0, 0) == 0)
            answer.hostName = host;
        if (answer.hostName.isEmpty())
            answer.hostName = address.toString().toLatin1();
        answer.addresses << address.toString();
        return answer;
    }
    answer.hostName = query.name.toLatin1();
    if (query.ace.isEmpty())
        return answer;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    int result = getaddrinfo(query.ace.constData(), nullptr, &hints, &found);
    if (result == EAI_BADFLAGS) {
        hints.ai_flags = 0;
        result = getaddrinfo(query.ace.constData(), nullptr, &hints, &found);
    }
    if (result != 0)
        return answer;
    for (const addrinfo* node = found; node; node = node->ai_next) {
        if (node->ai_family != AF_INET && node->ai_family != AF_INET6)
            continue;
        const QString text = QHostAddress(node->ai_addr).toString();
        if (!answer.addresses.contains(text))
            answer.addresses << text;
    }
    freeaddrinfo(found);
    return answer;
}

// A lookup thread: takes the queries in turn and remembers each answer.
void lookUpInTurn(Lookups* state)
{
    for (;;) {
        Query query;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->queued.wait(lock, [state] { return !state->waiting.empty(); });
            query = state->waiting.front();
            state->waiting.pop_front();
        }
        const Answer answer = resolverAnswer(query);
        const std::lock_guard<std::mutex> lock(state->mutex);
        // Addresses that left the ARP table go once their time is over.
        if (state->nextPrune.hasExpired()) {
            for (auto it = state->remembered.begin(); it != state->remembered.end();)
                it = it->expires.hasExpired() ? state->remembered.erase(it) : std::next(it);
            state->nextPrune.setRemainingTime(lookupMemoryMs);
        }
        state->remembered.insert(query.name, {answer, QDeadlineTimer(lookupMemoryMs)});
        state->pending.remove(query.name);
    }
}

// With the mutex held.
const Answer* rememberedAnswer(const Lookups& state, const QString& name)
{
    const auto known = state.remembered.constFind(name);
    return known == state.remembered.cend() || known->expires.hasExpired() ? nullptr : &known->answer;
}

// With the mutex held: queues the names that no lookup thread has yet.
void queueLookups(Lookups* state, const QStringList& names)
{
    if (!state->started) {
        for (int i = 0; i < lookupThreads; ++i)
            std::thread(lookUpInTurn, state).detach();
        state->started = true;
    }
    for (const QString& name : names) {
        if (state->pending.contains(name))
            continue;
        state->pending.insert(name);
        state->waiting.push_back({name, QUrl::toAce(name)});
        state->queued.notify_one();
    }
}

// With the mutex held: the queries no lookup thread has taken yet are dropped.
void dropWaitingLookups(Lookups* state)
{
    for (const Query& query : state->waiting)
        state->pending.remove(query.name);
    state->waiting.clear();
}

bool allRemembered(Lookups* state, const QStringList& names)
{
    const std::lock_guard<std::mutex> lock(state->mutex);
    for (const QString& name : names) {
        if (!rememberedAnswer(*state, name))
            return false;
    }
    return true;
}

}  // namespace

void resolvePieces(QList<PortMacAddresses>* macs)
{
    Lookups* const state = &lookups();
    QStringList unknown;
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        for (const PortMacAddresses& mac : qAsConst(*macs)) {
            for (const ArpPiece& piece : mac.pieces) {
                if (!rememberedAnswer(*state, piece.ip) && !unknown.contains(piece.ip))
                    unknown << piece.ip;
            }
        }
        if (!unknown.isEmpty() && !monStopRequested())
            queueLookups(state, unknown);
    }
    if (!unknown.isEmpty() && !monStopRequested()) {
        if (nestedWaits == 0)
            waitsEnd.setRemainingTime(lookupWaitMs);
        ++nestedWaits;
        const qint64 leftMs = waitsEnd.remainingTime();
        if (leftMs > 0)
            snmplib::serveSessions(int(leftMs),
                                   [state, &unknown] { return monStopRequested() || allRemembered(state, unknown); });
        --nestedWaits;
    }

    const std::lock_guard<std::mutex> lock(state->mutex);
    // A closing window begins none of the lookups still queued.
    if (monStopRequested())
        dropWaitingLookups(state);
    for (PortMacAddresses& mac : *macs) {
        for (ArpPiece& piece : mac.pieces) {
            const Answer* answer = rememberedAnswer(*state, piece.ip);
            if (!answer)
                continue;
            piece.dns = fileCodec()->toUnicode(answer->hostName);
            piece.ip = answer->addresses.isEmpty() ? QStringLiteral("-") : answer->addresses.join(QLatin1String("; "));
        }
    }
}
