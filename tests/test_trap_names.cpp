// The port names of traps from switches that are not monitored: every trap of a burst from a
// switch that answers at once gets its name, and so does the trap of a switch that answers
// in less than the library's usual timeout.
#include "app/globals.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"

#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

const QString trapPort = QStringLiteral("11167");
const QString community = QStringLiteral("public");
const QString promptAddress = QStringLiteral("127.0.0.2");
const QString slowAddress = QStringLiteral("127.0.0.3");
const QString lossyAddress = QStringLiteral("127.0.0.4");

QStringList linkDown(const QString& source, int ifIndex)
{
    const QString n = QString::number(ifIndex);
    return {"-v2c", "-c", community, "--clientaddr=" + source, "127.0.0.1:" + trapPort, "",
            "1.3.6.1.6.3.1.1.5.3", "1.3.6.1.2.1.2.2.1.1." + n, "i", n};
}

QJsonObject fourPorts()
{
    return QJsonDocument::fromJson(R"({"ports": {"1": {}, "2": {}, "3": {}, "4": {}}})").object();
}

// Each record's port and name, "port<ifIndex>=<name>".
QStringList queuedNames()
{
    QMutexLocker locker(&dataLock);
    QStringList names;
    for (const TrapEntry* entry : qAsConst(trapQueue))
        names << QStringLiteral("port%1=%2").arg(entry->ifIndex).arg(entry->ifName);
    return names;
}

// Stands for a switch at `address` whose first request is lost: relays every later request
// to the prompt switch and its answers back, until `stop`.
struct LossyRelay {
    QString address;
    std::atomic<bool> bound{false};
    std::atomic<bool> stop{false};
    std::atomic<int> received{0};  // requests, the lost one included

    void run()
    {
        QUdpSocket front;
        QUdpSocket back;
        if (!front.bind(QHostAddress(address), 161) || !back.bind(QHostAddress(address)))
            return;
        bound = true;
        QHostAddress client;
        quint16 clientPort = 0;
        while (!stop) {
            if (front.waitForReadyRead(10)) {
                while (front.hasPendingDatagrams()) {
                    const QNetworkDatagram request = front.receiveDatagram();
                    if (received++ == 0)
                        continue;
                    client = request.senderAddress();
                    clientPort = quint16(request.senderPort());
                    back.writeDatagram(request.data(), QHostAddress(promptAddress), 161);
                }
            }
            if (back.waitForReadyRead(10)) {
                while (back.hasPendingDatagrams())
                    front.writeDatagram(back.receiveDatagram().data(), client, clientPort);
            }
        }
    }
};

}  // namespace

class TestTrapNames : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    std::unique_ptr<SimSwitch> prompt;
    std::unique_ptr<SimSwitch> slow;

    // Serving waits go to the prompt switch, which snmpd answers itself.
    bool serve(int count, int timeoutMs = 20000)
    {
        return trapserving::serveUntil(count, promptAddress, community, timeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(trapserving::openListener(work, trapPort));
        prompt = std::make_unique<SimSwitch>(promptAddress, QStringList{community}, QStringList{}, fourPorts());
        slow = std::make_unique<SimSwitch>(slowAddress, QStringList{community}, QStringList{}, fourPorts());
        QVERIFY2(prompt->start(), qPrintable(prompt->output()));
        QVERIFY2(slow->start(), qPrintable(slow->output()));
    }

    void cleanupTestCase()
    {
        closeTrap();
        prompt.reset();
        slow.reset();
    }

    void init()
    {
        QMutexLocker locker(&dataLock);
        announcedTraps.clear();
        freeAll(trapQueue);
        freeAll(ifNameCache);
        freeAll(monRows);
        prompt->clearRequests();
        slow->clearRequests();
    }

    // Twelve traps sent at the same moment, three for each of four ports: the name GETs of the
    // later ones run inside the waits of the earlier ones, and every record is named.
    void burstFromAnsweringSwitch()
    {
        std::vector<std::unique_ptr<QThread>> sending;
        QStringList expected;
        for (int i = 0; i < 12; ++i) {
            const QStringList trap = linkDown(promptAddress, 1 + i % 4);
            sending.emplace_back(QThread::create([trap] { SimSwitch::sendTrap(trap); }));
            expected << QStringLiteral("port%1=port%1").arg(1 + i % 4);
        }
        for (const std::unique_ptr<QThread>& thread : sending)
            thread->start();
        QVERIFY(serve(12));
        for (const std::unique_ptr<QThread>& thread : sending)
            QVERIFY(thread->wait(10000));
        QStringList names = queuedNames();
        names.sort();
        expected.sort();
        qInfo("%d name GETs for 12 traps", prompt->requests().filter(QStringLiteral("get 1.3.6.1.2.1.31")).size());
        QCOMPARE(names, expected);
        for (const QString& line : trapserving::eventLines())
            QVERIFY2(line.section(QLatin1Char(','), 3, 3).startsWith(QStringLiteral("port")), qPrintable(line));
    }

    // The first GET to a switch is lost on the way: the retry brings the name, and the next
    // trap of that switch is named too.
    void lostRequestRetried()
    {
        LossyRelay lossy{lossyAddress};
        std::unique_ptr<QThread> relay(QThread::create([&lossy] { lossy.run(); }));
        relay->start();
        QTRY_VERIFY(lossy.bound || relay->isFinished());
        QVERIFY(lossy.bound);

        QVERIFY(SimSwitch::sendTrap(linkDown(lossyAddress, 3)));
        QVERIFY(serve(1));
        QVERIFY(SimSwitch::sendTrap(linkDown(lossyAddress, 4)));
        QVERIFY(serve(2));
        lossy.stop = true;
        QVERIFY(relay->wait(5000));
        QCOMPARE(queuedNames(), (QStringList{"port3=port3", "port4=port4"}));
        QCOMPARE(lossy.received.load(), 3);
    }

    // A switch that takes 0.7 s for each answer: its trap waits for the name.
    void slowSwitchNamed()
    {
        QJsonObject fixture = fourPorts();
        fixture.insert(QStringLiteral("delay"), 0.7);
        QVERIFY(slow->setFixture(fixture));
        QVERIFY(SimSwitch::sendTrap(linkDown(slowAddress, 2)));
        QVERIFY(serve(1));
        QCOMPARE(queuedNames(), QStringList{"port2=port2"});
        QCOMPARE(slow->requests(), QStringList{"get 1.3.6.1.2.1.31.1.1.1.1.2"});
    }
};

QTEST_MAIN(TestTrapNames)
#include "test_trap_names.moc"
