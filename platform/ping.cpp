#include "platform/ping.h"

#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QProcess>

namespace {

constexpr int pingWaitMs = 30000;

QMutex pingerMutex;
std::function<void(const QString&)> testPinger;

void systemPing(const QString& address)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("ping"),
                  {QStringLiteral("-b"), QStringLiteral("-c"), QStringLiteral("3"),
                   QStringLiteral("-W"), QStringLiteral("1"), address});
    if (!process.waitForFinished(pingWaitMs)) {
        process.kill();
        process.waitForFinished();
    }
}

}  // namespace

void broadcastPing(const QString& broadcastAddress)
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
        systemPing(address.toString());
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
