// Host names looked up for a trap's port: the resolver's wait inside the trap callback lets
// the GUI thread into the SNMP library, as a request's wait does; what a lookup gave is
// remembered, and a closing window looks nothing up. The resolver is a name server on
// loopback that answers every reverse lookup 1.5 s late, made this process's own through a
// private mount of /etc/resolv.conf.
#include "app/globals.h"
#include "snmp/snmp_library.h"
#include "support/name_server.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"
#include "trap/trap_listener.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const QString switchAddress = QStringLiteral("127.0.0.2");
const QString hostAddress = QStringLiteral("127.0.3.7");
const QString mac = QStringLiteral("00 1A 2B 3C 4D 07 ");
constexpr int lookupDelayMs = 1500;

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

// The last queued trap's one MAC line and its entries, each an address with its name, sorted:
// a MAC's entries come in the order of the ARP set.
QStringList lastTexts()
{
    QMutexLocker locker(&dataLock);
    const TrapEntry* entry = trapQueue.last();
    const QStringList ips = entry->ipText.trimmed().split(QStringLiteral("; "));
    const QStringList names = entry->dnsText.trimmed().split(QStringLiteral("; "));
    QStringList texts;
    for (int i = 0; i < ips.size(); ++i)
        texts << ips[i] + QLatin1Char('=') + names.value(i);
    texts.sort();
    return QStringList{entry->macText} + texts;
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
        QVERIFY(nameServer.start(work.path(), QString::number(lookupDelayMs / 1000.0), 5));

        QMutexLocker locker(&dataLock);
        resolving_name = true;
        addPort(3, mac, {hostAddress});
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
        const QStringList texts{otherMac + '\n', "-=NOSUCH", "127.0.3.8=slow-8.test"};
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
        QCOMPARE(lastTexts(), (QStringList{otherMac + '\n', hostAddress + "=slow-7.test", "127.0.3.9=-"}));
        QCOMPARE(nameServer.queries(QStringLiteral("9.3.0.127.in-addr.arpa")), 0);
    }
};

int main(int argc, char** argv)
{
    return execWithPrivateMounts<QCoreApplication, TestTrapLookups>(argc, argv);
}

#include "test_trap_lookups.moc"
