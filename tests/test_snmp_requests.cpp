// The synchronous requests against the simulated switch: values as text and as bits, the
// forwarding-table walks, index suffixes and the dummy request.
#include "app/communic.h"
#include "app/globals.h"
#include "poll/fdb_vlan.h"
#include "snmp/snmp_library.h"
#include "snmp/snmp_requests.h"
#include "support/sim_switch.h"

#include <QJsonDocument>
#include <QtTest>

#include <ctime>

namespace {

// The simulated switch listens on this address; the stuck agent gets its own address so the two
// never share a port.
const QString switchAddress = QStringLiteral("127.0.0.2");
const QString stuckAddress = QStringLiteral("127.0.0.3");
const QString community = QStringLiteral("public");
const QString macColumn = QStringLiteral("1.3.6.1.2.1.17.4.3.1.1");
const QString portColumn = QStringLiteral("1.3.6.1.2.1.17.4.3.1.2");
const QString statusColumn = QStringLiteral("1.3.6.1.2.1.17.4.3.1.3");

// Reads the CPU time used by the calling thread alone, in milliseconds. For example, 2 s and
// 500000000 ns give 2500.
qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Counts the entries in the simulator's request log that begin with "getnext ", i.e. the steps a
// walk took.
int walkRequests(const QStringList& log)
{
    return log.filter(QRegularExpression(QStringLiteral("^getnext "))).size();
}

}  // namespace

class TestSnmpRequests : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    std::unique_ptr<SimSwitch> sim;
    QProcess stuckAgent;

    // snmpd whose only back-end answers every GETNEXT with the same OID.
    bool startStuckAgent()
    {
        QFile conf(work.filePath(QStringLiteral("stuck.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        conf.write(QStringLiteral("rocommunity %1 127.0.0.0/8\npass_persist .1.3.6.1.2.1.17 /usr/bin/python3 %2\n")
                       .arg(community, QStringLiteral(KESTRIX_SOURCE_DIR "/tests/fixtures/stuck_getnext.py"))
                       .toUtf8());
        conf.close();
        // "-m ''" loads no MIBs, and "-I -ifTable,ifXTable" leaves those two modules out. The
        // agent runs in the foreground, so terminate() in cleanupTestCase stops it.
        stuckAgent.start(QStringLiteral("/usr/sbin/snmpd"),
                         {"-f", "-Lo", "-C", "-c", conf.fileName(), "-m", "", "-I", "-ifTable,ifXTable", "-p",
                          work.filePath(QStringLiteral("stuck.pid")), "udp:" + stuckAddress + ":161"});
        // snmpd takes a moment to bind. The loop retries a GET of a scalar with a fresh session
        // each time, until one succeeds or five seconds have passed.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            snmplib::Session session(stuckAddress, community);
            OidVector upTime;
            QVector<snmplib::Variable> answer;
            if (snmplib::parseOid(QStringLiteral("1.3.6.1.2.1.1.3.0"), &upTime)
                && session.get({upTime}, &answer) == snmplib::Status::Success)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // Changes into the temporary folder, so anything the code under test writes to relative
        // paths lands there.
        QVERIFY(QDir::setCurrent(work.path()));
        // Makes net-snmp keep its persistent files inside the temporary folder.
        qputenv("SNMP_PERSISTENT_DIR", work.filePath(QStringLiteral("persist")).toLocal8Bit());
        communic = new Communic;
        // The walks decide which list a row goes to by these globals, so they must name the same
        // columns the fixture serves.
        oidMACTable = macColumn;
        oidPortTable = portColumn;
        oidStatTable = statusColumn;
        QJsonObject fixture = QJsonDocument::fromJson(R"({
            "ports": {"1": {"name": "gi1"}, "2": {"name": "порт"}, "3": {"name": ""}},
            "fdb": [{"mac": "00:11:22:33:44:55", "port": 1, "status": 3},
                    {"mac": "00:11:22:33:44:66", "port": 2, "status": 4},
                    {"mac": "0A:0B:0C:0D:0E:0F", "port": 3, "status": 3}],
            "vlans": [{"vid": 10, "ports": [1, 2, 3, 4, 5, 6, 7, 8, 17], "octets": 3},
                      {"vid": 20, "ports": [], "octets": 0}]})").object();
        QJsonObject ports = fixture["ports"].toObject();
        // Port 4 gets a 1200-character name. The "long text is cut" row expects only 999
        // characters of it back.
        ports["4"] = QJsonObject{{"name", QString(1200, 'a')}};
        fixture["ports"] = ports;
        sim.reset(new SimSwitch(switchAddress, {community}, {}, fixture));
        QVERIFY(sim->start());
        QVERIFY(startStuckAgent());
    }

    void cleanupTestCase()
    {
        stuckAgent.terminate();
        stuckAgent.waitForFinished(3000);
        sim.reset();
    }

    void init()
    {
        // The forwarding lists are shared globals guarded by dataLock. Each test starts with them
        // empty, and with the request log cleared so walkRequests sees only its own walk.
        QMutexLocker locker(&dataLock);
        freeAll(fdbAddresses);
        freeAll(fdbPorts);
        freeAll(fdbStatuses);
        sim->clearRequests();
    }

    void values_data()
    {
        QTest::addColumn<QString>("oid");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("expected");

        QTest::newRow("text") << "1.3.6.1.2.1.31.1.1.1.1.1" << false << "gi1";
        QTest::newRow("UTF-8 text") << "1.3.6.1.2.1.31.1.1.1.1.2" << false << "порт";
        QTest::newRow("long text is cut") << "1.3.6.1.2.1.31.1.1.1.1.4" << false << QString(999, 'a');
        // VLAN 10 has three octets with ports 1 to 8 and 17 set. That gives eight ones, eight
        // zeros, then a one for port 17 and seven zeros: 24 characters.
        QTest::newRow("octets as bits") << "1.3.6.1.2.1.17.7.1.4.2.1.4.0.10" << true
                                        << "111111110000000010000000";
        QTest::newRow("empty value as bits") << "1.3.6.1.2.1.17.7.1.4.2.1.4.0.20" << true << "";
        QTest::newRow("no such instance") << "1.3.6.1.2.1.31.1.1.1.1.99" << false << "";
        QTest::newRow("no such instance as bits") << "1.3.6.1.2.1.31.1.1.1.1.99" << true << "";
        QTest::newRow("no such object") << "1.3.6.1.2.1.31.1.1.1.77.1" << false << "";
        QTest::newRow("OID does not parse") << "1.3.6.x" << false << "";
    }

    // Answers, exceptions and local failures report nothing on the status bar.
    void values()
    {
        QFETCH(QString, oid);
        QFETCH(bool, hex);
        QFETCH(QString, expected);
        QSignalSpy status(communic, &Communic::sendStatus);
        QCOMPARE(getValueOID(oid, switchAddress, community, hex), expected);
        QCOMPARE(status.size(), 0);
    }

    void walks_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("addresses");
        QTest::addColumn<int>("ports");
        QTest::addColumn<int>("statuses");
        QTest::addColumn<int>("requests");

        // Each non-empty walk expects four GETNEXTs for three rows. The empty column expects just
        // one.
        QTest::newRow("addresses") << macColumn << 0 << 3 << 0 << 0 << 4;
        QTest::newRow("ports") << portColumn << 0 << 0 << 3 << 0 << 4;
        QTest::newRow("statuses") << statusColumn << 1 << 0 << 0 << 3 << 4;
        // The modes split rows by type. Octet strings become addresses only in mode 0. Integers
        // become ports in mode 0 and statuses in mode 1, so octets in mode 1 are kept nowhere.
        QTest::newRow("octets in mode 1") << macColumn << 1 << 0 << 0 << 0 << 4;
        QTest::newRow("integers in mode 0") << statusColumn << 0 << 0 << 3 << 0 << 4;
        QTest::newRow("empty column") << "1.3.6.1.2.1.17.4.3.1.9" << 0 << 0 << 0 << 0 << 1;
    }

    void walks()
    {
        QFETCH(QString, root);
        QFETCH(int, mode);
        // The walk returns nothing; its result is read from the shared lists under the lock.
        getTableOID(root, switchAddress, community, mode);
        QMutexLocker locker(&dataLock);
        QTEST(int(fdbAddresses.size()), "addresses");
        QTEST(int(fdbPorts.size()), "ports");
        QTEST(int(fdbStatuses.size()), "statuses");
        QTEST(walkRequests(sim->requests()), "requests");
    }

    // The three columns of one row share the device and the index suffix.
    void walkRecords()
    {
        getTableOID(macColumn, switchAddress, community, 0);
        getTableOID(portColumn, switchAddress, community, 0);
        // Mode 1 is needed so the integers of the status column land in fdbStatuses rather than
        // fdbPorts.
        getTableOID(statusColumn, switchAddress, community, 1);
        QMutexLocker locker(&dataLock);
        // The index suffix is the fixture's MAC 00:11:22:33:44:66 written as decimal bytes: 0, 17,
        // 34, 51, 68, 102.
        const QString suffix = QStringLiteral(".0.17.34.51.68.102");
        const auto address = std::find_if(fdbAddresses.cbegin(), fdbAddresses.cend(),
                                          [&](const FdbAddressEntry* e) { return e->suffix == suffix; });
        const auto port = std::find_if(fdbPorts.cbegin(), fdbPorts.cend(),
                                       [&](const FdbPortEntry* e) { return e->suffix == suffix; });
        const auto status = std::find_if(fdbStatuses.cbegin(), fdbStatuses.cend(),
                                         [&](const FdbStatusEntry* e) { return e->suffix == suffix; });
        QVERIFY(address != fdbAddresses.cend() && port != fdbPorts.cend() && status != fdbStatuses.cend());
        // The address entry holds the MAC as spaced hex pairs with a trailing blank.
        QCOMPARE((*address)->mac, QStringLiteral("00 11 22 33 44 66 "));
        QCOMPARE((*address)->device, switchAddress);
        QCOMPARE((*address)->name.size(), 17);
        QCOMPARE((*port)->port, 2);
        QCOMPARE((*status)->status, 4);
        // A status entry carries no MAC of its own.
        QCOMPARE((*status)->mac, QString());
    }

    // An agent that answers the same OID again ends the walk instead of looping.
    void walkStopsWhenTheAgentDoesNotMoveOn()
    {
        // The fixture script answers every GETNEXT with the same row, suffix .5, so exactly one
        // entry must be kept.
        getTableOID(portColumn, stuckAddress, community, 0);
        QMutexLocker locker(&dataLock);
        QCOMPARE(fdbPorts.size(), 1);
        QCOMPARE((*fdbPorts.cbegin())->suffix, QStringLiteral(".5"));
    }

    void walkTimeout()
    {
        QSignalSpy status(communic, &Communic::sendStatus);
        // Nothing answers on this address. The walk times out and reports exactly one status
        // message.
        getTableOID(portColumn, QStringLiteral("127.0.0.9"), community, 0);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status[0][0].toString(), QStringLiteral("I can not get a table MAC !STAT_TIMEOUT"));
    }

    void indexSuffix_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<OidVector>("name");
        QTest::addColumn<QString>("expected");

        const OidVector row{1, 3, 6, 1, 2, 1, 17, 4, 3, 1, 1, 0, 31, 58, 75, 92, 109};
        QTest::newRow("row") << macColumn << row << ".0.31.58.75.92.109";
        // The first 11 sub-identifiers are exactly the base, so nothing is left over for a suffix.
        QTest::newRow("name no longer than the base") << macColumn << row.mid(0, 11) << "";
        QTest::newRow("base does not parse") << "1.3.x" << row << "";
    }

    void indexSuffix()
    {
        QFETCH(QString, base);
        QFETCH(OidVector, name);
        // Passes a length and a raw pointer, so the name's own size bounds the read.
        QTEST(oidIndexSuffix(base, name.size(), name.constData()), "expected");
    }

    // No agent on 127.0.0.1: the dummy request waits out the library's timeouts, asleep in
    // select rather than polling the sockets (which would burn a core for the whole wait).
    void dummyRequestTakesItsTime()
    {
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuBefore = threadCpuMs();
        // Returns its own measure of the time it took, in milliseconds, compared below with the
        // test's monotonic timer.
        const qint64 took = zaglushka();
        const qint64 cpu = threadCpuMs() - cpuBefore;
        const qint64 elapsed = timer.elapsed();
        // Wall-clock against monotonic milliseconds: allow for the two clocks' rounding and for
        // the wall clock being slewed or stepped by a few milliseconds meanwhile.
        QVERIFY2(took >= 5000 && took <= elapsed + elapsed / 100 + 10,
                 qPrintable(QStringLiteral("%1 ms against %2 ms").arg(took).arg(elapsed)));
        // Spending less than a quarter of the wall time on the CPU shows the wait slept. For
        // example, with 6000 ms elapsed, under 1500 ms of CPU.
        QVERIFY2(cpu < elapsed / 4, qPrintable(QStringLiteral("%1 ms of CPU in %2 ms").arg(cpu).arg(elapsed)));
    }
};

// Runs initTestCase once, then each slot with init before it and once per data row, then
// cleanupTestCase.
QTEST_MAIN(TestSnmpRequests)
#include "test_snmp_requests.moc"
