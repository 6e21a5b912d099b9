// The port names of traps: every trap of a burst from a switch that answers at once gets its
// name, and so does the trap of a switch that answers in less than the library's usual
// timeout or loses a request; a trap handled inside another's name GET waits only what is
// left of that one's, and tries too short to count say nothing of its switch.
#include "app/globals.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"

#include <QJsonDocument>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const QString trapPort = QStringLiteral("11167");
const QString community = QStringLiteral("public");
const QString promptAddress = QStringLiteral("127.0.0.2");
const QString slowAddress = QStringLiteral("127.0.0.3");
const QString lossyAddress = QStringLiteral("127.0.0.4");
// Nothing answers there.
const QString silentAddress = QStringLiteral("127.0.0.9");

// A linkDown with one ifIndex binding for each port; the last names the trap's port.
QStringList linkDown(const QString& source, const QVector<int>& ifIndexes)
{
    QStringList trap{"-v2c", "-c", community, "--clientaddr=" + source, "127.0.0.1:" + trapPort, "",
                     "1.3.6.1.6.3.1.1.5.3"};
    for (const int ifIndex : ifIndexes)
        trap << "1.3.6.1.2.1.2.2.1.1." + QString::number(ifIndex) << "i" << QString::number(ifIndex);
    return trap;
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

// Stands for a switch at `address`, on a thread of its own: drops the next `drops` requests
// it gets, and relays every other one to the prompt switch and its answer back.
class Relay {
public:
    Relay(const QString& address, int drops) : address_(address), drops_(drops)
    {
        clock_.start();
        thread_.reset(QThread::create([this] { run(); }));
        thread_->start();
    }

    ~Relay()
    {
        stop_ = true;
        thread_->wait();
    }

    bool waitBound()
    {
        QDeadlineTimer deadline(5000);
        while (!bound_ && !thread_->isFinished() && !deadline.hasExpired())
            QThread::msleep(10);
        return bound_;
    }

    void setDrops(int drops) { drops_ = drops; }

    // When each request came, the dropped ones included: milliseconds since the relay began.
    QVector<qint64> requestTimes() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requestTimes_;
    }

private:
    void run()
    {
        QUdpSocket front;
        QUdpSocket back;
        if (!front.bind(QHostAddress(address_), 161) || !back.bind(QHostAddress(address_)))
            return;
        bound_ = true;
        QHostAddress client;
        quint16 clientPort = 0;
        while (!stop_) {
            if (front.waitForReadyRead(10)) {
                while (front.hasPendingDatagrams()) {
                    const QNetworkDatagram request = front.receiveDatagram();
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        requestTimes_ << clock_.elapsed();
                    }
                    if (drops_ > 0) {
                        --drops_;
                        continue;
                    }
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

    const QString address_;
    std::atomic<int> drops_;
    std::atomic<bool> bound_{false};
    std::atomic<bool> stop_{false};
    QElapsedTimer clock_;
    mutable std::mutex mutex_;
    QVector<qint64> requestTimes_;
    std::unique_ptr<QThread> thread_;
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
            const QStringList trap = linkDown(promptAddress, {1 + i % 4});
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
        Relay lossy(lossyAddress, 1);
        QVERIFY(lossy.waitBound());
        QVERIFY(SimSwitch::sendTrap(linkDown(lossyAddress, {3})));
        QVERIFY(serve(1));
        QVERIFY(SimSwitch::sendTrap(linkDown(lossyAddress, {4})));
        QVERIFY(serve(2));
        QCOMPARE(queuedNames(), (QStringList{"port3=port3", "port4=port4"}));
        QCOMPARE(lossy.requestTimes().size(), 3);
    }

    // A trap from a silent switch waits in its name GET. Half a second in, a trap for two ports
    // comes from a switch that drops every request: the GET for its first port gets two tries
    // shortened to what is left of the outer wait, and then too little is left for a GET for
    // the second. Tries that short say nothing of the switch: once it answers again, its next
    // trap is named.
    void nestedTrapsShortenedTries()
    {
        Relay dropping(lossyAddress, 1000);
        QVERIFY(dropping.waitBound());
        {
            QMutexLocker locker(&dataLock);
            for (const QString& device : {silentAddress, lossyAddress}) {
                monRows << new MonRow;
                monRows.last()->device = device;
                monRows.last()->ifIndex = 9;
            }
        }
        std::unique_ptr<QThread> sender(QThread::create([] {
            SimSwitch::sendTrap(linkDown(silentAddress, {1}));
            QThread::msleep(500);
            SimSwitch::sendTrap(linkDown(lossyAddress, {1, 2}));
        }));
        sender->start();
        QVERIFY(serve(2));
        QVERIFY(sender->wait(10000));
        const QVector<qint64> asked = dropping.requestTimes();
        qInfo("the nested GET's tries: %lld ms", asked.size() == 2 ? asked[1] - asked[0] : -1);
        QCOMPARE(asked.size(), 2);  // the first port's try and retry, nothing for the second
        QCOMPARE(queuedNames(), (QStringList{"port2=", "port1="}));

        dropping.setDrops(0);
        QVERIFY(SimSwitch::sendTrap(linkDown(lossyAddress, {3})));
        QVERIFY(serve(3));
        QCOMPARE(queuedNames().last(), QStringLiteral("port3=port3"));
        QCOMPARE(dropping.requestTimes().size(), 3);
    }

    // A switch that takes 0.7 s for each answer: its trap waits for the name.
    void slowSwitchNamed()
    {
        QJsonObject fixture = fourPorts();
        fixture.insert(QStringLiteral("delay"), 0.7);
        QVERIFY(slow->setFixture(fixture));
        QVERIFY(SimSwitch::sendTrap(linkDown(slowAddress, {2})));
        QVERIFY(serve(1));
        QCOMPARE(queuedNames(), QStringList{"port2=port2"});
        QCOMPARE(slow->requests(), QStringList{"get 1.3.6.1.2.1.31.1.1.1.1.2"});
    }
};

QTEST_MAIN(TestTrapNames)
#include "test_trap_names.moc"
