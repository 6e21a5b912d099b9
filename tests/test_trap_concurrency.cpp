// Traps arriving in a burst while two threads (the GUI thread and another) both make
// requests: each notification is handled exactly once, in whichever thread waits, and
// the interface-name GETs re-enter the library from inside the callback.
// Run under ThreadSanitizer by tools/tsan-tests.
#include "app/communic.h"
#include "app/globals.h"
#include "snmp/snmp_library.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"
#include "trap/trap_listener.h"

#include <QJsonDocument>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const QString switchAddress = QStringLiteral("127.0.0.2");
const QString community = QStringLiteral("public");
const QString sequenceOid = QStringLiteral("1.3.6.1.4.1.99999.1.0");
constexpr int portCount = 4;
constexpr int trapCount = 200;

QStringList numberedTrap(int number)
{
    const QString port = QString::number(number % portCount + 1);
    return {"-v2c", "-c", community, "--clientaddr=" + switchAddress, "127.0.0.1:11163", "",
            "1.3.6.1.6.3.1.1.5.3", "1.3.6.1.2.1.2.2.1.1." + port, "i", port,
            sequenceOid, "i", QString::number(number)};
}

}  // namespace

class TestTrapConcurrency : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    std::unique_ptr<SimSwitch> sim;

private slots:
    void initTestCase()
    {
        QVERIFY(trapserving::openListener(work, QStringLiteral("11163")));
        sim.reset(new SimSwitch(switchAddress, {community}, {}, QJsonDocument::fromJson(R"({
            "ports": {"1": {}, "2": {}, "3": {}, "4": {}}})").object()));
        QVERIFY(sim->start());
        QMutexLocker locker(&dataLock);
        for (int port = 1; port <= portCount; ++port) {
            auto* row = new MonRow;
            row->device = switchAddress;
            row->ifIndex = port;
            row->socket = QStringLiteral("S-%1").arg(port);
            monRows << row;
            const QString mac = QStringLiteral("00 00 00 00 00 %1 ").arg(port, 2, 10, QLatin1Char('0'));
            portMacs << new PortMac{port, 3, mac, switchAddress};
            arpTable << new ArpEntry{QStringLiteral("127.0.1.%1").arg(port), mac};
        }
        monIdle = true;
    }

    void cleanupTestCase()
    {
        closeTrap();
        sim.reset();
    }

    void burstWhileBothThreadsRequest()
    {
        // What the trap table does with each announcement: take every record announced.
        QList<TrapEntry*> shown;
        connect(communic, &Communic::sendText, this, [&shown] {
            QMutexLocker locker(&dataLock);
            shown << announcedTraps;
            announcedTraps.clear();
        });

        std::atomic<int> inGuiThread{0}, inOtherThread{0};
        connect(communic, &Communic::sendText, this, [&] {
            ++(QThread::currentThread() == thread() ? inGuiThread : inOtherThread);
        }, Qt::DirectConnection);

        std::atomic<bool> stop{false};
        std::atomic<int> senderFailures{0};
        std::unique_ptr<QThread> sender(QThread::create([&senderFailures] {
            for (int number = 0; number < trapCount; ++number) {
                if (!SimSwitch::sendTrap(numberedTrap(number)))
                    ++senderFailures;
            }
        }));
        std::unique_ptr<QThread> poller(QThread::create([&stop] {
            while (!stop)
                getValueOID(trapserving::upTimeOid(), switchAddress, community, false);
        }));
        sender->start();
        poller->start();

        QDeadlineTimer deadline(120000);
        while ((trapserving::queuedTraps() < trapCount || shown.size() < trapCount) && !deadline.hasExpired()) {
            getValueOID(trapserving::upTimeOid(), switchAddress, community, false);
            QCoreApplication::processEvents();
            // The GUI re-sorts the monitored rows while the other thread's traps look them up.
            for (int turn = 0; turn < 5; ++turn) {
                {
                    QMutexLocker locker(&dataLock);
                    monRows.swapItemsAt(0, monRows.size() - 1);
                }
                QThread::usleep(200);
            }
        }
        stop = true;
        QVERIFY(sender->wait(60000));
        QVERIFY(poller->wait(60000));
        QCoreApplication::processEvents();
        QCOMPARE(senderFailures.load(), 0);
        qInfo("handled in the GUI thread: %d, in the other: %d", inGuiThread.load(), inOtherThread.load());
        QVERIFY(inGuiThread > 0 && inOtherThread > 0);

        QMutexLocker locker(&dataLock);
        QCOMPARE(trapQueue.size(), trapCount);
        QVector<int> seen(trapCount, 0);
        for (const TrapEntry* entry : qAsConst(trapQueue)) {
            const auto binding = std::find_if(entry->bindings.cbegin(), entry->bindings.cend(),
                                              [](const TrapBinding& b) { return b.name[3] == "." + sequenceOid; });
            QVERIFY(binding != entry->bindings.cend());
            const int number = binding->value[0].section(' ', 1).toInt();
            QVERIFY(number >= 0 && number < trapCount);
            ++seen[number];
            QCOMPARE(entry->socket, QStringLiteral("S-%1").arg(number % portCount + 1));
            QCOMPARE(entry->ifName, QStringLiteral("port%1").arg(number % portCount + 1));
        }
        QCOMPARE(seen, QVector<int>(trapCount, 1));
        QCOMPARE(shown.size(), trapCount);
        QCOMPARE(QSet<TrapEntry*>(shown.cbegin(), shown.cend()),
                 QSet<TrapEntry*>(trapQueue.cbegin(), trapQueue.cend()));
        QCOMPARE(shown, trapQueue);
        QVERIFY(announcedTraps.isEmpty());
        // Nested calls for one port may both ask its name; the cache keeps it once.
        QCOMPARE(ifNameCache.size(), portCount);
    }
};

QTEST_MAIN(TestTrapConcurrency)
#include "test_trap_concurrency.moc"
