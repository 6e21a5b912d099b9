// Trap intake while the monitor thread works: the ping sweep's wait serves the trap listener,
// requests that fail at once do not starve it, a trap takes its port's name without a GET
// that the switch will not answer, name GETs that go unanswered do not hold intake up, and a
// flood of traps does not hold a request past its timeout.
#include "app/communic.h"
#include "app/globals.h"
#include "config/settings_files.h"
#include "platform/host_arp.h"
#include "platform/ping.h"
#include "poll/thread_mon.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

const QString trapPort = QStringLiteral("11166");
const QString switchAddress = QStringLiteral("127.0.0.2");
const QString linkDownOid = QStringLiteral("1.3.6.1.6.3.1.1.5.3");
const QString floodAddress = QStringLiteral("127.0.0.9");

QStringList linkDown(int ifIndex, const QString& community = QStringLiteral("public"))
{
    const QString n = QString::number(ifIndex);
    return {"-v2c", "-c", community, "--clientaddr=" + switchAddress, "127.0.0.1:" + trapPort, "",
            linkDownOid, "1.3.6.1.2.1.2.2.1.1." + n, "i", n};
}

// The trap lines: sender, trap OID, time, port name, ...; split at commas.
QList<QStringList> trapLines()
{
    QList<QStringList> lines;
    for (const QString& line : trapserving::eventLines())
        if (line.startsWith(switchAddress + QLatin1Char(',') + QStringLiteral("iso.3.6.1.6.3.1.1.5.3,")))
            lines << line.split(QLatin1Char(','));
    return lines;
}

// The trap lines of the senders other than the switch.
QStringList strangerLines()
{
    QStringList lines;
    for (const QString& line : trapserving::eventLines())
        if (line.section(QLatin1Char(','), 0, 0) != switchAddress
            && line.section(QLatin1Char(','), 1, 1) == QStringLiteral("iso.3.6.1.6.3.1.1.5.3"))
            lines << line;
    return lines;
}

int portLines()
{
    int count = 0;
    for (const QString& line : trapserving::eventLines())
        count += line.contains(QLatin1Char(',') + switchAddress + QStringLiteral(",port1,"));
    return count;
}

void setRows(int count, const QString& device = switchAddress)
{
    QMutexLocker locker(&dataLock);
    freeAll(monRows);
    for (int port = 1; port <= count; ++port) {
        auto* row = new MonRow;
        row->device = device;
        row->ifIndex = port;
        monRows << row;
    }
}

// One linkDown datagram as snmptrap sends it, caught on a socket of the test.
QByteArray capturedTrap(const QString& community = QStringLiteral("public"), const QStringList& bindings = {})
{
    QUdpSocket catcher;
    if (!catcher.bind(QHostAddress(QHostAddress::LocalHost)))
        return QByteArray();
    const QString target = QStringLiteral("127.0.0.1:") + QString::number(catcher.localPort());
    if (!SimSwitch::sendTrap(QStringList{"-v2c", "-c", community, target, "", linkDownOid} + bindings))
        return QByteArray();
    if (!catcher.hasPendingDatagrams() && !catcher.waitForReadyRead(5000))
        return QByteArray();
    return catcher.receiveDatagram().data();
}

int queuedFrom(const QString& sender)
{
    QMutexLocker locker(&dataLock);
    return int(std::count_if(trapQueue.cbegin(), trapQueue.cend(),
                             [&sender](const TrapEntry* entry) { return entry->sender == sender; }));
}

QString learntName(int row)
{
    QMutexLocker locker(&dataLock);
    return monRows.value(row) ? monRows[row]->ifName : QString();
}

}  // namespace

class TestTrapIntake : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    std::unique_ptr<SimSwitch> sim;
    MyThreadMon thread;
    QByteArray savedPath = qgetenv("PATH");

    void start()
    {
        monRunning = true;
        thread.start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(trapserving::openListener(work, trapPort));
        setHostArpSource([] { return QByteArray(); });
        sim = std::make_unique<SimSwitch>(switchAddress, QStringList{"public"}, QStringList{},
                                          QJsonDocument::fromJson(R"({
            "ports": {"1": {}, "2": {}, "3": {}, "4": {}},
            "fdb": [{"mac": "00:1a:2b:3c:4d:5e", "port": 1}]})").object());
        QVERIFY2(sim->start(), qPrintable(sim->output()));
    }

    void init()
    {
        setDefaultOids();
        community_read = QStringLiteral("public");
        setPinger([](const QString&) {});
        firstPassDone = false;
        resumeRow = 0;
        lastPassEndMs = 0;
        pollRequest = false;
        monIdle = false;
        QFile::remove(QStringLiteral("log-") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))
                      + QStringLiteral(".txt"));
        QMutexLocker locker(&dataLock);
        freeAll(trapQueue);
        announcedTraps.clear();
        freeAll(ifNameCache);
        freeAll(portMacs);
    }

    void cleanup()
    {
        monRunning = false;
        requestPoll(-1);
        if (!thread.wait(15000)) {
            thread.terminate();
            thread.wait();
            QFAIL("the thread did not stop");
        }
        // The stopped monitor thread read the traps; the test's own waits do again.
        snmplib::readTrapsInThisThread();
        setPinger(nullptr);
        qputenv("PATH", savedPath);
    }

    void cleanupTestCase()
    {
        closeTrap();
        sim.reset();
    }

    // A refresh's ping that takes 3 s: traps sent meanwhile are logged before it ends.
    void slowPingServesTraps()
    {
        QTemporaryDir bin;
        const QString started = bin.filePath(QStringLiteral("started"));
        const QString ended = bin.filePath(QStringLiteral("ended"));
        QFile script(bin.filePath(QStringLiteral("ping")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch '" + started.toLocal8Bit() + "'\nsleep 3\ntouch '" + ended.toLocal8Bit()
                     + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + savedPath);
        setPinger(nullptr);

        setRows(1);
        pollperiod = 300;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
        for (int port = 2; port <= 4; ++port)
            QVERIFY(SimSwitch::sendTrap(linkDown(port)));
        QTRY_COMPARE_WITH_TIMEOUT(trapLines().size(), 3, 10000);
        QVERIFY2(!QFile::exists(ended), "the traps waited for the ping");
        // A trap that comes while another's name GET waits is done first.
        QStringList ports;
        for (const QStringList& line : trapLines())
            ports << line[3];
        ports.sort();
        QCOMPARE(ports, (QStringList{"port2", "port3", "port4"}));
    }

    // Polls whose requests all fail before they are sent, with no wait between passes.
    void failingRequestsDoNotStarve_data()
    {
        QTest::addColumn<bool>("badOids");
        QTest::addColumn<QString>("community");
        QTest::newRow("OIDs that do not parse") << true << QStringLiteral("public");
        QTest::newRow("a community of 100,000 characters") << false << QString(100000, QLatin1Char('c'));
    }

    void failingRequestsDoNotStarve()
    {
        QFETCH(bool, badOids);
        QFETCH(QString, community);
        if (badOids) {
            for (QString* oid : {&oidSpeed, &oidAdmin, &oidOper, &oidOctetIn, &oidUcastIn, &oidNUcastIn, &oidErrorIn,
                                 &oidOctetOut, &oidUcastOut, &oidNUcastOut, &oidErrorOut, &oidMACTable, &oidPortTable,
                                 &oidStatTable, &oidNameVLAN, &oidTableVLAN, &oidIdVLAN, &oidNamePort,
                                 &oidMulticastIn, &oidBroadcastIn, &oidMulticastOut, &oidBroadcastOut})
                *oid = QStringLiteral("no.such.oid");
        }
        community_read = community;
        setRows(4);
        pollperiod = 0;
        start();
        QTest::qWait(1500);
        QVERIFY(thread.isRunning());
        QVERIFY(SimSwitch::sendTrap(linkDown(2)));
        QTRY_COMPARE_WITH_TIMEOUT(trapLines().size(), 1, 2000);
    }

    // A switch that sends traps with a community it does not answer GETs with: the monitored
    // port's traps take the name the poll learnt, and a failed GET is not sent again soon.
    void namesWithoutUnansweredGets()
    {
        setRows(4);
        pollperiod = 2;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!learntName(2).isEmpty(), 20000);
        const int polledBefore = portLines();

        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i)
            QVERIFY(SimSwitch::sendTrap(linkDown(3, QStringLiteral("traps"))));
        QTRY_COMPARE_WITH_TIMEOUT(trapLines().size(), 20, 8000 - int(clock.elapsed()));
        qInfo("20 traps logged %lld ms after the first was sent", clock.elapsed());
        for (const QStringList& line : trapLines())
            QCOMPARE(line[3], QStringLiteral("port3"));
        QTRY_VERIFY_WITH_TIMEOUT(portLines() > polledBefore, 10000);

        // Port 9 is not monitored: its name GET gets no answer, and is not repeated for
        // port 10 of the same switch.
        QVERIFY(SimSwitch::sendTrap(linkDown(9, QStringLiteral("traps"))));
        QTRY_COMPARE_WITH_TIMEOUT(trapLines().size(), 21, 15000);
        QVERIFY(SimSwitch::sendTrap(linkDown(10, QStringLiteral("traps"))));
        QTRY_COMPARE_WITH_TIMEOUT(trapLines().size(), 22, 3000);
        QCOMPARE(trapLines()[20][3], QString());
        QCOMPARE(trapLines()[21][3], QString());
    }

    // A monitored switch whose traps carry a community it answers no GETs with, 20 traps a
    // second for ports the poll learnt no name for: their name GETs nest inside each other's
    // waits and time out, yet intake goes on. No trap waits much over a second before it is
    // taken in, and none is lost. The request at the nesting limit serves no traps, so this
    // holds only while such a request ends within about a second.
    void unansweredNameGetsDoNotHoldIntake()
    {
        const QString quietAddress = QStringLiteral("127.0.0.3");
        SimSwitch quiet(quietAddress, {"public"}, {},
                        QJsonDocument::fromJson(R"({"ports": {"1": {}, "2": {}, "3": {}, "4": {}}})").object());
        QVERIFY2(quiet.start(), qPrintable(quiet.output()));
        setRows(4, quietAddress);
        pollperiod = 2;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!learntName(3).isEmpty(), 20000);

        // Made by snmptrap beforehand, so that they go out at a steady rate however slowly the
        // tool starts.
        constexpr int count = 60;
        QVector<QByteArray> traps;
        for (int i = 0; i < count; ++i) {
            const QString port = QString::number(5 + i % 4);
            traps << capturedTrap(QStringLiteral("traps"), {"1.3.6.1.2.1.2.2.1.1." + port, "i", port,
                                                             "1.3.6.1.4.1.99999.1.0", "i", QString::number(i)});
            QVERIFY(!traps.last().isEmpty());
        }
        QUdpSocket source;
        QVERIFY(source.bind(QHostAddress(quietAddress)));
        QVector<qint64> sentMs;
        QElapsedTimer pace;
        pace.start();
        for (const QByteArray& trap : qAsConst(traps)) {
            while (pace.elapsed() < sentMs.size() * 50)
                QThread::msleep(1);
            sentMs << QDateTime::currentMSecsSinceEpoch();
            source.writeDatagram(trap, QHostAddress::LocalHost, trapPort.toUShort());
        }
        QTRY_COMPARE_WITH_TIMEOUT(queuedFrom(quietAddress), count, 20000);

        const OidVector sequenceOid{1, 3, 6, 1, 4, 1, 99999, 1, 0};
        qint64 worst = 0;
        QMutexLocker locker(&dataLock);
        for (const TrapEntry* entry : qAsConst(trapQueue)) {
            for (const TrapBinding& binding : entry->bindings) {
                if (binding.oid != sequenceOid)
                    continue;
                const int i = binding.value[0].section(QLatin1Char(' '), -1).toInt();
                worst = qMax(worst, entry->receiveTime.toMSecsSinceEpoch() - sentMs.at(i));
            }
        }
        qInfo("%d traps at 20/s: the longest wait before intake %lld ms", count, worst);
        QVERIFY2(worst < 1500, qPrintable(QString::number(worst)));
    }

    // Twenty traps that claim twenty addresses where something takes the name GETs and never
    // answers: the traps are logged without their names soon, and polling goes on.
    void silentSendersDoNotStall()
    {
        const int senders = 20;
        std::vector<std::unique_ptr<QUdpSocket>> silent;
        int getsReceived = 0;
        for (int i = 0; i < senders; ++i) {
            silent.push_back(std::make_unique<QUdpSocket>());
            QUdpSocket* socket = silent.back().get();
            QVERIFY2(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + i)), 161),
                     qPrintable(socket->errorString()));
            connect(socket, &QUdpSocket::readyRead, socket, [socket, &getsReceived] {
                while (socket->hasPendingDatagrams()) {
                    socket->receiveDatagram();
                    ++getsReceived;
                }
            });
        }
        setRows(1);
        pollperiod = 2;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!learntName(0).isEmpty(), 20000);
        sim->clearRequests();

        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<QThread>> sending;
        for (int i = 0; i < senders; ++i) {
            QStringList trap = linkDown(1);
            trap[3] = QStringLiteral("--clientaddr=127.0.0.%1").arg(10 + i);
            sending.emplace_back(QThread::create([trap] { SimSwitch::sendTrap(trap); }));
            sending.back()->start();
        }
        QTRY_COMPARE_WITH_TIMEOUT(strangerLines().size(), senders, 10000);
        const qint64 logged = clock.elapsed();
        for (const std::unique_ptr<QThread>& thread : sending)
            QVERIFY(thread->wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!sim->requests().filter(QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.1")).isEmpty(),
                                 qMax<int>(1, 10000 - int(clock.elapsed())));
        qInfo("%d traps logged in %lld ms, the port polled again after %lld ms; %d name GETs", senders, logged,
              clock.elapsed(), getsReceived);
        QVERIFY(logged < 10000);
        QVERIFY(getsReceived > 0);  // the name is still asked for, until the budget is spent
    }

    // Traps resent in a tight loop, faster than they are handled, so that the trap socket is
    // never empty: the dummy request to an address where nothing answers still ends at its
    // timeout, and it handles traps while it waits.
    void floodDoesNotHoldARequest()
    {
        const QByteArray trap = capturedTrap();
        QVERIFY(!trap.isEmpty());
        std::atomic<bool> stop{false};
        std::atomic<bool> bound{false};
        std::unique_ptr<QThread> flood(QThread::create([&] {
            QUdpSocket socket;
            if (!socket.bind(QHostAddress(floodAddress)))
                return;
            bound = true;
            QElapsedTimer running;
            running.start();
            for (int sent = 0; !stop && sent < 20000000 && running.elapsed() < 30000; ++sent)
                socket.writeDatagram(trap, QHostAddress::LocalHost, trapPort.toUShort());
        }));
        flood->start();
        QTRY_VERIFY_WITH_TIMEOUT(bound || flood->isFinished(), 5000);
        QVERIFY(bound);
        QTest::qWait(300);  // a backlog in the trap socket before the request starts

        QElapsedTimer clock;
        clock.start();
        zaglushka();
        const qint64 took = clock.elapsed();
        const int handled = queuedFrom(floodAddress);
        stop = true;
        QVERIFY(flood->wait(10000));
        // What is left in the socket is read now, so that no later wait meets it.
        for (int seen = -1; seen != trapserving::queuedTraps() && clock.elapsed() < took + 30000;) {
            seen = trapserving::queuedTraps();
            snmplib::serveSessions(300);
        }
        qInfo("the request ended after %lld ms, %d traps handled meanwhile", took, handled);
        QVERIFY2(took < 8000, qPrintable(QString::number(took)));
        QVERIFY(handled > 0);
    }
};

QTEST_MAIN(TestTrapIntake)
#include "test_trap_intake.moc"
