// The poll of monitored ports against two simulated switches: the requests it sends,
// the forwarding-table refreshes, the figures, the details and the event-log port lines.
#include "poll/port_poll.h"
#include "platform/host_arp.h"
#include "platform/ping.h"
#include "support/log_lines.h"
#include "support/poll_folder.h"
#include "support/sim_switch.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString swA = QStringLiteral("127.0.0.2");
const QString swB = QStringLiteral("127.0.0.3");
const QString community = QStringLiteral("brisol");
const QString fdbWalk = QStringLiteral("getnext 1.3.6.1.2.1.17.4.3.1.1");

const char* arpListing =
    "Interface: 127.0.0.1 --- 0x1\r\n"
    "  Internet Address      Physical Address      Type\r\n"
    "  192.0.2.10            00-1a-2b-3c-4d-5e     dynamic\r\n"
    "  192.0.2.20            08-00-27-00-00-01     dynamic\r\n"
    "  192.0.2.20            08-00-27-00-00-02     dynamic\r\n";

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Port 1 up with counters that advance by fixed steps per GET, port 2 down, ports 3 and 4
// behind MACs that share one IP address.
QJsonObject switchA(const char* fdb)
{
    QJsonObject fixture = json(R"({
      "ports": {
        "1": {"name": "gi1", "speed": 100000000,
              "counters": {"inOctets": {"base": 0, "step": 1500000000},
                           "outOctets": {"base": 7, "step": 1000000000},
                           "inUcastPkts": {"base": 0, "step": 98}, "outUcastPkts": {"base": 0, "step": 98},
                           "inErrors": {"base": 0, "step": 1}, "inBroadcastPkts": {"base": 0, "step": 3}}},
        "2": {"name": "gi2", "admin": 2},
        "3": {"name": "gi3"},
        "4": {"name": "gi4"}
      },
      "vlans": [{"vid": 10, "name": "office", "ports": [1, 3, 4]}]
    })");
    fixture.insert(QStringLiteral("fdb"), QJsonDocument::fromJson(fdb).array());
    return fixture;
}

const char* fdbA = R"([{"mac": "00:1a:2b:3c:4d:5e", "port": 1},
                       {"mac": "08:00:27:00:00:01", "port": 3},
                       {"mac": "08:00:27:00:00:02", "port": 4}])";

// The rows, with the sockets S0, S1, ... in table order.
void setRows(const QList<QPair<QString, int>>& ports)
{
    pollfolder::setRows(ports);
    QMutexLocker locker(&dataLock);
    for (int i = 0; i < monRows.size(); ++i)
        monRows[i]->socket = QStringLiteral("S%1").arg(i);
}

MonRow* rowAt(int row)
{
    QMutexLocker locker(&dataLock);
    return monRows[row];
}

QStringList gets(const QStringList& requests)
{
    return requests.filter(QRegularExpression(QStringLiteral("^get ")));
}

// The GETs of one poll of a port, in their fixed order.
QStringList portGets(int ifIndex)
{
    QStringList list;
    for (const char* base : {"31.1.1.1.1", "2.2.1.8", "2.2.1.7", "31.1.1.1.2", "31.1.1.1.3", "31.1.1.1.4",
                             "31.1.1.1.5", "2.2.1.5", "2.2.1.10", "2.2.1.11", "2.2.1.14", "2.2.1.16",
                             "2.2.1.17", "2.2.1.20", "2.2.1.12", "2.2.1.18", "17.7.1.4.5.1.1"})
        list << QStringLiteral("get 1.3.6.1.2.1.%1.%2").arg(QLatin1String(base)).arg(ifIndex);
    return list;
}

// The requests of `log` that are GETs of the port's parameters.
QStringList parameterGets(const QStringList& log, int ifIndex)
{
    const QStringList all = portGets(ifIndex);
    QStringList found;
    for (const QString& line : log)
        if (all.contains(line))
            found << line;
    return found;
}

}  // namespace

class TestPortPoll : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<SimSwitch> a, b;
    QStringList pinged;

    void pass(bool done)
    {
        for (int row = 0; row < 5; ++row)
            getMonOID(community, row, done, true);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pollfolder::prepare(folder));
        eventLogOn = true;
        setPinger([this](const QString& address) { pinged << address; });
        setHostArpSource([] { return QByteArray(arpListing); });

        a = std::make_unique<SimSwitch>(swA, QStringList{community}, QStringList{}, switchA(fdbA));
        b = std::make_unique<SimSwitch>(swB, QStringList{community}, QStringList{}, json(R"({
          "ports": {"1": {"name": "x1"}},
          "fdb": [{"mac": "00:1a:2b:3c:4d:5e", "port": 1}]})"));
        QVERIFY2(a->start(), qPrintable(a->output()));
        QVERIFY2(b->start(), qPrintable(b->output()));
    }

    void init()
    {
        QVERIFY(a->setFixture(switchA(fdbA)));
        setRows({{swA, 1}, {swA, 2}, {swB, 1}, {swA, 3}, {swA, 4}});
        QMutexLocker locker(&dataLock);
        freeAll(portMacs);
        freeAll(vlans);
        freeAll(whiteMacs);
        freeAll(blackMacs);
        paramCount = 17;
        oidIdVLAN = QStringLiteral("1.3.6.1.2.1.17.7.1.4.5.1.1");
        oidOctetIn = QStringLiteral("1.3.6.1.2.1.2.2.1.10");
        QFile::remove(loglines::eventLogName());
    }

    void cleanupTestCase()
    {
        // Every refresh sweeps the local broadcast addresses: in the namespace only loopback's.
        QVERIFY(!pinged.isEmpty());
        for (const QString& address : qAsConst(pinged))
            QVERIFY2(address.startsWith(QLatin1String("127.")), qPrintable(address));
        setPinger(nullptr);
        setHostArpSource(nullptr);
    }

    // Rows on A, A, B, A: the forwarding table is read before rows 0, 2 and 3.
    void refreshWhereTheSwitchChanges()
    {
        QSignalSpy rrd(communic, &Communic::sendRRD);
        const QList<QPair<bool, bool>> walked{{true, false}, {false, false}, {false, true}, {true, false}};
        for (int row = 0; row < 4; ++row) {
            a->clearRequests();
            b->clearRequests();
            getMonOID(community, row, false, true);
            QCOMPARE(qMakePair(a->requests().contains(fdbWalk), b->requests().contains(fdbWalk)), walked[row]);
        }
        QCOMPARE(rrd.count(), 4);
        QCOMPARE(rrd.at(2).at(0).toInt(), 2);

        // A single-row poll writes no statistics.
        getMonOID(community, 1, false, false);
        QCOMPARE(rrd.count(), 4);
        getMonOID(community, -1, true, true);
        QCOMPARE(rrd.count(), 4);
    }

    void firstPassLines()
    {
        a->clearRequests();
        pass(false);
        const QStringList lines = loglines::portLines();
        QCOMPARE(lines.size(), 5);
        // No figures in the first pass; the speed of the port that is down was not asked.
        QCOMPARE(lines[0], QStringLiteral("1,127.0.0.2,gi1,,,,,S0,,,,,,,,,,,,,,100000000"));
        QCOMPARE(lines[1], QStringLiteral("0,127.0.0.2,gi2,,,,,S1,,,,,,,,,,,,,,"));
        QCOMPARE(lines[2], QStringLiteral("1,127.0.0.3,x1,,,,,S2,,,,,,,,,,,,,,100000000"));

        // The port that is down: its name, two states and one counter.
        QCOMPARE(parameterGets(a->requests(), 2), portGets(2).mid(0, 4));
        QCOMPARE(parameterGets(a->requests(), 1), portGets(1));
        const MonRow* down = rowAt(1);
        QVERIFY(!down->operUp);
        QVERIFY(!down->adminUp);
        QVERIFY(rowAt(0)->operUp && rowAt(0)->adminUp);
    }

    void secondPassFiguresAndTexts()
    {
        {
            QMutexLocker locker(&dataLock);
            whiteMacs.insert(new MacListEntry{QString(), QStringLiteral("00 1A 2B")});
            blackMacs.insert(new MacListEntry{QString(), QStringLiteral("08 00 27")});
        }
        pass(false);
        // As if the first poll of port 1 had been five minutes ago.
        for (qint64& time : rowAt(0)->curTimes)
            time -= 300000;
        QFile::remove(loglines::eventLogName());
        pass(true);

        const QStringList lines = loglines::portLines();
        QCOMPARE(lines.size(), 5);
        // Octet changes of 1.5e9 and 1e9 over about 300 s at 100 Mbit/s: 66 %.
        QCOMPARE(lines[0], QStringLiteral("1,127.0.0.2,gi1,10 (office),66,0.5,1,S0,00 1A 2B 3C 4D 5E,192.0.2.10,-,"
                                          "0,3,98,1,0,0,98,0,1500000000,1000000000,100000000"));
        QCOMPARE(lines[1], QStringLiteral("0,127.0.0.2,gi2,,,,,S1,,,,,,,,,,,,,,"));
        QCOMPARE(lines[2].section(',', 0, 8), QStringLiteral("1,127.0.0.3,x1,1 (default),0,0,0,S2,00 1A 2B 3C 4D 5E"));
        QCOMPARE(lines[3].section(',', 0, 10),
                 QStringLiteral("1,127.0.0.2,gi3,10 (office),0,0,0,S3,08 00 27 00 00 01,192.0.2.20,-"));

        const MonRow* first = rowAt(0);
        QCOMPARE(first->totalPackets, 200);
        QVERIFY(first->allWhite && !first->anyBlack);
        const MonRow* third = rowAt(3);
        QVERIFY(!third->allWhite);
        QVERIFY(third->anyBlack);
        QCOMPARE(third->blackText, QStringLiteral("\n08 00 27 00 00 01 "));
    }

    void duplicates()
    {
        QSignalSpy impot(communic, &Communic::sendImpot);
        pass(true);
        pass(true);
        // A shared IP found by whichever port is polled after the other has its texts.
        QCOMPARE(impot.count(), 3);
        QCOMPARE(impot.at(0).at(0).toString(),
                 QStringLiteral("On port gi4 devices 127.0.0.2 found duplicate IP addresses (gi3)"));
        QCOMPARE(impot.at(0).at(2).toInt(), 2);
        QCOMPARE(impot.at(0).at(3).toInt(), 4);
        QCOMPARE(impot.at(1).at(0).toString(),
                 QStringLiteral("On port gi3 devices 127.0.0.2 found duplicate IP addresses (gi4)"));
        QVERIFY(rowAt(3)->ipShared && rowAt(4)->ipShared);

        // The MAC of port 3 moves to port 4; the old entry stays learnt for port 3.
        QVERIFY(a->setFixture(switchA(R"([{"mac": "08:00:27:00:00:01", "port": 4},
                                          {"mac": "08:00:27:00:00:02", "port": 4}])")));
        impot.clear();
        pass(true);
        QStringList texts;
        for (const QList<QVariant>& signal : qAsConst(impot))
            texts << signal.at(0).toString();
        QCOMPARE(texts, (QStringList{
                            "On port gi3 devices 127.0.0.2 found duplicate IP addresses (gi4)",
                            "On port gi4 devices 127.0.0.2 found duplicate MAC addresses (gi3)",
                            "On port gi4 devices 127.0.0.2 found duplicate IP addresses (gi3; gi3)",
                        }));
        QVERIFY(rowAt(4)->macShared);
        QCOMPARE(rowAt(4)->macSharedPorts, QStringLiteral("gi3"));
        // The same MAC behind a port of the other switch is no duplicate.
        QVERIFY(!rowAt(0)->macShared && !rowAt(2)->macShared);
    }

    // An answer of another type carries no counter value: the slot stays as it was, and has
    // no sample of this poll.
    void onlyIntegerTypesCount()
    {
        oidOctetIn = QStringLiteral("1.3.6.1.2.1.2.2.1.2");  // ifDescr, an OCTET STRING
        getMonOID(community, 0, false, true);
        rowAt(0)->curCounters[idxOctetIn] = 777;
        getMonOID(community, 0, false, true);
        QCOMPARE(rowAt(0)->curCounters[idxOctetIn], 777LL);
        QVERIFY(!rowAt(0)->answered[idxOctetIn] && !rowAt(0)->paired[idxOctetIn]);
        QVERIFY(rowAt(0)->answered[idxOctetOut] && rowAt(0)->paired[idxOctetOut]);
    }

    void withoutVlanIdRequest()
    {
        paramCount = 16;
        oidIdVLAN = QStringLiteral("none");
        getMonOID(community, 0, false, true);
        a->clearRequests();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        getMonOID(community, 4, false, true);  // same switch as row 3: no refresh
        QCOMPARE(gets(a->requests()), portGets(4).mid(0, 16));
        QVERIFY(rowAt(4)->answered[idxNUcastOut] && rowAt(4)->curTimes[idxNUcastOut] >= before);
        QVERIFY(!rowAt(4)->answered[15]);
    }
};

QTEST_MAIN(TestPortPoll)
#include "test_port_poll.moc"
