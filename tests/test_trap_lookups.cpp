// Host names looked up for a trap's port: the resolver's wait inside the trap callback lets
// the GUI thread into the SNMP library, as a request's wait does. The resolver is a name
// server on loopback that answers every reverse lookup 1.5 s late, made this process's
// own through a private mount of /etc/resolv.conf.
#include "app/globals.h"
#include "snmp/snmp_library.h"
#include "support/sim_switch.h"
#include "support/small_disk.h"
#include "support/trap_serving.h"
#include "trap/trap_listener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <sys/mount.h>

#include <atomic>
#include <memory>

namespace {

bool privateMounts = false;

const QString switchAddress = QStringLiteral("127.0.0.2");
const QString hostAddress = QStringLiteral("127.0.3.7");
const QString mac = QStringLiteral("00 1A 2B 3C 4D 07 ");
constexpr int lookupDelayMs = 1500;

}  // namespace

class TestTrapLookups : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    QProcess nameServer;

    QString queryLog() const { return work.filePath(QStringLiteral("queries.txt")); }

private slots:
    void initTestCase()
    {
        QVERIFY2(privateMounts, "needs root for a mount namespace of its own");
        QVERIFY(trapserving::openListener(work, QStringLiteral("11190")));
        QFile resolver(work.filePath(QStringLiteral("resolv.conf")));
        QVERIFY(resolver.open(QIODevice::WriteOnly));
        resolver.write("nameserver 127.0.0.1\noptions timeout:5 attempts:1\n");
        resolver.close();
        QCOMPARE(::mount(QFile::encodeName(resolver.fileName()).constData(), "/etc/resolv.conf", nullptr, MS_BIND,
                         nullptr),
                 0);
        nameServer.start(QStringLiteral("python3"),
                         {QStringLiteral(KESTRIX_SOURCE_DIR "/tests/fixtures/slow_dns.py"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("53"), QString::number(lookupDelayMs / 1000.0), queryLog()});
        QVERIFY(nameServer.waitForReadyRead(10000));
        QCOMPARE(nameServer.readLine().trimmed(), QByteArray("ready"));

        QMutexLocker locker(&dataLock);
        resolving_name = true;
        ifNameCache << new IfNameEntry{3, QStringLiteral("gi3"), switchAddress};
        portMacs << new PortMac{3, 3, mac, switchAddress};
        arpTable << new ArpEntry{hostAddress, mac};
    }

    void cleanupTestCase()
    {
        closeTrap();
        nameServer.kill();
        nameServer.waitForFinished();
    }

    // While the reading thread's callback waits for the name of the port's host, an OID
    // parse in the GUI thread takes its own time, not the rest of the lookup's.
    void lookupLeavesTheLibraryFree()
    {
        std::atomic<bool> stop{false};
        std::unique_ptr<QThread> reader(QThread::create([&stop] {
            snmplib::readTrapsInThisThread();
            while (!stop)
                snmplib::serveSessions(100);
        }));
        reader->start();
        QVERIFY(SimSwitch::sendTrap({"-v2c", "-c", "public", "--clientaddr=" + switchAddress, "127.0.0.1:11190", "",
                                     "1.3.6.1.6.3.1.1.5.3", "1.3.6.1.2.1.2.2.1.1.3", "i", "3"}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(queryLog()), 10000);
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
        stop = true;
        QVERIFY(reader->wait(10000));
        snmplib::readTrapsInThisThread();

        qInfo("an OID parse during the lookup: %lld ms; the trap was queued %lld ms after the query", parseMs,
              lookupMs);
        QVERIFY2(parseMs < 500, qPrintable(QString::number(parseMs)));
        // The lookup really waited for this name server, and its answer named the host.
        QVERIFY2(lookupMs >= lookupDelayMs - 300, qPrintable(QString::number(lookupMs)));
        QMutexLocker locker(&dataLock);
        QCOMPARE(trapQueue.first()->dnsText.trimmed(), QStringLiteral("slow-7.test"));
        QCOMPARE(trapQueue.first()->ipText.trimmed(), hostAddress);
    }
};

// The mount namespace is made before any thread starts, so that every thread has it.
int main(int argc, char** argv)
{
    privateMounts = smalldisk::enterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestTrapLookups test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_trap_lookups.moc"
