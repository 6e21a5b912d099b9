#include "platform/ping.h"

#include "snmp/snmp_library.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QProcess>

namespace {

constexpr int pingWaitMs = 30000;

QMutex pingerMutex;
std::function<void(const QString&)> testPinger;

// While ping runs, the thread serves the SNMP sessions in slices of this length.
constexpr int servingSliceMs = 20;

void systemPing(const QString& address, const std::function<bool()>& abandon)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Three requests 0.4 s apart and a 1 s deadline: hosts that answer have done so (and
    // entered the ARP table) well within it, and a network where nothing answers costs 1 s,
    // not the 3 s that the default interval and a reply timeout after the last request take.
    process.start(QStringLiteral("ping"),
                  {QStringLiteral("-b"), QStringLiteral("-c"), QStringLiteral("3"), QStringLiteral("-i"),
                   QStringLiteral("0.4"), QStringLiteral("-w"), QStringLiteral("1"), address});
    // The wait serves the trap listener: a sweep takes seconds, and traps that nobody
    // reads meanwhile pile up until the kernel drops them.
    const QDeadlineTimer deadline(pingWaitMs);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(0)) {
        if (deadline.hasExpired() || (abandon && abandon())) {
            process.kill();
            process.waitForFinished();
            return;
        }
        snmplib::serveSessions(servingSliceMs);
    }
}

}  // namespace

void broadcastPing(const QString& broadcastAddress, const std::function<bool()>& abandon)
{
    // Only an address goes to ping: no option, no host name.
    const QHostAddress address(broadcastAddress);
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    std::function<void(const QString&)> pinger;
    {
        QMutexLocker locker(&pingerMutex);
        pinger = testPinger;
    }
    if (pinger)
        pinger(address.toString());
    else
        systemPing(address.toString(), abandon);
}

void setPinger(std::function<void(const QString&)> pinger)
{
    QMutexLocker locker(&pingerMutex);
    testPinger = std::move(pinger);
}

QStringList localBroadcastAddresses()
{
    QStringList addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QString broadcast = entry.broadcast().toString();
            if (!broadcast.isEmpty())
                addresses.append(broadcast);
        }
    }
    return addresses;
}
