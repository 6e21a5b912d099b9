// The simulated switch itself, checked with net-snmp's command-line tools.
#include "support/sim_switch.h"

#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The prefix of the standard IF-MIB ifTable entry; a column number and a port number are appended,
// so kIf + "10.1" is ifInOctets of port 1.
const QString kIf = QStringLiteral("1.3.6.1.2.1.2.2.1.");
// The prefix of the IF-MIB ifXTable entry, used the same way: kIfX + "1.1" is ifName of port 1.
const QString kIfX = QStringLiteral("1.3.6.1.2.1.31.1.1.1.");
// Integer objects that accept a SET and keep the value written (see clearingObjects); in OID order
// kClear2 directly follows kClear1, as the bulk GET in requestLog shows.
const QString kClear1 = QStringLiteral("1.3.6.1.4.1.171.10.94.89.89.1.2.0");
const QString kClear2 = QStringLiteral("1.3.6.1.4.1.171.12.1.2.11.1.0");

// The outcome of one net-snmp tool run.
struct Reply
{
    // The tool's exit code: 0 on success, nonzero on a timeout or an error status.
    int code;
    QStringList lines; // standard output, trimmed, numeric OIDs: ".1.3.6... = TYPE: value"
    QString text;      // standard output and error
};

// snmpget/snmpgetnext/snmpwalk/snmpbulkwalk/snmpset with SNMPv2c and no retry; the timeout leaves
// the back-end a few seconds per answer on a busy machine.
Reply snmp(const QString &tool, const QString &address, const QString &community, const QStringList &args)
{
    QProcess process;
    // "-r 0" turns off retries and "-On" prints numeric OIDs, so a refused community shows up as a
    // single 3 s timeout and the lines can be matched on dotted OIDs.
    process.start(tool, QStringList{"-v2c", "-c", community, "-r", "0", "-t", "3", "-On", address} + args);
    // The 10 s cap lies well above the 3 s a single try can take.
    process.waitForFinished(10000);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Standard error is appended to the text so that checks for "Timeout" or "Reason:" find
    // net-snmp's complaints, which go there.
    Reply reply{process.exitCode(), {}, out + QString::fromLocal8Bit(process.readAllStandardError())};
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts))
        reply.lines << line.trimmed();
    return reply;
}

// Returns only the part after ".OID = ", e.g. "Counter32: 1000". Anything other than exactly that
// one line comes back as the whole output in angle brackets, so a failed QCOMPARE shows the tool's
// message.
QString value(const QString &address, const QString &community, const QString &oid)
{
    const Reply reply = snmp("snmpget", address, community, {oid});
    const QString prefix = "." + oid + " = ";
    return reply.lines.size() == 1 && reply.lines[0].startsWith(prefix) ? reply.lines[0].mid(prefix.size())
                                                                         : "<" + reply.text + ">";
}

// Takes the OID field before the first space as numbers, so QVector's lexicographic < gives SNMP
// order. As strings, ".10.1" would sort before ".2.1".
QVector<uint> oidParts(const QString &line)
{
    QVector<uint> parts;
    for (const QString &part : line.section(' ', 0, 0).split('.', Qt::SkipEmptyParts))
        parts << part.toUInt();
    return parts;
}

// The tests read these numbers. Port 1 has three counter forms. Port 2 has admin status 2 and a
// port-wide step of 7 for counters it does not list. Port 3 has an empty name and PVID 20. The
// second MAC is written with dashes.
QJsonObject fixtureA()
{
    return QJsonDocument::fromJson(R"({
      "ports": {
        "1": {"name": "gi1", "descr": "uplink", "speed": 1000000000,
              "counters": {"inOctets": {"base": 1000, "step": 500}, "outOctets": [4294967000, 100],
                           "inBroadcastPkts": {"base": 4294967290, "step": 10}}},
        "2": {"admin": 2, "step": 7},
        "3": {"name": "", "pvid": 20}
      },
      "fdb": [{"mac": "00:11:22:33:44:55", "port": 1},
              {"mac": "00-0A-00-00-00-01", "port": 3, "status": 5}],
      "vlans": [{"vid": 1, "name": "default", "ports": [1, 2, 3]},
                {"vid": 10, "name": "office", "ports": [1, 3]},
                {"vid": 20, "ports": [2], "octets": 4}]
    })").object();
}

// A single port 5, no forwarding entries and no VLANs, with SETs of admin status leaving oper
// status alone.
QJsonObject fixtureB()
{
    return QJsonDocument::fromJson(R"({
      "ports": {"5": {"name": "x5", "counters": {"inOctets": {"base": 10, "step": 1}}}},
      "adminSetsOper": false
    })").object();
}

} // namespace

// QtTest runs these slots in declaration order against the same two switches, so counter values
// and SET results carry over. counters runs first to see untouched counters. requestLog's SET of
// port 2 keeps the admin status of 2 it already had.
class TestSimSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void counters_data();
    void counters();
    void objects_data();
    void objects();
    void walksInOrder();
    void forwardingTable();
    void vlans_data();
    void vlans();
    void communities_data();
    void communities();
    void adminSetsOper();
    void setErrors_data();
    void setErrors();
    void clearingObjects();
    void requestLog();
    void fixtureChangesMidRun();
    void suspendAndResume();
    void startFailsOnTakenAddress();
    void sendTrap();

private:
    // Given to the net-snmp tools as SNMP_PERSISTENT_DIR, so they keep their persistent state in a
    // temporary directory.
    QTemporaryDir m_clientDir;
    std::unique_ptr<SimSwitch> m_a; // 127.0.0.2, brisol / quendle
    std::unique_ptr<SimSwitch> m_b; // 127.0.0.3, public / private
};

void TestSimSwitch::initTestCase()
{
    // Set before any tool is started, because each QProcess inherits the environment.
    qputenv("SNMP_PERSISTENT_DIR", m_clientDir.path().toLocal8Bit());
    // Arguments: listen address, read communities, write communities, fixture.
    m_a.reset(new SimSwitch("127.0.0.2", {"brisol"}, {"quendle"}, fixtureA()));
    m_b.reset(new SimSwitch("127.0.0.3", {"public"}, {"private"}, fixtureB()));
    QVERIFY(m_a->start());
    QVERIFY(m_b->start());
    // Starting alone logs no request.
    QVERIFY(m_a->requests().isEmpty());
}

void TestSimSwitch::counters_data()
{
    QTest::addColumn<QString>("oid");
    QTest::addColumn<QStringList>("answers");
    // Each GET adds the step to the base: 1000, then 1000 + 500 = 1500, then 2000.
    QTest::newRow("base and step") << kIf + "10.1"
                                   << QStringList{"Counter32: 1000", "Counter32: 1500", "Counter32: 2000"};
    // The list is answered in order, and its last value repeats once the list runs out.
    QTest::newRow("list, then last") << kIf + "16.1"
                                     << QStringList{"Counter32: 4294967000", "Counter32: 100", "Counter32: 100"};
    // Counter32 wraps at 2^32 = 4294967296: 4294967290 + 10 = 4294967300, which wraps to 4, and
    // the next step gives 14.
    QTest::newRow("step wraps") << kIfX + "3.1" << QStringList{"Counter32: 4294967290", "Counter32: 4", "Counter32: 14"};
    // Port 2 lists no counters, so its port step of 7 applies from 0.
    QTest::newRow("port step") << kIf + "11.2" << QStringList{"Counter32: 0", "Counter32: 7", "Counter32: 14"};
    // Port 3 gives neither counters nor a step, so the counter stays at 0.
    QTest::newRow("default") << kIf + "20.3" << QStringList{"Counter32: 0", "Counter32: 0", "Counter32: 0"};
}

void TestSimSwitch::counters()
{
    QFETCH(QString, oid);
    QFETCH(QStringList, answers);
    QStringList got;
    // One separate snmpget per expected answer, since each GET advances the counter once.
    for (int i = 0; i < answers.size(); ++i)
        got << value("127.0.0.2", "brisol", oid);
    QCOMPARE(got, answers);
}

void TestSimSwitch::objects_data()
{
    QTest::addColumn<QString>("oid");
    QTest::addColumn<QString>("answer");
    QTest::newRow("ifNumber") << "1.3.6.1.2.1.2.1.0" << "INTEGER: 3";
    QTest::newRow("ifIndex") << kIf + "1.3" << "INTEGER: 3";
    QTest::newRow("ifDescr") << kIf + "2.1" << "STRING: \"uplink\"";
    // Without "descr" the description is "Port " followed by the port number.
    QTest::newRow("ifDescr default") << kIf + "2.2" << "STRING: \"Port 2\"";
    QTest::newRow("ifSpeed") << kIf + "5.1" << "Gauge32: 1000000000";
    QTest::newRow("ifSpeed default") << kIf + "5.2" << "Gauge32: 100000000";
    QTest::newRow("ifAdminStatus") << kIf + "7.2" << "INTEGER: 2";
    // Port 2 gives only "admin": 2, and the oper status takes that value.
    QTest::newRow("ifOperStatus follows admin") << kIf + "8.2" << "INTEGER: 2";
    QTest::newRow("ifName") << kIfX + "1.1" << "STRING: \"gi1\"";
    QTest::newRow("ifName default") << kIfX + "1.2" << "STRING: \"port2\"";
    // An empty string prints as bare quotes, with no "STRING:" prefix.
    QTest::newRow("ifName empty") << kIfX + "1.3" << "\"\"";
    QTest::newRow("dot1qPvid") << "1.3.6.1.2.1.17.7.1.4.5.1.1.3" << "Gauge32: 20";
    QTest::newRow("dot1qPvid default") << "1.3.6.1.2.1.17.7.1.4.5.1.1.1" << "Gauge32: 1";
    // Port 9 does not exist, so net-snmp prints its noSuchInstance text after " = ".
    QTest::newRow("no such port") << kIf + "8.9" << "No Such Instance currently exists at this OID";
}

void TestSimSwitch::objects()
{
    QFETCH(QString, oid);
    QFETCH(QString, answer);
    QCOMPARE(value("127.0.0.2", "brisol", oid), answer);
}

void TestSimSwitch::walksInOrder()
{
    // snmpwalk itself stops with an error on a GETNEXT answer that does not increase.
    const QStringList roots = {"1.3.6.1.2.1.2", "1.3.6.1.2.1.17", "1.3.6.1.2.1.31", "1.3.6.1.4.1.171"};
    QStringList all;
    for (const QString &root : roots) {
        const Reply walk = snmp("snmpwalk", "127.0.0.2", "brisol", {root});
        QVERIFY2(walk.code == 0, qPrintable(walk.text));
        all += walk.lines;
    }
    // The terms add up to 72 lines. The 6 are the forwarding table's three columns for two
    // entries, as forwardingTable lists them.
    QCOMPARE(all.size(), 1 + 13 * 3 + 6 + 3 + 3 + 3 + 5 * 3 + 2);
    // Each OID must be strictly greater than the one before, across all four roots.
    for (int i = 1; i < all.size(); ++i)
        QVERIFY2(oidParts(all[i - 1]) < oidParts(all[i]), qPrintable(all[i]));

    // A bulk walk sees the same, and neither kind of walk moves a counter.
    QStringList bulk;
    for (const QString &root : roots)
        bulk += snmp("snmpbulkwalk", "127.0.0.2", "brisol", {root}).lines;
    // Equal lines include equal counter values, so the first walk advanced no counter.
    QCOMPARE(bulk, all);
}

void TestSimSwitch::forwardingTable()
{
    // Each entry is indexed by its MAC's six bytes in decimal: 00:11:22:33:44:55 becomes
    // 0.17.34.51.68.85. That puts 00-0A-00-00-00-01 (0.10.0.0.0.1) first in every column. The
    // status defaults to 3 when the fixture names none.
    const Reply walk = snmp("snmpwalk", "127.0.0.2", "brisol", {"1.3.6.1.2.1.17.4.3.1"});
    const QStringList expected = {
        ".1.3.6.1.2.1.17.4.3.1.1.0.10.0.0.0.1 = Hex-STRING: 00 0A 00 00 00 01",
        ".1.3.6.1.2.1.17.4.3.1.1.0.17.34.51.68.85 = Hex-STRING: 00 11 22 33 44 55",
        ".1.3.6.1.2.1.17.4.3.1.2.0.10.0.0.0.1 = INTEGER: 3",
        ".1.3.6.1.2.1.17.4.3.1.2.0.17.34.51.68.85 = INTEGER: 1",
        ".1.3.6.1.2.1.17.4.3.1.3.0.10.0.0.0.1 = INTEGER: 5",
        ".1.3.6.1.2.1.17.4.3.1.3.0.17.34.51.68.85 = INTEGER: 3",
    };
    QCOMPARE(walk.lines, expected);
    // Fixture B has no forwarding entries, so the walk returns no rows and snmpwalk reports a "No
    // Such" value.
    const Reply empty = snmp("snmpwalk", "127.0.0.3", "public", {"1.3.6.1.2.1.17.4.3.1"});
    QVERIFY(empty.lines.filter(".1.3.6.1.2.1.17.4.3.1.1.").isEmpty());
    QVERIFY2(empty.text.contains("No Such"), qPrintable(empty.text));
}

void TestSimSwitch::vlans_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("community");
    QTest::addColumn<QString>("oid");
    QTest::addColumn<QString>("answer");
    // Q-BRIDGE current egress ports, indexed by time mark 0 and then the VID. Names are indexed by
    // the VID alone.
    const QString egress = "1.3.6.1.2.1.17.7.1.4.2.1.4.0.";
    const QString name = "1.3.6.1.2.1.17.7.1.4.3.1.1.";
    // Port 1 is the most significant bit of the first octet. Ports 1-3 give binary 1110 0000,
    // which is E0.
    QTest::newRow("ports 1-3") << "127.0.0.2" << "brisol" << egress + "1" << "Hex-STRING: E0";
    // Ports 1 and 3 give binary 1010 0000, which is A0.
    QTest::newRow("ports 1, 3") << "127.0.0.2" << "brisol" << egress + "10" << "Hex-STRING: A0";
    // "octets": 4 pads the bitmap to four bytes; port 2 alone gives 0x40.
    QTest::newRow("four octets") << "127.0.0.2" << "brisol" << egress + "20" << "Hex-STRING: 40 00 00 00";
    QTest::newRow("name") << "127.0.0.2" << "brisol" << name + "10" << "STRING: \"office\"";
    QTest::newRow("empty name") << "127.0.0.2" << "brisol" << name + "20" << "\"\"";
    // Fixture B lists no VLANs, yet VLAN 1 exists, named "default".
    QTest::newRow("default VLAN") << "127.0.0.3" << "public" << name + "1" << "STRING: \"default\"";
    // Port 5 is the fifth bit, binary 0000 1000, which is 08.
    QTest::newRow("default VLAN, port 5") << "127.0.0.3" << "public" << egress + "1" << "Hex-STRING: 08";
    QTest::newRow("no such VLAN") << "127.0.0.3" << "public" << egress + "10"
                                  << "No Such Instance currently exists at this OID";
}

void TestSimSwitch::vlans()
{
    QFETCH(QString, address);
    QFETCH(QString, community);
    QFETCH(QString, oid);
    QFETCH(QString, answer);
    QCOMPARE(value(address, community, oid), answer);
}

void TestSimSwitch::communities_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("community");
    // Whether the switch answers at all; an unknown community gets no reply, so the tool times
    // out.
    QTest::addColumn<bool>("answers");
    QTest::newRow("read") << "127.0.0.2" << "brisol" << true;
    // A write community is also accepted for reading.
    QTest::newRow("write reads too") << "127.0.0.2" << "quendle" << true;
    QTest::newRow("other switch's") << "127.0.0.2" << "public" << false;
    QTest::newRow("second switch") << "127.0.0.3" << "public" << true;
    QTest::newRow("first switch's") << "127.0.0.3" << "brisol" << false;
}

void TestSimSwitch::communities()
{
    QFETCH(QString, address);
    QFETCH(QString, community);
    QFETCH(bool, answers);
    const Reply reply = snmp("snmpget", address, community, {kIf + "1.1"});
    QCOMPARE(reply.code == 0, answers);
    QCOMPARE(reply.text.contains("Timeout"), !answers);
}

void TestSimSwitch::adminSetsOper()
{
    // A SET needs a write community; "i" sends an INTEGER.
    const Reply down = snmp("snmpset", "127.0.0.2", "quendle", {kIf + "7.1", "i", "2"});
    QVERIFY2(down.code == 0, qPrintable(down.text));
    QCOMPARE(value("127.0.0.2", "brisol", kIf + "7.1"), QString("INTEGER: 2"));
    QCOMPARE(value("127.0.0.2", "brisol", kIf + "8.1"), QString("INTEGER: 2"));
    QCOMPARE(snmp("snmpset", "127.0.0.2", "quendle", {kIf + "7.1", "i", "1"}).code, 0);
    QCOMPARE(value("127.0.0.2", "brisol", kIf + "8.1"), QString("INTEGER: 1"));

    // With "adminSetsOper": false only the administrative status moves.
    QCOMPARE(snmp("snmpset", "127.0.0.3", "private", {kIf + "7.5", "i", "2"}).code, 0);
    QCOMPARE(value("127.0.0.3", "public", kIf + "7.5"), QString("INTEGER: 2"));
    QCOMPARE(value("127.0.0.3", "public", kIf + "8.5"), QString("INTEGER: 1"));
}

void TestSimSwitch::setErrors_data()
{
    QTest::addColumn<QString>("community");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    // Read-only objects, and objects of an absent port, are refused with notWritable.
    QTest::newRow("ifSpeed") << "quendle" << QStringList{kIf + "5.3", "i", "5"} << "notWritable";
    QTest::newRow("ifOperStatus") << "quendle" << QStringList{kIf + "8.3", "i", "2"} << "notWritable";
    QTest::newRow("ifName") << "quendle" << QStringList{kIfX + "1.3", "s", "x"} << "notWritable";
    QTest::newRow("absent port") << "quendle" << QStringList{kIf + "7.9", "i", "2"} << "notWritable";
    // Admin status accepts only an INTEGER, and only some values: 7 is refused with wrongValue.
    QTest::newRow("string to admin") << "quendle" << QStringList{kIf + "7.3", "s", "2"} << "wrongType";
    QTest::newRow("gauge to admin") << "quendle" << QStringList{kIf + "7.3", "u", "2"} << "wrongType";
    QTest::newRow("admin 7") << "quendle" << QStringList{kIf + "7.3", "i", "7"} << "wrongValue";
    QTest::newRow("string to clearing") << "quendle" << QStringList{kClear1, "s", "7"} << "wrongType";
    // With a read community the switch answers with noAccess instead of ignoring the request.
    QTest::newRow("read community") << "brisol" << QStringList{kIf + "7.3", "i", "2"} << "noAccess";
}

void TestSimSwitch::setErrors()
{
    QFETCH(QString, community);
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const Reply reply = snmp("snmpset", "127.0.0.2", community, args);
    // Each refused SET leaves port 3's admin and oper status at 1.
    QVERIFY(reply.code != 0);
    QVERIFY2(reply.text.contains("Reason: " + reason), qPrintable(reply.text));
    QCOMPARE(value("127.0.0.2", "brisol", kIf + "7.3"), QString("INTEGER: 1"));
    QCOMPARE(value("127.0.0.2", "brisol", kIf + "8.3"), QString("INTEGER: 1"));
}

void TestSimSwitch::clearingObjects()
{
    QCOMPARE(value("127.0.0.2", "brisol", kClear1), QString("INTEGER: 0"));
    // Forgets earlier requests, so only the two SETs below can match the filter.
    m_a->clearRequests();
    QCOMPARE(snmp("snmpset", "127.0.0.2", "quendle", {kClear1, "i", "7"}).code, 0);
    QCOMPARE(snmp("snmpset", "127.0.0.2", "quendle", {kClear2, "i", "2"}).code, 0);
    // A SET is logged as "set", the OID, "integer" and the value.
    QCOMPARE(m_a->requests().filter("set "),
             QStringList({"set " + kClear1 + " integer 7", "set " + kClear2 + " integer 2"}));
    // The clearing object keeps the value written, here 2.
    QCOMPARE(value("127.0.0.2", "brisol", kClear2), QString("INTEGER: 2"));
}

void TestSimSwitch::requestLog()
{
    m_a->clearRequests();
    m_b->clearRequests();
    QVERIFY(m_a->requests().isEmpty());
    value("127.0.0.2", "brisol", kIf + "8.2");
    snmp("snmpgetnext", "127.0.0.2", "brisol", {kIfX + "1.1"});
    // A SET appears in the log as a get of the same OID followed by the set, as expected shows.
    snmp("snmpset", "127.0.0.2", "quendle", {kIf + "7.2", "i", "2"});
    // A bulk GET with 0 non-repeaters and 2 repetitions is logged as one getnext per object
    // returned: first kClear1, then its successor kClear2.
    snmp("snmpbulkget", "127.0.0.2", "brisol", {"-Cn0", "-Cr2", kClear1});
    const QStringList expected = {
        "get " + kIf + "8.2",
        "getnext " + kIfX + "1.1",
        "get " + kIf + "7.2",
        "set " + kIf + "7.2 integer 2",
        "getnext " + kClear1,
        "getnext " + kClear2,
    };
    QCOMPARE(m_a->requests(), expected);
    // Each switch logs only its own requests.
    QVERIFY(m_b->requests().isEmpty());
    m_a->clearRequests();
    QVERIFY(m_a->requests().isEmpty());
    value("127.0.0.2", "brisol", kIf + "1.1");
    QCOMPARE(m_a->requests(), QStringList{"get " + kIf + "1.1"});
}

void TestSimSwitch::fixtureChangesMidRun()
{
    // A switch of its own, started from a fixture file, so the other tests' state stays apart.
    QTemporaryDir dir;
    QFile file(dir.filePath("switch.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(fixtureB()).toJson());
    file.close();
    // This constructor takes a fixture file path instead of a JSON object.
    SimSwitch sw("127.0.0.4", {"public"}, {"private"}, file.fileName());
    QVERIFY(sw.start());
    const QString inOctets = kIf + "10.5";
    // Base 10, step 1: the first GET gives 10 and the next gives 11.
    QCOMPARE(value("127.0.0.4", "public", inOctets), QString("Counter32: 10"));
    QCOMPARE(value("127.0.0.4", "public", inOctets), QString("Counter32: 11"));
    QCOMPARE(snmp("snmpset", "127.0.0.4", "private", {kIf + "7.5", "i", "2"}).code, 0);

    // Unchanged values go on: the counter keeps counting and the SET stays.
    QJsonObject fixture = fixtureB();
    QJsonObject ports = fixture["ports"].toObject();
    QJsonObject port5 = ports["5"].toObject();
    port5["descr"] = "renamed";
    ports["5"] = port5;
    // An empty port 6 is added, so ifNumber becomes 2.
    ports["6"] = QJsonObject();
    fixture["ports"] = ports;
    QVERIFY(sw.setFixture(fixture));
    QCOMPARE(value("127.0.0.4", "public", "1.3.6.1.2.1.2.1.0"), QString("INTEGER: 2"));
    QCOMPARE(value("127.0.0.4", "public", kIf + "2.5"), QString("STRING: \"renamed\""));
    // The counter's settings did not change, so it continues from 11 to 12.
    QCOMPARE(value("127.0.0.4", "public", inOctets), QString("Counter32: 12"));
    // The fixture's admin status did not change, so the SET's 2 survives.
    QCOMPARE(value("127.0.0.4", "public", kIf + "7.5"), QString("INTEGER: 2"));

    // Changed values win: the counter starts again, the fixture's admin status replaces the SET.
    port5["counters"] = QJsonObject{{"inOctets", QJsonArray{500, 600}}};
    port5["admin"] = 3;
    port5["oper"] = 2;
    ports["5"] = port5;
    fixture["ports"] = ports;
    // With "writable": false every SET is refused, the clearing objects too.
    fixture["writable"] = false;
    QVERIFY(sw.setFixture(fixture));
    QCOMPARE(value("127.0.0.4", "public", inOctets), QString("Counter32: 500"));
    QCOMPARE(value("127.0.0.4", "public", inOctets), QString("Counter32: 600"));
    QCOMPARE(value("127.0.0.4", "public", kIf + "7.5"), QString("INTEGER: 3"));
    QCOMPARE(value("127.0.0.4", "public", kIf + "8.5"), QString("INTEGER: 2"));
    const Reply refused = snmp("snmpset", "127.0.0.4", "private", {kIf + "7.5", "i", "1"});
    QVERIFY2(refused.text.contains("Reason: notWritable"), qPrintable(refused.text));
    QVERIFY(snmp("snmpset", "127.0.0.4", "private", {kClear2, "i", "2"}).text.contains("Reason: notWritable"));

    // A fixture the back-end cannot use leaves the last good one in place.
    fixture["fdb"] = QJsonArray{QJsonObject{{"mac", "00:11:22"}, {"port", 5}}};
    QVERIFY(sw.setFixture(fixture));
    QCOMPARE(value("127.0.0.4", "public", kIf + "7.5"), QString("INTEGER: 3"));
    QVERIFY(!sw.requests().filter("error fixture not loaded: bad MAC address").isEmpty());

    sw.stop();
    QVERIFY(!sw.isRunning());
    // After stop nothing listens, so the GET times out.
    QVERIFY(snmp("snmpget", "127.0.0.4", "public", {kIf + "1.5"}).text.contains("Timeout"));
}

void TestSimSwitch::suspendAndResume()
{
    // No write communities: this switch accepts no SET.
    SimSwitch sw("127.0.0.5", {"public"}, {}, fixtureB());
    QVERIFY(sw.start());
    // While suspended the switch neither answers nor logs.
    QVERIFY(sw.suspend());
    QVERIFY(snmp("snmpget", "127.0.0.5", "public", {kIf + "1.5"}).text.contains("Timeout"));
    QVERIFY(sw.requests().isEmpty());
    QVERIFY(sw.resume());
    // The request that waited in the socket is answered now, too late for its asker.
    QTRY_COMPARE(sw.requests(), QStringList{"get " + kIf + "1.5"});
    QCOMPARE(value("127.0.0.5", "public", kIf + "1.5"), QString("INTEGER: 5"));
    // stop also ends a suspended switch.
    QVERIFY(sw.suspend());
    sw.stop();
    QVERIFY(!sw.isRunning());
}

void TestSimSwitch::startFailsOnTakenAddress()
{
    // The address is already taken by m_a.
    SimSwitch second("127.0.0.2", {"brisol"}, {}, fixtureB());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("did not start"));
    QVERIFY(!second.start());
    QVERIFY(!second.isRunning());
    // The output names the address and port 161 it failed to bind.
    QVERIFY(second.output().contains("127.0.0.2:161"));
    // The failed start leaves the first switch answering.
    QCOMPARE(value("127.0.0.2", "brisol", kIfX + "1.1"), QString("STRING: \"gi1\""));
}

void TestSimSwitch::sendTrap()
{
    const QStringList trap = {"-v2c", "-c", "public", "127.0.0.1:19162", "", "1.3.6.1.6.3.1.1.5.3",
                              kIf + "1.5", "i", "5"};
    // A trap expects no reply, so it counts as sent with no listener.
    QVERIFY(SimSwitch::sendTrap(trap));
    // Nobody answers an inform here.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("snmpinform.*Timeout"));
    // Passing true sends it as an inform, which waits for a reply. With one 0.3 s try it times out
    // quickly and returns false.
    QVERIFY(!SimSwitch::sendTrap(QStringList{"-r", "0", "-t", "0.3"} + trap, true));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSimSwitch)
#include "test_sim_switch.moc"
