// Trap reception: real notifications from snmptrap/snmpinform reach the listener while the
// test waits in requests, and become records, event-log lines and announcements.
#include "app/communic.h"
#include "app/globals.h"
#include "snmp/snmp_library.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"
#include "trap/trap_input.h"
#include "trap/trap_listener.h"
#include "trap/wait_budget.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

const QString trapPort = QStringLiteral("11162");
const QString listener = QStringLiteral("127.0.0.1:") + trapPort;
const QString switchAddress = QStringLiteral("127.0.0.2");
const QString community = QStringLiteral("public");
const QString linkDownOid = QStringLiteral("1.3.6.1.6.3.1.1.5.3");
const QString ifNameGet = QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.");

// A linkDown of port `ifIndex` whose ifIndex binding has snmptrap's type letter `type` and
// `value`; by default the INTEGER `ifIndex` itself.
QStringList linkDown(const QString& source, int ifIndex, const QString& type = QStringLiteral("i"),
                     const QString& value = QString())
{
    const QString n = QString::number(ifIndex);
    return {"-v2c", "-c", community, "--clientaddr=" + source, listener, "", linkDownOid,
            "1.3.6.1.2.1.2.2.1.1." + n, type, value.isEmpty() ? n : value, "1.3.6.1.2.1.2.2.1.7." + n, "i", "2",
            "1.3.6.1.2.1.2.2.1.8." + n, "i", "2"};
}

QStringList plainTrap(const QString& source, const QString& trapOid)
{
    return {"-v2c", "-c", community, "--clientaddr=" + source, listener, "", trapOid};
}

// Port 5 of the switch as a monitored row with socket "B-17", and a MAC on it that the ARP
// table knows; call with dataLock held.
void addMonitoredPort5()
{
    auto* row = new MonRow;
    row->device = switchAddress;
    row->ifIndex = 5;
    row->socket = QStringLiteral("B-17");
    monRows << row;
    portMacs << new PortMac{5, 3, QStringLiteral("00 1A 2B 3C 4D 5E "), switchAddress};
    arpTable << new ArpEntry{QStringLiteral("127.0.0.9"), QStringLiteral("00 1A 2B 3C 4D 5E ")};
}

TrapEntry* queued(int i)
{
    QMutexLocker locker(&dataLock);
    return trapQueue.value(i);
}

bool runTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess tool;
    tool.start(program, args);
    const bool finished = tool.waitForFinished(30000);
    if (exitCode)
        *exitCode = tool.exitCode();
    return finished;
}

TrapFilter* filter(const QString& source, const QString& oidText, const QString& action, const QString& command)
{
    auto* made = new TrapFilter{source, oidText, action, command, {}};
    snmplib::parseOid(oidText, &made->oid);
    return made;
}

}  // namespace

class TestTrapInput : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    std::unique_ptr<SimSwitch> sim;

    bool serve(int count, int timeoutMs = 20000)
    {
        return trapserving::serveUntil(count, switchAddress, community, timeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(trapserving::openListener(work, trapPort));
        sim.reset(new SimSwitch(switchAddress, {community}, {}, QJsonDocument::fromJson(R"({
            "ports": {"5": {"name": "gi5"}, "6": {"name": "gi6"}, "7": {"name": "gi7"}}})").object()));
        QVERIFY(sim->start());
    }

    void cleanupTestCase()
    {
        closeTrap();
        sim.reset();
    }

    void init()
    {
        QMutexLocker locker(&dataLock);
        announcedTraps.clear();
        freeAll(trapQueue);
        freeAll(ifNameCache);
        freeAll(portMacs);
        freeAll(arpTable);
        freeAll(monRows);
        freeAll(trapFilters);
        resolving_name = false;
        monIdle = false;
        oidOutputFormat = 1;
        int row;
        takePollRequest(&row);
        QDir().remove(QStringLiteral("log-") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))
                      + QStringLiteral(".txt"));
        sim->clearRequests();
    }

    // The port's name is asked once and then cached; the socket and the re-poll come from
    // the monitored row of that switch and port.
    void linkDownFromMonitoredSwitch()
    {
        {
            QMutexLocker locker(&dataLock);
            monRows << new MonRow;
            monRows[0]->device = QStringLiteral("127.0.0.3");
            monRows[0]->ifIndex = 5;
            monRows[0]->socket = QStringLiteral("wrong");
            addMonitoredPort5();
            portMacs << new PortMac{6, 3, QStringLiteral("00 1A 2B 3C 4D 99 "), switchAddress};
        }
        monIdle = true;
        QVERIFY(SimSwitch::sendTrap(linkDown(switchAddress, 5)));
        QVERIFY(serve(1));

        const TrapEntry* entry = queued(0);
        QCOMPARE(entry->ifIndex, 5);
        QCOMPARE(entry->sender, switchAddress);
        const QString expected[oidFormCount] = {"iso.3.6.1.6.3.1.1.5.3", "iso.3.6.1.6.3.1.1.5.3",
                                                ".iso.3.6.1.6.3.1.1.5.3", ".1.3.6.1.6.3.1.1.5.3"};
        for (int form = 0; form < oidFormCount; ++form)
            QCOMPARE(entry->trapOidText[form], expected[form]);
        QCOMPARE(entry->bindings.size(), 5);
        QVERIFY(entry->bindings[1].isTrapOid());
        QVERIFY(!entry->bindings[2].isTrapOid());
        QCOMPARE(entry->bindings[2].name[3], QStringLiteral(".1.3.6.1.2.1.2.2.1.1.5"));
        QCOMPARE(entry->bindings[2].value[0], QStringLiteral("INTEGER: 5"));
        QCOMPARE(trapserving::eventLines(),
                 QStringList{"127.0.0.2,iso.3.6.1.6.3.1.1.5.3,"
                             + entry->receiveTime.toString(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz"))
                             + ",gi5,B-17,00 1A 2B 3C 4D 5E,127.0.0.9,-"});
        int row = -1;
        QVERIFY(takePollRequest(&row));
        QCOMPARE(row, 1);
        {
            QMutexLocker locker(&dataLock);
            QCOMPARE(announcedTraps.size(), 1);
        }

        // The second trap of that port: the name from the cache, no re-poll while busy.
        monIdle = false;
        oidOutputFormat = 4;
        QVERIFY(SimSwitch::sendTrap(linkDown(switchAddress, 5)));
        QVERIFY(serve(2));
        QCOMPARE(queued(1)->ifName, QStringLiteral("gi5"));
        QCOMPARE(sim->requests(), QStringList{ifNameGet + "5"});
        QVERIFY(!takePollRequest(&row));
        QVERIFY(trapserving::eventLines().value(1).startsWith(QStringLiteral("127.0.0.2,.1.3.6.1.6.3.1.1.5.3,")));
    }

    void unansweredNameGet()
    {
        QSignalSpy status(communic, &Communic::sendStatus);
        QVERIFY(SimSwitch::sendTrap(linkDown(QStringLiteral("127.0.0.3"), 4)));
        QVERIFY(serve(1, 30000));
        const TrapEntry* entry = queued(0);
        QCOMPARE(entry->ifIndex, 4);
        QCOMPARE(entry->ifName, QString());
        QCOMPARE(status.size(), 1);
        QCOMPARE(status[0][0].toString(), QStringLiteral("I can not get the name of the port !STAT_TIMEOUT"));
        QCOMPARE(status[0][1].toInt(), 0);
        QMutexLocker locker(&dataLock);
        QVERIFY(ifNameCache.isEmpty());
    }

    // A value of type OBJECT IDENTIFIER is kept in the four display forms, like the names.
    void oidValuesInEveryForm()
    {
        QVERIFY(SimSwitch::sendTrap(plainTrap(switchAddress, linkDownOid)
                                    + QStringList{"1.3.6.1.2.1.1.2.0", "o", "1.3.6.1.4.1.99999.7"}));
        QVERIFY(serve(1));
        const TrapEntry* entry = queued(0);
        QCOMPARE(entry->bindings.size(), 3);
        const QString expected[oidFormCount] = {"OID: iso.3.6.1.4.1.99999.7", "OID: iso.3.6.1.4.1.99999.7",
                                                "OID: .iso.3.6.1.4.1.99999.7", "OID: .1.3.6.1.4.1.99999.7"};
        for (int form = 0; form < oidFormCount; ++form)
            QCOMPARE(entry->bindings[2].value[form], expected[form]);
        QCOMPARE(entry->bindings[0].value[3], entry->bindings[0].value[0]);
    }

    // A burst is announced with one emission; once the GUI has taken the records, the next
    // trap is announced again. Every record is announced once, in queue order.
    void burstAnnouncedOnce()
    {
        QSignalSpy announced(communic, &Communic::sendText);
        for (int i = 0; i < 3; ++i)
            QVERIFY(SimSwitch::sendTrap(plainTrap(switchAddress, linkDownOid)));
        QVERIFY(serve(3));
        QCOMPARE(announced.count(), 1);
        {
            QMutexLocker locker(&dataLock);
            QCOMPARE(announcedTraps, trapQueue);
            announcedTraps.clear();
        }
        QVERIFY(SimSwitch::sendTrap(plainTrap(switchAddress, linkDownOid)));
        QVERIFY(serve(4));
        QCOMPARE(announced.count(), 2);
        QMutexLocker locker(&dataLock);
        QCOMPARE(announcedTraps, QList<TrapEntry*>{trapQueue.last()});
    }

    // An inform gets no response, so its sender retransmits it: every copy is a record.
    void informCopiesAreRecords()
    {
        QProcess inform;
        inform.start(QStringLiteral("snmpinform"),
                     {"-v2c", "-c", community, "-r", "2", "-t", "1", "--clientaddr=127.0.0.4", listener, "",
                      "1.3.6.1.6.3.1.1.5.4"});
        QVERIFY(inform.waitForStarted());
        // The serving requests may have run the events that tell QProcess of its end, or not:
        // either way the process has finished.
        const auto finished = [&inform] {
            return inform.state() == QProcess::NotRunning || inform.waitForFinished(0);
        };
        QDeadlineTimer deadline(20000);
        while (!finished() && !deadline.hasExpired())
            getValueOID(trapserving::upTimeOid(), switchAddress, community, false);
        QVERIFY(finished());
        QCOMPARE(inform.exitCode(), 1);  // timed out: never answered
        QVERIFY(serve(3));
        QCOMPARE(trapserving::eventLines().size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(queued(i)->sender, QStringLiteral("127.0.0.4"));
    }

    // SNMPv1, SNMPv3 and a request sent to the trap port leave no trace; the v2c trap sent
    // after them shows that they were read.
    void otherMessagesIgnored()
    {
        QVERIFY(SimSwitch::sendTrap({"-v1", "-c", community, listener, "1.3.6.1.4.1.8072", "127.0.0.5", "2", "0",
                                     ""}));
        QVERIFY(SimSwitch::sendTrap({"-v3", "-l", "noAuthNoPriv", "-u", "kestrix", "-e", "0x8000000001020304",
                                     listener, "", linkDownOid}));
        QVERIFY(runTool(QStringLiteral("snmpget"),
                        {"-v2c", "-c", community, "-r", "0", "-t", "0.3", listener, trapserving::upTimeOid()}));
        QVERIFY(SimSwitch::sendTrap(plainTrap(QStringLiteral("127.0.0.6"), "1.3.6.1.6.3.1.1.5.1")));
        QVERIFY(serve(1));
        QCOMPARE(queued(0)->sender, QStringLiteral("127.0.0.6"));
        QCOMPARE(queued(0)->trapOidText[3], QStringLiteral(".1.3.6.1.6.3.1.1.5.1"));
        QCOMPARE(trapserving::eventLines().size(), 1);
    }

    // Every matching "execute" filter runs; "discard" hides the row later but does not stop
    // the record from being queued, announced and logged.
    void executeFilters()
    {
        const QString oid = QStringLiteral("1.3.6.1.6.3.1.1.5.2");
        auto touch = [&](const QString& name) { return "/usr/bin/touch " + work.filePath(name); };
        {
            QMutexLocker locker(&dataLock);
            trapFilters << filter("any", oid, "execute", touch("one")) << filter("any", oid, "execute", touch("two"))
                        << filter("127.0.0.99", oid, "execute", touch("other-source"))
                        << filter("any", "1.3.6.1.6.3.1.1.5.1", "execute", touch("other-oid"))
                        << filter("127.0.0.7", oid, "discard", touch("discard"));
        }
        QVERIFY(SimSwitch::sendTrap(plainTrap(QStringLiteral("127.0.0.7"), oid)));
        QVERIFY(serve(1));
        QTRY_VERIFY(QFile::exists(work.filePath("one")) && QFile::exists(work.filePath("two")));
        QTest::qWait(500);
        for (const char* name : {"other-source", "other-oid", "discard"})
            QVERIFY2(!QFile::exists(work.filePath(name)), name);
        QCOMPARE(trapserving::eventLines().size(), 1);
        QMutexLocker locker(&dataLock);
        QCOMPARE(announcedTraps.size(), 1);
    }

    // Inside the test's namespace the resolver knows 127.0.0.1 as "localhost".
    void resolvedNames()
    {
        {
            QMutexLocker locker(&dataLock);
            resolving_name = true;
            portMacs << new PortMac{6, 3, QStringLiteral("00 00 00 00 00 01 "), switchAddress}
                     << new PortMac{6, 3, QStringLiteral("00 00 00 00 00 02 "), switchAddress}
                     << new PortMac{6, 3, QString(), switchAddress};
            arpTable << new ArpEntry{QStringLiteral("127.0.0.1"), QStringLiteral("00 00 00 00 00 01 ")};
        }
        QVERIFY(SimSwitch::sendTrap(linkDown(switchAddress, 6)));
        QVERIFY(serve(1));
        const TrapEntry* entry = queued(0);
        const QStringList macs = entry->macText.split('\n', Qt::SkipEmptyParts);
        const QStringList ips = entry->ipText.split('\n', Qt::SkipEmptyParts);
        const QStringList names = entry->dnsText.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(macs.size(), 2);
        QCOMPARE(ips.size(), 2);
        QCOMPARE(names.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const bool known = macs[i] == QStringLiteral("00 00 00 00 00 01 ");
            QCOMPARE(ips[i], known ? QStringLiteral("127.0.0.1") : QStringLiteral("-"));
            QCOMPARE(names[i], known ? QStringLiteral("localhost") : QStringLiteral("-"));
        }
    }

    // Every trap of a burst waits in a GET for a name that never comes (no such port), and
    // each such GET could serve the next trap: the nesting must stay within a small stack.
    void burstOfUnnamedPorts()
    {
        constexpr int count = 300;
        for (int i = 0; i < count; ++i)
            QVERIFY(SimSwitch::sendTrap(linkDown(switchAddress, 99)));
        std::unique_ptr<QThread> server(QThread::create([this] {
            snmplib::readTrapsInThisThread();
            serve(count, 60000);
        }));
        server->setStackSize(256 * 1024);
        server->start();
        QVERIFY(server->wait(90000));
        snmplib::readTrapsInThisThread();
        QCOMPARE(trapserving::queuedTraps(), count);
        QCOMPARE(trapserving::eventLines().size(), count);
    }

    // The budget of strangers' name GETs: charged with what the waits took, refilled with
    // time up to its size; waits charged after they began may leave a debt, paid off first.
    void waitBudget()
    {
        WaitBudget budget(1000, 200);
        QVERIFY(budget.left(0));
        budget.charge(0, 600);
        QVERIFY(budget.left(0));
        budget.charge(0, 900);
        QVERIFY(!budget.left(0));
        QVERIFY(!budget.left(2500));  // the debt of 500 paid, nothing left yet
        QVERIFY(budget.left(2600));   // 20 left
        budget.charge(2600, -50);     // a clock that went back charges nothing
        budget.charge(2600, 20);
        QVERIFY(!budget.left(2600));
        QVERIFY(!budget.left(2000));  // nor refills
        QVERIFY(budget.left(100000));
        budget.charge(100000, 999);   // refilled to its size only
        QVERIFY(budget.left(100000));
        budget.charge(100000, 1);
        QVERIFY(!budget.left(100000));
    }

    // Notifications handed over directly: what a malformed one keeps.
    void malformedNotifications_data()
    {
        QTest::addColumn<int>("trapOidType");  // 0: no snmpTrapOID.0 binding
        QTest::addColumn<int>("ifIndexType");  // 0: no ifIndex binding
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("ifIndex");

        const QString udp = QStringLiteral("UDP: [127.0.0.8]:1024->[127.0.0.1]:11162");
        QTest::newRow("no trap OID") << 0 << 0 << udp << QString() << 0;
        QTest::newRow("trap OID not an OID") << int(snmplib::TypeInteger) << 0 << udp << "127.0.0.8" << 0;
        QTest::newRow("ifIndex not an integer") << int(snmplib::TypeObjectId) << int(snmplib::TypeOctetString)
                                                << udp << "127.0.0.8" << 0;
        QTest::newRow("address without brackets") << int(snmplib::TypeObjectId) << 0 << "UDP: 127.0.0.8" << QString()
                                                  << 0;
    }

    void malformedNotifications()
    {
        QFETCH(int, trapOidType);
        QFETCH(int, ifIndexType);
        QFETCH(QString, transport);
        QFETCH(QString, sender);
        QFETCH(int, ifIndex);

        snmplib::Notification notification;
        notification.operation = 1;
        notification.pduType = snmplib::PduTrapV2;
        notification.transportText = transport;
        notification.community = community.toUtf8();
        if (trapOidType) {
            snmplib::Variable var;
            var.name = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
            var.type = trapOidType;
            var.integer = 3;
            if (trapOidType == snmplib::TypeObjectId)
                var.oidValue = {1, 3, 6, 1, 6, 3, 1, 1, 5, 1};
            notification.vars << var;
        }
        if (ifIndexType) {
            snmplib::Variable var;
            var.name = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 5};
            var.type = ifIndexType;
            var.octets = "5";
            notification.vars << var;
        }
        notification.printed.resize(notification.vars.size());
        snmp_input(notification);

        const TrapEntry* entry = queued(0);
        QVERIFY(entry);
        QCOMPARE(entry->sender, sender);
        QCOMPARE(entry->ifIndex, ifIndex);
        const bool hasOid = trapOidType == snmplib::TypeObjectId;
        QCOMPARE(entry->trapOidLen, hasOid ? 10 : 0);
        for (const QString& text : entry->trapOidText)
            QCOMPARE(text.isEmpty(), !hasOid);
        QCOMPARE(sim->requests(), QStringList());
        QCOMPARE(trapserving::eventLines().size(), 1);
        if (!hasOid)
            QVERIFY(trapserving::eventLines()[0].startsWith(sender + ",,"));
    }

    // A linkDown of monitored port 5 whose ifIndex binding has the given type and value:
    // an index of INTEGER or Unsigned32 names its port; a value no interface index can have,
    // or a counter or time value, leaves the trap without one.
    void ifIndexOfAnyIntegerType_data()
    {
        QTest::addColumn<QString>("type");  // snmptrap's type letter
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("ifIndex");   // 0: no port
        QTest::newRow("INTEGER") << "i" << "5" << 5;
        QTest::newRow("Unsigned32") << "u" << "5" << 5;
        QTest::newRow("Unsigned32, the largest index") << "u" << "2147483647" << 2147483647;
        QTest::newRow("INTEGER 0") << "i" << "0" << 0;
        QTest::newRow("INTEGER negative") << "i" << "-5" << 0;
        QTest::newRow("INTEGER lowest") << "i" << "-2147483648" << 0;
        QTest::newRow("Unsigned32 0") << "u" << "0" << 0;
        QTest::newRow("Unsigned32 above the largest index") << "u" << "2147483648" << 0;
        QTest::newRow("Unsigned32 largest") << "u" << "4294967295" << 0;
        QTest::newRow("Counter32") << "c" << "5" << 0;
        QTest::newRow("TimeTicks") << "t" << "5" << 0;
    }

    void ifIndexOfAnyIntegerType()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(int, ifIndex);
        {
            QMutexLocker locker(&dataLock);
            addMonitoredPort5();
        }
        monIdle = true;
        QVERIFY(SimSwitch::sendTrap(linkDown(switchAddress, 5, type, value)));
        QVERIFY(serve(1));

        const TrapEntry* entry = queued(0);
        QCOMPARE(entry->ifIndex, ifIndex);
        const bool monitoredPort = ifIndex == 5;
        QCOMPARE(entry->ifName, monitoredPort ? QStringLiteral("gi5") : QString());
        QCOMPARE(entry->socket, monitoredPort ? QStringLiteral("B-17") : QString());
        QCOMPARE(entry->macText, monitoredPort ? QStringLiteral("00 1A 2B 3C 4D 5E \n") : QString());
        QCOMPARE(entry->ipText, monitoredPort ? QStringLiteral("127.0.0.9\n") : QString());
        QCOMPARE(entry->dnsText, monitoredPort ? QStringLiteral("-\n") : QString());
        int row = -1;
        QCOMPARE(takePollRequest(&row), monitoredPort);
        QCOMPARE(sim->requests(), ifIndex ? QStringList{ifNameGet + QString::number(ifIndex)} : QStringList());
        const QString portFields = monitoredPort ? QStringLiteral(",gi5,B-17,00 1A 2B 3C 4D 5E,127.0.0.9,-")
                                                 : QStringLiteral(",,,,,");
        QCOMPARE(trapserving::eventLines().value(0).right(portFields.size()), portFields);
    }
};

QTEST_MAIN(TestTrapInput)
#include "test_trap_input.moc"
