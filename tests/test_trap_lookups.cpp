// Host names looked up for a trap's port: the wait for the lookups inside the trap callback
// lets the GUI thread into the SNMP library, as a request's wait does, and goes on reading
// traps; the lookups of a trap run side by side and are waited for about 2 s in all; what a
// lookup gave is remembered, and a closing window looks nothing up. The resolver is a name
// server on loopback that answers every reverse lookup 1 s late (and some never), made this
// process's own through a private mount of /etc/resolv.conf.
#include "app/globals.h"
#include "poll/port_details.h"
#include "snmp/snmp_library.h"
#include "support/name_server.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"
#include "trap/trap_listener.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace {

const QString switchAddress = QStringLiteral("127.0.0.2");
const QString hostAddress = QStringLiteral("127.0.3.7");
const QString mac = QStringLiteral("00 1A 2B 3C 4D 07 ");
constexpr int lookupDelayMs = 1000;
constexpr int resolverTimeoutS = 5;
constexpr int quiet = 7;
// The name server never answers for addresses ending in these.
const QStringList silentOctets{"11", "12"};

QStringList linkDown(int ifIndex)
{
    const QString n = QString::number(ifIndex);
    return {"-v2c", "-c", "public", "--clientaddr=" + switchAddress, "127.0.0.1:11190", "", "1.3.6.1.6.3.1.1.5.3",
            "1.3.6.1.2.1.2.2.1.1." + n, "i", n};
}

// A port of the switch with a name known and one MAC, whose ARP entries are `hosts`.
void addPort(int ifIndex, const QString& portMac, const QStringList& hosts)
{
    QMutexLocker locker(&dataLock);
    ifNameCache << new IfNameEntry{ifIndex, QStringLiteral("gi%1").arg(ifIndex), switchAddress};
    portMacs << new PortMac{ifIndex, 3, portMac, switchAddress};
    for (const QString& host : hosts)
        arpTable << new ArpEntry{host, portMac};
}

// A port's MAC lines and its entries, each an address with its name, in their order; from
// its MAC, IP and DNS texts. Call with dataLock held.
QStringList texts(const QString& macText, const QString& ipText, const QString& dnsText)
{
    const QStringList ipLines = ipText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList nameLines = dnsText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList texts{macText};
    for (int line = 0; line < ipLines.size(); ++line) {
        const QStringList ips = ipLines[line].split(QStringLiteral("; "));
        const QStringList names = nameLines.value(line).split(QStringLiteral("; "));
        for (int i = 0; i < ips.size(); ++i)
            texts << ips[i] + QLatin1Char('=') + names.value(i);
    }
    return texts;
}

QStringList lastTexts()
{
    QMutexLocker locker(&dataLock);
    const TrapEntry* entry = trapQueue.last();
    return texts(entry->macText, entry->ipText, entry->dnsText);
}

// Reads traps in a thread of its own, as the monitor thread does, while it lives.
class TrapReader {
public:
    TrapReader()
        : thread_(QThread::create([this] {
              snmplib::readTrapsInThisThread();
              while (!stop_)
                  snmplib::serveSessions(100);
          }))
    {
        thread_->start();
    }
    ~TrapReader()
    {
        stop_ = true;
        thread_->wait();
        snmplib::readTrapsInThisThread();
    }
    TrapReader(const TrapReader&) = delete;
    TrapReader& operator=(const TrapReader&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::unique_ptr<QThread> thread_;
};

}  // namespace

class TestTrapLookups : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    NameServer nameServer;

    // Sends a linkDown of the port and waits until it is queued.
    bool queue(int ifIndex)
    {
        const int count = trapserving::queuedTraps() + 1;
        return SimSwitch::sendTrap(linkDown(ifIndex))
               && QTest::qWaitFor([count] { return trapserving::queuedTraps() == count; }, 15000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(privateMounts, "needs root for a mount namespace of its own");
        QVERIFY(trapserving::openListener(work, QStringLiteral("11190")));
        QVERIFY(nameServer.start(work.path(), QString::number(lookupDelayMs / 1000.0), resolverTimeoutS, silentOctets));
        // The resolver's first lookup in a process loads its modules: not inside a trap's wait.
        QCOMPARE(QHostInfo::fromName(QStringLiteral("127.0.9.250")).hostName(), QStringLiteral("slow-250.test"));

        QMutexLocker locker(&dataLock);
        resolving_name = true;
        addPort(3, mac, {hostAddress});
        // A port without MACs, for traps that look nothing up.
        ifNameCache << new IfNameEntry{quiet, QStringLiteral("gi%1").arg(quiet), switchAddress};
    }

    void cleanupTestCase()
    {
        closeTrap();
    }

    // While the reading thread's callback waits for the name of the port's host, an OID
    // parse in the GUI thread takes its own time, not the rest of the lookup's.
    void lookupLeavesTheLibraryFree()
    {
        const TrapReader reader;
        QVERIFY(SimSwitch::sendTrap(linkDown(3)));
        QTRY_VERIFY_WITH_TIMEOUT(!nameServer.queries().isEmpty(), 10000);
        QElapsedTimer lookup;
        lookup.start();
        QThread::msleep(100);

        QElapsedTimer took;
        took.start();
        OidVector parsed;
        QVERIFY(snmplib::parseOid(QStringLiteral("1.3.6.1.2.1.1.3.0"), &parsed));
        const qint64 parseMs = took.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(trapserving::queuedTraps(), 1, 10000);
        const qint64 lookupMs = lookup.elapsed();

        qInfo("an OID parse during the lookup: %lld ms; the trap was queued %lld ms after the query", parseMs,
              lookupMs);
        QVERIFY2(parseMs < 500, qPrintable(QString::number(parseMs)));
        // The lookup really waited for this name server, and its answer named the host.
        QVERIFY2(lookupMs >= lookupDelayMs - 300, qPrintable(QString::number(lookupMs)));
        QCOMPARE(lastTexts(), (QStringList{mac + '\n', hostAddress + "=slow-7.test"}));
    }

    // Later traps of the same addresses send the name server nothing: an answer is remembered,
    // and so is a failure (a host name the server knows nothing of).
    void lookupsAreRemembered()
    {
        const QString otherMac = QStringLiteral("00 1A 2B 3C 4D 08 ");
        addPort(4, otherMac, {QStringLiteral("127.0.3.8"), QStringLiteral("NOSUCH")});
        const TrapReader reader;
        QVERIFY(queue(4));
        const QStringList texts{otherMac + '\n', "127.0.3.8=slow-8.test", "-=NOSUCH"};
        QCOMPARE(lastTexts(), texts);
        const int failedQueries = nameServer.queries(QStringLiteral("NOSUCH"));
        QVERIFY(failedQueries > 0);

        QVERIFY(queue(4));
        QCOMPARE(lastTexts(), texts);
        QVERIFY(queue(3));
        QCOMPARE(lastTexts(), (QStringList{mac + '\n', hostAddress + "=slow-7.test"}));
        QCOMPARE(nameServer.queries(QStringLiteral("8.3.0.127.in-addr.arpa")), 1);
        QCOMPARE(nameServer.queries(QStringLiteral("7.3.0.127.in-addr.arpa")), 1);
        QCOMPARE(nameServer.queries(QStringLiteral("NOSUCH")), failedQueries);
    }

    void manyAddressesShareOneWait_data()
    {
        QTest::addColumn<bool>("poll");
        QTest::newRow("a trap's lookups") << false;
        QTest::newRow("a poll's lookups") << true;
    }

    // A port with 12 MACs of 2 entries each: the 24 lookups of its trap, or of its poll as a
    // monitored port, run side by side and are waited for about 2 s in all, while the traps
    // sent meanwhile are read; what is not known by then (the addresses the name server never
    // answers among it) shows as with names off, in the order of the ARP table, and a later
    // trap or poll shows what came after.
    void manyAddressesShareOneWait()
    {
        QFETCH(bool, poll);
        // Addresses of its own for each case, 127.0.<port>.<10 * MAC + entry>.
        const int crowded = poll ? 8 : 6;
        QStringList macs;
        MonRow* row = nullptr;
        {
            QMutexLocker locker(&dataLock);
            ifNameCache << new IfNameEntry{crowded, QStringLiteral("gi%1").arg(crowded), switchAddress};
            for (int m = 1; m <= 12; ++m) {
                macs << QStringLiteral("00 1A 2B 3C %1D %2 ").arg(crowded).arg(m, 2, 10, QLatin1Char('0'));
                portMacs << new PortMac{crowded, 3, macs.last(), switchAddress};
                // Listed against the order of the addresses.
                for (int e : {2, 1})
                    arpTable << new ArpEntry{QStringLiteral("127.0.%1.%2").arg(crowded).arg(m * 10 + e), macs.last()};
            }
            if (poll) {
                row = new MonRow;
                row->device = switchAddress;
                row->ifIndex = crowded;
                row->ifName = QStringLiteral("gi%1").arg(crowded);
                monRows << row;
            }
        }
        const QString reverseZone = QStringLiteral(".%1.0.127.").arg(crowded);
        auto asked = [&] { return nameServer.queries().filter(reverseZone).size(); };
        // Each MAC's entries as they should show: its two addresses in the table's order, with
        // `name` giving each one's host name.
        auto expected = [&](const std::function<QString(int)>& name) {
            QHash<QString, QStringList> byMac;
            for (int m = 1; m <= 12; ++m) {
                for (int e : {2, 1})
                    byMac[macs[m - 1]] << QStringLiteral("127.0.%1.%2=").arg(crowded).arg(m * 10 + e) + name(m * 10 + e);
            }
            return byMac;
        };
        auto crowdedQueued = [before = trapserving::queuedTraps(), crowded] {
            QMutexLocker locker(&dataLock);
            for (int i = before; i < trapQueue.size(); ++i) {
                if (trapQueue[i]->ifIndex == crowded)
                    return i;
            }
            return -1;
        };
        // What the trap (its last one for the port) or the row shows.
        auto shown = [&] {
            QMutexLocker locker(&dataLock);
            QStringList all;
            if (poll) {
                all = texts(row->macText, row->ipText, row->dnsText);
            } else {
                auto entry = std::find_if(trapQueue.crbegin(), trapQueue.crend(),
                                          [crowded](const TrapEntry* e) { return e->ifIndex == crowded; });
                all = texts((*entry)->macText, (*entry)->ipText, (*entry)->dnsText);
            }
            const QStringList macLines = all.first().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QHash<QString, QStringList> byMac;
            for (int line = 0; line < macLines.size(); ++line)
                byMac[macLines[line]] = all.mid(1 + 2 * line, 2);
            return byMac;
        };
        auto silent = [](int octet) { return silentOctets.contains(QString::number(octet)); };

        // The thread that reads traps looks the addresses up: for a poll, the polling thread.
        const int before = trapserving::queuedTraps();
        std::unique_ptr<TrapReader> reader;
        std::atomic<bool> polled{false};
        std::unique_ptr<QThread> poller(QThread::create([&] {
            snmplib::readTrapsInThisThread();
            portDetails(row);
            polled = true;
        }));
        if (poll) {
            poller->start();
        } else {
            reader = std::make_unique<TrapReader>();
            QVERIFY(SimSwitch::sendTrap(linkDown(crowded)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(asked() > 0, 10000);
        QElapsedTimer waiting;
        waiting.start();
        // Traps of another port, sent while the lookups are waited for.
        std::atomic<int> sentMeanwhile{0};
        std::atomic<bool> over{false};
        std::unique_ptr<QThread> sender(QThread::create([&] {
            while (!over && sentMeanwhile < 40 && SimSwitch::sendTrap(linkDown(quiet)))
                ++sentMeanwhile;
        }));
        sender->start();
        QTRY_VERIFY_WITH_TIMEOUT(poll ? bool(polled) : crowdedQueued() >= 0, 30000);
        const qint64 waitedMs = waiting.elapsed();
        over = true;
        QVERIFY(sender->wait(20000));
        const int readDuringWait = (poll ? trapserving::queuedTraps() : crowdedQueued()) - before;
        if (poll) {
            QVERIFY(poller->wait(5000));
            reader = std::make_unique<TrapReader>();  // for the traps sent after the poll
        }
        QTRY_COMPARE_WITH_TIMEOUT(trapserving::queuedTraps(), before + (poll ? 0 : 1) + sentMeanwhile, 15000);
        qInfo("the lookups ended %lld ms after the first began; %d traps read during the wait, %d sent in all "
              "meanwhile",
              waitedMs, readDuringWait, int(sentMeanwhile));
        // One after another the lookups would take 24 times 1 s at least.
        QVERIFY2(waitedMs < 8000, qPrintable(QString::number(waitedMs)));
        QVERIFY(readDuringWait > 0);

        const QHash<QString, QStringList> firstShown = shown();
        const auto resolved = expected([](int octet) { return QStringLiteral("slow-%1.test").arg(octet); });
        const auto unresolved = expected([](int) { return QStringLiteral("-"); });
        QCOMPARE(firstShown.size(), 12);
        int known = 0;
        for (const QString& mac : macs) {
            for (int i = 0; i < 2; ++i) {
                const QString text = firstShown.value(mac).value(i);
                QVERIFY2(text == unresolved[mac][i] || text == resolved[mac][i], qPrintable(text));
                known += text == resolved[mac][i];
            }
        }
        // The silent addresses' resolver has not yet given up: they show unresolved.
        QCOMPARE(firstShown.value(macs[0]), unresolved[macs[0]]);
        qInfo("%d of 22 answered addresses were known in time", known);

        // Once the resolver has given up on the silent addresses, the next trap or poll shows
        // every answer, and the failures in the resolver's form (the address for its name),
        // without asking the name server again.
        QTRY_COMPARE_WITH_TIMEOUT(asked(), 24, 20000);
        QTest::qWait(resolverTimeoutS * 1000 + 500);
        if (poll)
            portDetails(row);
        else
            QVERIFY(queue(crowded));
        const auto finally = expected([&](int octet) {
            return silent(octet) ? QStringLiteral("127.0.%1.%2").arg(crowded).arg(octet)
                                 : QStringLiteral("slow-%1.test").arg(octet);
        });
        QCOMPARE(shown(), finally);
        QCOMPARE(asked(), 24);
    }

    // Once the window is closing a trap starts no lookup: an address not remembered is shown
    // as with names off; one remembered keeps its name.
    void closingLooksNothingUp()
    {
        const QString otherMac = QStringLiteral("00 1A 2B 3C 4D 09 ");
        addPort(5, otherMac, {QStringLiteral("127.0.3.9"), hostAddress});
        monRunning = false;
        requestPoll(-1);
        const TrapReader reader;
        const bool queued = queue(5);
        pollRequest = false;
        QVERIFY(queued);
        QCOMPARE(lastTexts(), (QStringList{otherMac + '\n', "127.0.3.9=-", hostAddress + "=slow-7.test"}));
        QCOMPARE(nameServer.queries(QStringLiteral("9.3.0.127.in-addr.arpa")), 0);
    }
};

int main(int argc, char** argv)
{
    return execWithPrivateMounts<QCoreApplication, TestTrapLookups>(argc, argv);
}

#include "test_trap_lookups.moc"
