// Switches that stop answering: a poll ends at its first unanswered request, the switch's
// other rows in that pass ask nothing and show a port that is not up, the next pass and a
// single-row request ask again, and the first figures after the silence span all of it. A
// switch that leaves only one object or walk unanswered is not silent: the poll goes on
// without it, and it is asked again only now and then; one lost request is not yet such a
// fault. What the polling remembers of a switch goes with its last monitored row.
#include "poll/switch_memory.h"
#include "poll/port_poll.h"
#include "poll/table_cuts.h"
#include "poll/thread_mon.h"
#include "poll/unanswered_objects.h"
#include "support/log_lines.h"
#include "support/poll_folder.h"
#include "support/sim_switch.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

namespace {

const QString swA = QStringLiteral("127.0.0.2");  // suspended and resumed
const QString swB = QStringLiteral("127.0.0.3");  // always answers
const QString swC = QStringLiteral("127.0.0.4");  // behind a relay that drops some requests
const QString absent = QStringLiteral("127.0.0.9");
const QString community = QStringLiteral("brisol");
const QString fdbWalk = QStringLiteral("getnext 1.3.6.1.2.1.17.4.3.1.1");
const QString nameGet = QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.");

// Port 2 takes in 6,250,000 octets a second at 100 Mbit/s: a load of 50 %.
QJsonObject switchA()
{
    return QJsonDocument::fromJson(R"({
      "ports": {"1": {"name": "a1"},
                "2": {"name": "a2", "counters": {"inOctets": {"rate": 6250000}}},
                "3": {"name": "a3", "admin": 2}},
      "fdb": [{"mac": "00:1a:2b:3c:4d:5e", "port": 1}]})").object();
}

// Two ports of 50 % load whose port VLAN id, NUcast-in and multicast-in counters are set,
// and VLANs 1 and 10; `extra` adds the relay's keys.
QJsonObject switchC(const QJsonObject& extra = QJsonObject())
{
    QJsonObject fixture = QJsonDocument::fromJson(R"({
      "ports": {"1": {"name": "c1", "pvid": 7,
                      "counters": {"inOctets": {"rate": 6250000}, "inNUcastPkts": 5, "inMulticastPkts": 9}},
                "2": {"name": "c2", "pvid": 7,
                      "counters": {"inOctets": {"rate": 6250000}, "inNUcastPkts": 5, "inMulticastPkts": 9}}},
      "vlans": [{"vid": 1, "name": "default", "ports": [1, 2]}, {"vid": 10, "name": "office", "ports": [1]}],
      "fdb": [{"mac": "00:1a:2b:3c:4d:5f", "port": 2}]})").object();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        fixture.insert(it.key(), it.value());
    return fixture;
}

// The rows, with no MACs learnt yet.
void setRows(const QList<QPair<QString, int>>& ports)
{
    pollfolder::setRows(ports);
    QMutexLocker locker(&dataLock);
    freeAll(portMacs);
}

MonRow rowAt(int row)
{
    QMutexLocker locker(&dataLock);
    return *monRows[row];
}

// The up state and the figures of a row.
QString state(const MonRow& row)
{
    return QStringLiteral("%1 admin %2, %3 %4 %5 %6")
        .arg(row.operUp ? "up" : "not up", row.adminUp ? "up" : "down")
        .arg(row.pu)
        .arg(row.pe)
        .arg(row.bc)
        .arg(row.totalPackets);
}

using Slots = std::array<qint64, 2 * std::extent_v<decltype(MonRow::prevCounters)>>;
Slots slotsOf(const MonRow& row)
{
    Slots s{};
    std::copy(std::begin(row.prevCounters), std::end(row.prevCounters), s.begin());
    std::copy(std::begin(row.curCounters), std::end(row.curCounters), s.begin() + s.size() / 2);
    return s;
}

// The distinct requests of a resumed switch, once the ones that waited in its socket are in.
QStringList lateRequests(SimSwitch& sw)
{
    QDeadlineTimer deadline(5000);
    while (sw.requests().isEmpty() && !deadline.hasExpired())
        QTest::qWait(50);
    QTest::qWait(300);
    QStringList lines = sw.requests();
    lines.removeDuplicates();
    return lines;
}

// The distinct instances of the requests the relay dropped, in order: one per request, whatever
// its tries.
QStringList droppedGets(const SimSwitch& sw)
{
    QStringList gets = sw.requests().filter(QStringLiteral("dropped GET "));
    gets.removeDuplicates();
    return gets;
}

}  // namespace

class TestSilentSwitch : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<SimSwitch> a, b, c;
    QStringList statuses;
    MyThreadMon thread;

    int statusCount(const QString& text) const { return statuses.filter(text).size(); }

    // One pass over the rows with an empty event log and request log of switch C.
    void freshPass()
    {
        c->clearRequests();
        QFile::remove(loglines::eventLogName());
        pass();
    }


    void poll(int row, bool inPass = true) { getMonOID(community, row, true, inPass); }

    void pass()
    {
        beginPollPass();
        for (int row = 0; row < monRows.size(); ++row)
            poll(row);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pollfolder::prepare(folder));
        eventLogOn = true;
        debugLogOn = true;
        connect(communic, &Communic::sendStatus, this, [this](const QString& text) { statuses << text; });

        a = std::make_unique<SimSwitch>(swA, QStringList{community}, QStringList{}, switchA());
        b = std::make_unique<SimSwitch>(swB, QStringList{community}, QStringList{},
                                        QJsonDocument::fromJson(R"({"ports": {"1": {"name": "b1"}}})").object());
        QVERIFY2(a->start(), qPrintable(a->output()));
        QVERIFY2(b->start(), qPrintable(b->output()));
        c = std::make_unique<SimSwitch>(swC, QStringList{community}, QStringList{}, switchC());
        c->putRelayInFront();
        QVERIFY2(c->start(), qPrintable(c->output()));
    }

    void init()
    {
        QVERIFY(a->resume());
        setRows({{swA, 1}, {swA, 2}, {swA, 3}, {swB, 1}});
        // Two passes: names, states and a first pair of samples.
        for (int round = 0; round < 2; ++round)
            pass();
        QCOMPARE(state(rowAt(0)), QStringLiteral("up admin up, 0 0 0 0"));
        QCOMPARE(state(rowAt(2)), QStringLiteral("not up admin down, 0 0 0 0"));
        QFile::remove(loglines::eventLogName());
        statuses.clear();
        a->clearRequests();
    }

    void cleanup()
    {
        QVERIFY2(pollfolder::stopMonitorThread(thread), "the thread did not stop");
        QVERIFY(a->resume());
    }

    // The switch stops answering before the pass (the refresh's first walk goes unanswered) or
    // after its first row (the next row's first GET does). Either way that is its only request
    // of the pass; its other rows take the outcome at once.
    void firstUnansweredRequestEndsThePass_data()
    {
        QTest::addColumn<int>("answeredRows");
        QTest::addColumn<QString>("unanswered");
        QTest::addColumn<QStringList>("timeoutTexts");
        QTest::addColumn<int>("parameterTexts");  // one before each GET of the switch

        const QString rowText = QStringLiteral("I can not get port statistics a%1 !STAT_TIMEOUT getMonOID");
        QTest::newRow("forwarding-table walk")
            << 0 << fdbWalk
            << QStringList{"I can not get a table MAC !STAT_TIMEOUT", rowText.arg(1), rowText.arg(2), rowText.arg(3)}
            << 0;
        QTest::newRow("port GET") << 1 << nameGet + "2" << QStringList{rowText.arg(2), rowText.arg(3)} << 17 + 1;
    }

    void firstUnansweredRequestEndsThePass()
    {
        QFETCH(int, answeredRows);
        QFETCH(QString, unanswered);
        beginPollPass();
        for (int row = 0; row < answeredRows; ++row)
            poll(row);
        a->clearRequests();
        QVERIFY(a->suspend());
        for (int row = answeredRows; row < 4; ++row)
            poll(row);

        QTEST(statuses.filter(QStringLiteral("!STAT_TIMEOUT")), "timeoutTexts");
        QTEST(statusCount(QStringLiteral("Device monitoring: 127.0.0.2, port:")), "parameterTexts");
        // Grey rows, black where the port was switched off; the other switch is polled as ever.
        QCOMPARE(state(rowAt(1)), QStringLiteral("not up admin up, 0 0 0 0"));
        QCOMPARE(state(rowAt(2)), QStringLiteral("not up admin down, 0 0 0 0"));
        QCOMPARE(state(rowAt(3)), QStringLiteral("up admin up, 0 0 0 0"));
        const QStringList lines = loglines::portLines();
        QCOMPARE(lines.size(), 4);
        // No figures, nor a speed, of a poll that went unanswered.
        QCOMPARE(lines[1], QStringLiteral("0,127.0.0.2,a2,1 (default),,,,,,,,,,,,,,,,,,"));
        QVERIFY(lines.last().startsWith(QLatin1String("1,127.0.0.3,b1,")));

        QVERIFY(a->resume());
        QCOMPARE(lateRequests(*a), QStringList{unanswered});

        // A single-row request asks at once, and the switch's later rows in the pass then too.
        a->clearRequests();
        poll(1, false);
        QCOMPARE(state(rowAt(1)).left(6), QStringLiteral("up adm"));
        poll(2);
        QVERIFY(a->requests().contains(nameGet + "3"));

        // The next pass asks every row.
        a->clearRequests();
        pass();
        for (int port = 1; port <= 3; ++port)
            QVERIFY(a->requests().contains(nameGet + QString::number(port)));
        QCOMPARE(state(rowAt(0)), QStringLiteral("up admin up, 0 0 0 0"));
    }

    // An address where no agent listens: loopback reports nothing, so the request times out
    // like one to a stopped agent. A single-row request's timeout marks the switch too.
    void addressWithoutAgent()
    {
        setRows({{absent, 1}, {absent, 2}, {swB, 1}});
        beginPollPass();
        {
            QMutexLocker locker(&dataLock);
            portMacs.insert(new PortMac{1, 3, QStringLiteral("00 1A 2B 3C 4D 5E "), swB});
        }
        poll(1, false);  // no refresh: the name GET goes unanswered
        QCOMPARE(statuses.filter(QStringLiteral("!STAT_TIMEOUT")),
                 QStringList{"I can not get port statistics 2 !STAT_TIMEOUT getMonOID"});
        statuses.clear();
        poll(0);
        poll(2);
        QCOMPARE(statusCount(QStringLiteral("Device monitoring: 127.0.0.9, port:")), 0);
        QCOMPARE(statuses.filter(QStringLiteral("!STAT_TIMEOUT")),
                 QStringList{"I can not get port statistics 1 !STAT_TIMEOUT getMonOID"});
        QCOMPARE(state(rowAt(0)), QStringLiteral("not up admin up, 0 0 0 0"));
        QVERIFY(rowAt(2).operUp);
    }

    // A poll that went unanswered leaves the samples as the last answered poll left them:
    // the next answer's load spans the whole silence, and shows no spike.
    void loadAfterSilence()
    {
        QTest::qWait(1000);
        beginPollPass();
        poll(0);
        poll(1);
        const int load = rowAt(1).pu;
        QVERIFY2(load >= 45 && load <= 55, qPrintable(QString::number(load)));
        const Slots answered = slotsOf(rowAt(1));

        QTest::qWait(3000);
        beginPollPass();
        poll(0);
        QVERIFY(a->suspend());
        poll(1);
        QVERIFY(slotsOf(rowAt(1)) == answered);
        QCOMPARE(rowAt(1).pu, 0);

        QVERIFY(a->resume());
        pass();
        const MonRow after = rowAt(1);
        const qint64 interval = after.curTimes[idxOctetIn] - after.prevTimes[idxOctetIn];
        QVERIFY2(interval > 8500, qPrintable(QString::number(interval)));
        QVERIFY2(after.pu >= 45 && after.pu <= 55, qPrintable(QString::number(after.pu)));
    }

    // An agent that never answers a GET for one object: its first row's request times out, one
    // short request finds the switch answering, and the poll goes on. The second row asks it
    // once more; unanswered again, it is not asked in the next pass, then again in the pass
    // after, twice as many passes later, and in every pass once it is answered. Every row
    // shows up, with its name and load, in every pass; the object's slots stay as for no answer.
    void oneUnansweredObject_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("value");  // once answered

        QTest::newRow("port VLAN id") << "1.3.6.1.2.1.17.7.1.4.5.1.1" << 15 << 7;
        QTest::newRow("NUcast in") << "1.3.6.1.2.1.2.2.1.12" << 13 << 5;
        QTest::newRow("ifXTable multicast in") << "1.3.6.1.2.1.31.1.1.1.2" << 2 << 9;
    }

    void oneUnansweredObject()
    {
        QFETCH(QString, object);
        QFETCH(int, slot);
        QVERIFY(c->setFixture(switchC(QJsonObject{{"drop", QJsonArray{object}}})));
        setRows({{swC, 1}, {swC, 2}});
        QStringList asked;
        for (int n = 1; n <= 7; ++n) {
            if (n == 5)
                QVERIFY(c->setFixture(switchC()));
            freshPass();
            const QStringList requests = c->requests();
            QStringList ports;
            for (int port = 1; port <= 2; ++port) {
                const QString instance = object + QLatin1Char('.') + QString::number(port);
                if (requests.contains("get " + instance) || requests.contains("dropped GET " + instance))
                    ports << QString::number(port);
                QVERIFY(requests.contains("get 1.3.6.1.2.1.2.2.1.10." + QString::number(port)));
            }
            if (!ports.isEmpty())
                asked << QStringLiteral("%1:%2").arg(n).arg(ports.join(','));
            const QStringList lines = loglines::portLines();
            QCOMPARE(lines.size(), 2);
            for (int row = 0; row < 2; ++row) {
                const MonRow r = rowAt(row);
                const QString where = QStringLiteral("pass %1 row %2: ").arg(n).arg(row);
                QVERIFY2(r.operUp && r.ifName == QStringLiteral("c%1").arg(row + 1), qPrintable(where + state(r)));
                QVERIFY2(lines[row].startsWith(QStringLiteral("1,127.0.0.4,c%1,").arg(row + 1)), qPrintable(where + lines[row]));
                // Each octet counter is timed as its answer came, so a timeout before it does not
                // spoil the load; only the first pass has no pair to derive one from.
                QVERIFY2(n == 1 || r.pu > 0, qPrintable(where + state(r)));
                if (n == 4)
                    QVERIFY(r.prevCounters[slot] == 0 && r.curCounters[slot] == 0);
            }
        }
        QCOMPARE(asked.join(' '), QStringLiteral("1:1,2 3:1 6:1,2 7:1,2"));
        QTEST(int(rowAt(1).curCounters[slot]), "value");
        const QString timeout = QStringLiteral("I can not get port statistics c%1 !STAT_TIMEOUT getMonOID");
        QCOMPARE(statuses.filter(QStringLiteral("!STAT_TIMEOUT")), (QStringList{timeout.arg(1), timeout.arg(2), timeout.arg(1)}));
    }

    // The forwarding table's first GETNEXT is answered only after 7 s, when the library has given
    // up: the switch still answers, so only the walk went unanswered. Its rows are polled and
    // shown up, and the walk is left alone in the next pass.
    void slowForwardingTable()
    {
        const QJsonObject late{{"oid", "1.3.6.1.2.1.17.4.3.1.1"}, {"seconds", 7}};
        QVERIFY(c->setFixture(switchC(QJsonObject{{"late", QJsonArray{late}}})));
        setRows({{swC, 1}, {swC, 2}});
        const QString table = QStringLiteral("forwarding table of 127.0.0.4 ");
        const QStringList passLines{table + "unanswered: not walked for the next 1 passes",
                                    table + "not walked: left alone 1 times in a row"};
        for (int n = 0; n < 2; ++n) {
            const int mark = loglines::debugLines().size();
            freshPass();
            QVERIFY2(!loglines::debugLines().mid(mark).filter(passLines[n]).isEmpty(), qPrintable(passLines[n]));
            const QStringList lines = loglines::portLines();
            QCOMPARE(lines.size(), 2);
            for (int row = 0; row < 2; ++row) {
                QVERIFY2(rowAt(row).operUp, qPrintable(state(rowAt(row))));
                QVERIFY2(lines[row].startsWith(QStringLiteral("1,127.0.0.4,c%1,").arg(row + 1)), qPrintable(lines[row]));
            }
        }
        QCOMPARE(statuses.filter(QStringLiteral("!STAT_TIMEOUT")), QStringList{"I can not get a table MAC !STAT_TIMEOUT"});
    }

    // A VLAN request goes unanswered. A switch that answers nothing from then on is silent: its
    // rows ask nothing more in the pass. One that drops only the egress object, or the VLAN
    // walk, is not: its rows are polled, and it is not asked for that in the next pass.
    void vlanRequestUnanswered_data()
    {
        QTest::addColumn<QJsonObject>("relay");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("timeoutText");
        QTest::addColumn<QString>("dropped");

        const QString egress = QStringLiteral("1.3.6.1.2.1.17.7.1.4.2.1.4");
        const QString egressText = QStringLiteral("I can not get the name of the port !STAT_TIMEOUT");
        const QString egressGet = QStringLiteral("dropped GET ") + egress + QStringLiteral(".0.");
        QTest::newRow("the switch stops answering at an egress GET")
            << QJsonObject{{"silentFrom", egress}} << true << egressText << egressGet;
        QTest::newRow("the egress object dropped")
            << QJsonObject{{"drop", QJsonArray{egress}}} << false << egressText << egressGet;
        QTest::newRow("the VLAN walk dropped")
            << QJsonObject{{"drop", QJsonArray{"1.3.6.1.2.1.17.7.1.4.3.1.1"}}} << false
            << "I can not get a table VLAN !STAT_TIMEOUT" << "dropped GETNEXT 1.3.6.1.2.1.17.7.1.4.3.1.1";
    }

    void vlanRequestUnanswered()
    {
        QFETCH(QJsonObject, relay);
        QFETCH(bool, silent);
        QFETCH(QString, dropped);
        QVERIFY(c->setFixture(switchC(relay)));
        setRows({{swC, 1}, {swC, 2}});
        freshPass();
        QVERIFY(!c->requests().filter(dropped).isEmpty());
        QTEST(statuses.filter(QStringLiteral("!STAT_TIMEOUT")).value(0), "timeoutText");
        QCOMPARE(statusCount(QStringLiteral("Device monitoring: 127.0.0.4, port:")), silent ? 0 : 2 * 17);
        QCOMPARE(rowAt(0).operUp, !silent);
        QCOMPARE(rowAt(1).operUp, !silent);
        if (silent)
            return;
        freshPass();
        QVERIFY(c->requests().filter(dropped).isEmpty());
        QVERIFY(rowAt(0).operUp && rowAt(1).operUp);
    }

    // The rule of objects left alone, poll by poll, for a switch that answers everything else:
    // the objects (a, b, ...) asked on each port (1, 2, ...) in each pass. Passes follow one
    // another at once unless they are minutes apart.
    void leftAloneRule_data()
    {
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("ports");
        QTest::addColumn<int>("passCount");
        QTest::addColumn<int>("minutesApart");
        QTest::addColumn<int>("answeredFrom");  // the pass from which they are answered; 0: never
        QTest::addColumn<QString>("lost");      // pass:port of the one request of a that is lost; they answer the rest
        QTest::addColumn<QString>("asked");

        QTest::newRow("one port") << 1 << 1 << 12 << 0 << 0 << "" << "1:a1 2:a1 4:a1 7:a1 12:a1";
        QTest::newRow("two ports") << 1 << 2 << 12 << 0 << 0 << "" << "1:a1,a2 3:a1 6:a1 11:a1";
        QTest::newRow("answered again") << 1 << 2 << 7 << 0 << 5 << "" << "1:a1,a2 3:a1 6:a1,a2 7:a1,a2";
        QTest::newRow("one lost request") << 1 << 3 << 2 << 0 << 0 << "1:1" << "1:a1,a2,a3 2:a1,a2,a3";
        QTest::newRow("one lost request of a one-port switch") << 1 << 1 << 3 << 0 << 0 << "1:1" << "1:a1 2:a1 3:a1";
        // Within 10 minutes, not 2, 4, ... 64 passes of 5 minutes.
        QTest::newRow("passes 5 minutes apart") << 1 << 1 << 10 << 5 << 0 << "" << "1:a1 2:a1 4:a1 6:a1 8:a1 10:a1";
        // Seven objects left alone in the same pass come due together: one of them is asked
        // again, the one tried longest ago, and the others share its outcome.
        // The second requests of the first pass share the first one's outcome in the same way.
        const QString together = QStringLiteral("1:a1,b1,c1,d1,e1,f1,g1,a2 ");
        QTest::newRow("seven due together") << 7 << 2 << 40 << 0 << 0 << "" << together + "3:a1 6:b1 11:c1 20:d1 37:e1";
        QTest::newRow("seven due together, passes 5 minutes apart")
            << 7 << 2 << 20 << 5 << 0 << "" << together + "3:a1 5:b1 7:c1 9:d1 11:e1 13:f1 15:g1 17:a1 19:b1";
        // Once the one asked again is answered, the others are asked at once.
        QTest::newRow("seven answered again")
            << 7 << 2 << 3 << 0 << 3 << "" << together + "3:a1,b1,c1,d1,e1,f1,g1,a2,b2,c2,d2,e2,f2,g2";
    }

    void leftAloneRule()
    {
        QFETCH(int, objects);
        QFETCH(int, ports);
        QFETCH(int, passCount);
        QFETCH(int, minutesApart);
        QFETCH(int, answeredFrom);
        QFETCH(QString, lost);
        setRows(pollfolder::portsOf(swB, ports));
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        setPollClock([&now] { return now; });
        const auto realClock = qScopeGuard([] { setPollClock([] { return QDateTime::currentMSecsSinceEpoch(); }); });
        QStringList asked;
        for (int n = 1; n <= passCount; ++n) {
            now += minutesApart * 60000;
            beginPollPass();
            QStringList requests;
            for (int port = 1; port <= ports; ++port) {
                for (int k = 0; k < objects; ++k) {
                    const QString object = QString::fromLatin1(QTest::currentDataTag()) + QChar('a' + k);
                    if (!objectAsked(swB, object))
                        continue;
                    requests << QChar('a' + k) + QString::number(port);
                    const bool answered = lost.isEmpty() ? answeredFrom > 0 && n >= answeredFrom
                                                         : k > 0 || lost != QStringLiteral("%1:%2").arg(n).arg(port);
                    const snmplib::Status status = answered ? snmplib::Status::Success : snmplib::Status::Timeout;
                    QCOMPARE(noteObjectRequest(swB, community, object, status),
                             answered ? RequestOutcome::Answered : RequestOutcome::Unanswered);
                }
            }
            if (!requests.isEmpty())
                asked << QStringLiteral("%1:%2").arg(n).arg(requests.join(','));
        }
        QTEST(asked.join(' '), "asked");
    }

    // Three objects that the agent never answers: the first pass asks each on the first port
    // and one of them on the second, which leaves all three alone; they come due together, and
    // that pass sends one request that goes unanswered, not three, and the three are left alone
    // again. The relay's log counts what the switch was asked.
    void dueObjectsCostOneTimeout()
    {
        const QJsonArray dropped{"1.3.6.1.2.1.2.2.1.12", "1.3.6.1.2.1.2.2.1.18", "1.3.6.1.2.1.31.1.1.1.2"};
        QVERIFY(c->setFixture(switchC(QJsonObject{{"drop", dropped}})));
        setRows({{swC, 1}, {swC, 2}});
        QList<int> unanswered;
        for (int n = 1; n <= 6; ++n) {
            freshPass();
            unanswered << droppedGets(*c).size();
            for (int row = 0; row < 2; ++row)
                QVERIFY2(rowAt(row).operUp, qPrintable(QStringLiteral("pass %1 row %2").arg(n).arg(row)));
            QCOMPARE(loglines::portLines().size(), 2);
        }
        QCOMPARE(unanswered, (QList<int>{4, 0, 1, 0, 0, 1}));
    }

    // Every try of one GET of port 1's octets is lost once: the poll goes on, and the switch's
    // other port is asked for its octets in the same pass, both ports in the next.
    void oneLostRequest()
    {
        const QString octets = QStringLiteral("1.3.6.1.2.1.2.2.1.10.");
        const QJsonObject lose{{"oid", octets + "1"}, {"times", 6}};
        QVERIFY(c->setFixture(switchC(QJsonObject{{"lose", QJsonArray{lose}}})));
        setRows({{swC, 1}, {swC, 2}});
        freshPass();
        QCOMPARE(droppedGets(*c), QStringList{"dropped GET " + octets + "1"});
        QVERIFY(c->requests().contains("get " + octets + "2"));
        freshPass();
        QVERIFY(droppedGets(*c).isEmpty());
        QVERIFY(c->requests().contains("get " + octets + "1"));
        QVERIFY(c->requests().contains("get " + octets + "2"));
        QVERIFY(rowAt(0).operUp && rowAt(1).operUp);
    }

    // A switch that stops answering at the pass's first request costs the pass that request's
    // tries and the two tries of one short liveness request, and nothing more: its other row
    // asks nothing.
    void silentSwitchCost()
    {
        QVERIFY(c->setFixture(switchC(QJsonObject{{"silentFrom", "1.3.6.1.2.1.17.4.3.1.1"}})));
        setRows({{swC, 1}, {swC, 2}});
        freshPass();
        const QString walk = QStringLiteral("dropped GETNEXT 1.3.6.1.2.1.17.4.3.1.1");
        const QString liveness = QStringLiteral("dropped GET 1.3.6.1.2.1.1.3.0");
        QCOMPARE(c->requests(), (QStringList{walk, walk, walk, walk, walk, walk, liveness, liveness}));
        QVERIFY(!rowAt(0).operUp && !rowAt(1).operUp);
    }

    // What the polling remembers of a switch (an object left alone, a table cut) goes when no
    // monitored row is on it any more: monitored again, it is asked for everything at once.
    void recordGoesWithTheSwitch()
    {
        const QString object = QStringLiteral("1.3.6.1.2.1.2.2.1.12");
        setRows({{swB, 1}});
        beginPollPass();
        for (int n = 0; n < 2; ++n)
            noteObjectRequest(swB, community, object, snmplib::Status::Timeout);
        noteTableWalk(swB, SwitchTable::Forwarding, WalkEnd::Stray, 5);
        beginPollPass();
        QVERIFY(!objectAsked(swB, object));
        QVERIFY(tableLeftAlone(swB, SwitchTable::Forwarding));

        setRows({{swA, 1}});
        beginPollPass();
        setRows({{swB, 1}});
        beginPollPass();
        QVERIFY(objectAsked(swB, object));
        QVERIFY(!tableLeftAlone(swB, SwitchTable::Forwarding));
        QCOMPARE(tableWalkLimit(swB, SwitchTable::Forwarding, 1000), 1000);
    }

    // A single-row request interrupts the pass after the silent switch's first row. The pass
    // goes on at the next row as the same pass, whose marks stay: the switch's other rows ask
    // nothing.
    void interruptedPassKeepsTheMarks()
    {
        {
            QMutexLocker locker(&dataLock);
            community_read = community;
            pollperiod = 300;
        }
        firstPassDone = true;
        resumeRow = 0;
        lastPassEndMs = QDateTime::currentMSecsSinceEpoch();  // a wait follows the pass
        const int mark = loglines::debugLines().size();
        QVERIFY(a->suspend());
        monRunning = true;
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(loglines::debugLines().mid(mark).contains(QStringLiteral("begin getMonOID row 0")), 10000);
        requestPoll(3);
        QTRY_VERIFY_WITH_TIMEOUT(!statuses.filter(QStringLiteral("Delay: left")).isEmpty(), 60000);
        QVERIFY(pollfolder::stopMonitorThread(thread));

        const QStringList lines = loglines::debugLines().mid(mark);
        QCOMPARE(lines.filter(QStringLiteral("getMonOID switch silent in this pass")).size(), 3);
        const QString rowText = QStringLiteral("I can not get port statistics a%1 !STAT_TIMEOUT getMonOID");
        QCOMPARE(statuses.filter(QStringLiteral("!STAT_TIMEOUT")),
                 (QStringList{"I can not get a table MAC !STAT_TIMEOUT", rowText.arg(1), rowText.arg(2), rowText.arg(3)}));
        QVERIFY(rowAt(3).operUp);
    }
};

QTEST_MAIN(TestSilentSwitch)
#include "test_silent_switch.moc"
