/*
 * Builds a host neighbour listing from /proc/net/arp. Complete IPv4 rows are kept and grouped by
 * network device, in the order the devices first appear. Under each device's header line its IP,
 * dash-separated MAC and static or dynamic type are written in padded columns with CRLF line ends,
 * and the result is encoded in the file code page. A function set through setHostArpSource
 * replaces reading the file.
 */
#include "platform/host_arp.h"

#include "platform/codec.h"

#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCodec>

namespace {

// ATF_COM and ATF_PERM of the kernel's neighbour flags.
constexpr int flagComplete = 0x2;
constexpr int flagPermanent = 0x4;

// Guards testSource, which one thread may set while another reads it.
QMutex sourceMutex;
std::function<QByteArray()> testSource;

struct Neighbour {
    QString ip;
    QString mac;
    bool permanent = false;
};

// A row of /proc/net/arp: "IP  HW-type  Flags  HW-address  Mask  Device".
bool parseRow(const QString& line, Neighbour* neighbour, QString* device)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression macForm(QStringLiteral("^[0-9a-fA-F]{2}(:[0-9a-fA-F]{2})+$"));
    static const QRegularExpression zeroMac(QStringLiteral("^00(:00)+$"));
    const QStringList parts = line.split(blanks, Qt::SkipEmptyParts);
    // A line with fewer than six fields, such as a blank one, is skipped.
    if (parts.size() < 6)
        return false;
    bool ok = false;
    // Base 0 accepts the file's "0x2" form; a row without the complete flag is skipped.
    const int flags = parts[2].toInt(&ok, 0);
    if (!ok || !(flags & flagComplete))
        return false;
    const QHostAddress address(parts[0]);
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // Only colon-separated hex pairs are accepted, and an all-zero MAC is left out.
    if (!macForm.match(parts[3]).hasMatch() || zeroMac.match(parts[3]).hasMatch())
        return false;
    neighbour->ip = address.toString();
    // "AA:BB:CC" becomes "aa-bb-cc".
    neighbour->mac = parts[3].toLower().replace(QLatin1Char(':'), QLatin1Char('-'));
    neighbour->permanent = flags & flagPermanent;
    *device = parts[5];
    return true;
}

QString interfaceHeader(const QString& device)
{
    // A device that has no IPv4 address shows 0.0.0.0. qMax keeps a negative index at 0, and index
    // 10 prints as "0xa".
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(device);
    QString address = QStringLiteral("0.0.0.0");
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
            address = entry.ip().toString();
            break;
        }
    }
    return QStringLiteral("Interface: %1 --- 0x%2")
        .arg(address, QString::number(qMax(interface.index(), 0), 16));
}

QByteArray readProcNetArp()
{
    QFile file(QStringLiteral("/proc/net/arp"));
    // A file that cannot be opened gives empty bytes and so an empty listing.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

}  // namespace

QByteArray renderArpListing(const QByteArray& procNetArp)
{
    QStringList devices;
    QHash<QString, QList<Neighbour>> byDevice;
    // The column titles fail as a row.
    for (const QString& line : QString::fromLatin1(procNetArp).split(QLatin1Char('\n'))) {
        Neighbour neighbour;
        QString device;
        if (!parseRow(line, &neighbour, &device))
            continue;
        // devices keeps the order in which devices first appear, which the hash does not keep.
        if (!byDevice.contains(device))
            devices.append(device);
        byDevice[device].append(neighbour);
    }

    QString listing;
    for (const QString& device : devices) {
        listing += QStringLiteral("\r\n") + interfaceHeader(device) + QStringLiteral("\r\n");
        listing += QStringLiteral("  Internet Address      Physical Address      Type\r\n");
        for (const Neighbour& neighbour : byDevice.value(device)) {
            listing += QStringLiteral("  ") + neighbour.ip.leftJustified(20) + QStringLiteral("  ")
                       + neighbour.mac.leftJustified(20) + QStringLiteral("  ")
                       + (neighbour.permanent ? QStringLiteral("static") : QStringLiteral("dynamic"))
                       + QStringLiteral("\r\n");
        }
    }
    return fileCodec()->fromUnicode(listing);
}

QByteArray hostArpListing()
{
    std::function<QByteArray()> source;
    {
        QMutexLocker locker(&sourceMutex);
        source = testSource;
    }
    // The source is copied out under the lock and then called with the lock released.
    return source ? source() : renderArpListing(readProcNetArp());
}

void setHostArpSource(std::function<QByteArray()> source)
{
    QMutexLocker locker(&sourceMutex);
    // An empty function brings back reading of /proc/net/arp.
    testSource = std::move(source);
}
