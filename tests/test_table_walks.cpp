// Column walks against agents whose columns never end, wrap round or answer a stray row:
// every walk ends, a table whose walk was cut is left alone for some passes and then probed,
// a probe cut at its limit is followed by a longer one until the table is walked whole, the
// MACs of a table left alone stay, the monitor thread goes on polling, and a stop during a
// walk is not kept waiting.
#include "poll/column_walk.h"
#include "poll/fdb_vlan.h"
#include "poll/switch_memory.h"
#include "poll/port_poll.h"
#include "poll/table_cuts.h"
#include "poll/thread_mon.h"
#include "support/log_lines.h"
#include "support/poll_folder.h"
#include "support/sim_switch.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString sw = QStringLiteral("127.0.0.2");
const QString community = QStringLiteral("public");
const QString fdbAddressColumn = QStringLiteral("1.3.6.1.2.1.17.4.3.1.1");
const QString vlanNameColumn = QStringLiteral("1.3.6.1.2.1.17.7.1.4.3.1.1");
const QString nameGet = QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.1");

// Two ports, and `column` answering row after row: for ever, or from row 1 again after `loop`.
QJsonObject endlessColumn(const QString& column, int loop = 0)
{
    QJsonObject entry{{"column", column}};
    if (loop > 0)
        entry.insert(QStringLiteral("loop"), loop);
    return QJsonObject{{"ports", QJsonObject{{"1", QJsonObject()}, {"2", QJsonObject()}}},
                       {"endless", QJsonArray{entry}}};
}

// A forwarding table of `count` rows (MAC 02:00:00:00:HH:LL, ports 1 to 24 in turn) with
// `extra` fixture keys.
QJsonObject forwardingTable(int count, const QJsonObject& extra = QJsonObject())
{
    QJsonObject fixture = extra;
    QJsonObject ports;
    for (int port = 1; port <= 24; ++port)
        ports.insert(QString::number(port), QJsonObject());
    QJsonArray fdb;
    for (int row = 0; row < count; ++row)
        fdb.append(QJsonObject{{"mac", QStringLiteral("02:00:00:00:%1:%2").arg(row >> 8, 2, 16, QLatin1Char('0'))
                                           .arg(row & 0xff, 2, 16, QLatin1Char('0'))},
                               {"port", row % 24 + 1}});
    fixture.insert(QStringLiteral("ports"), ports);
    fixture.insert(QStringLiteral("fdb"), fdb);
    return fixture;
}

// The GETNEXT after row `after` of `column` answers a row before the walk's start, once.
QJsonObject strayAt(const QString& column, int after)
{
    return QJsonObject{{"stray", QJsonArray{QJsonObject{{"column", column}, {"after", after}}}}};
}

// Debug lines in passes: each from the poll of row 0 to the next one.
QList<QStringList> passes(const QStringList& lines)
{
    QList<QStringList> result;
    for (const QString& line : lines) {
        if (line == QLatin1String("begin getMonOID row 0"))
            result << QStringList();
        if (!result.isEmpty())
            result.last() << line;
    }
    return result;
}

using loglines::debugLines;

void askStop()
{
    monRunning = false;
    requestPoll(-1);
}

}  // namespace

Q_DECLARE_METATYPE(WalkEnd)

class TestTableWalks : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<SimSwitch> sim;
    MyThreadMon thread;

    static int walkRequests(const SimSwitch& sw, const QString& column)
    {
        return sw.requests().filter(QStringLiteral("getnext ") + column).size();
    }
    int walkRequests(const QString& column) const { return walkRequests(*sim, column); }

    void startThread()
    {
        pollfolder::setRows(pollfolder::portsOf(sw, 2));
        monRunning = true;
        thread.start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pollfolder::prepare(folder));
        debugLogOn = true;
        community_read = community;
        sim = std::make_unique<SimSwitch>(sw, QStringList{community}, QStringList{});
        QVERIFY2(sim->start(), qPrintable(sim->output()));
    }

    void init()
    {
        monRunning = true;
        pollRequest = false;
        firstPassDone = false;
        resumeRow = 0;
        lastPassEndMs = 0;
        QMutexLocker locker(&dataLock);
        freeAll(vlans);
        freeAll(portMacs);
    }

    void cleanup() { QVERIFY2(pollfolder::stopMonitorThread(thread), "the thread did not stop"); }

    void walkEnds_data()
    {
        QTest::addColumn<QJsonObject>("fixture");
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("stopAfter");  // rows after which the stop is asked, 0: never
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("line");
        QTest::addColumn<WalkEnd>("end");

        QTest::newRow("never ends: cut at the limit") << endlessColumn(fdbAddressColumn) << fdbAddressColumn << 0
                                                      << 300 << 300 << "walk cut at 300 rows" << WalkEnd::Limit;
        QTest::newRow("walks in a circle: whole") << endlessColumn(fdbAddressColumn, 5) << fdbAddressColumn << 0
                                                  << 5 << 6 << "walk back at a row already read" << WalkEnd::Whole;
        QTest::newRow("wraps round to its first row: whole")
            << forwardingTable(10, QJsonObject{{"wrap", QJsonArray{fdbAddressColumn}}}) << fdbAddressColumn << 0
            << 10 << 11 << "walk back at a row already read" << WalkEnd::Whole;
        QTest::newRow("a stray answer: cut") << forwardingTable(10, strayAt(fdbAddressColumn, 4)) << fdbAddressColumn
                                             << 0 << 4 << 5 << "walk OID not increasing" << WalkEnd::Stray;
        QTest::newRow("stop request") << endlessColumn(fdbAddressColumn) << fdbAddressColumn << 20 << 20 << 20
                                      << "walk stop" << WalkEnd::Unfinished;
        // The fixture's one VLAN, then the next column.
        QTest::newRow("ends on its own") << endlessColumn(fdbAddressColumn) << vlanNameColumn << 0 << 1 << 2
                                         << "walk end snmp_synch_response" << WalkEnd::Whole;
    }

    void walkEnds()
    {
        QFETCH(QJsonObject, fixture);
        QFETCH(QString, root);
        QFETCH(int, stopAfter);
        QVERIFY(sim->setFixture(fixture));
        sim->clearRequests();
        const int mark = debugLines().size();
        OidVector rootOid;
        QVERIFY(snmplib::parseOid(root, &rootOid));

        snmplib::Session session(sw, community);
        int rows = 0;
        const WalkResult walk =
            walkColumn(session, rootOid, QStringLiteral("walk"), 300, false, [&](const snmplib::Variable& var) {
                QCOMPARE(var.name.mid(0, rootOid.size()), rootOid);
                if (++rows == stopAfter)
                    askStop();
            });
        QCOMPARE(walk.status, snmplib::Status::Success);
        QTEST(walk.end, "end");
        QTEST(rows, "rows");
        QTEST(walk.rows, "rows");
        QTEST(walkRequests(root), "requests");
        QFETCH(QString, line);
        QVERIFY2(debugLines().mid(mark).contains(line), qPrintable(debugLines().mid(mark).join('\n').right(500)));
    }

    // Which passes walk a table, and with which limit, as its walks end: L cut at the limit, S
    // cut at a stray answer, A unanswered, U unfinished (the switch answered nothing, a stop),
    // W on its own; walks past the given ends end on their own. Passes follow one another at
    // once unless they are minutes apart; a walk to the full limit may take minutes of its own.
    void cutRule_data()
    {
        QTest::addColumn<QString>("ends");
        QTest::addColumn<int>("passCount");
        QTest::addColumn<int>("wholeRows");  // the rows of each walk that ends on its own
        QTest::addColumn<int>("minutesApart");
        QTest::addColumn<int>("fullWalkMinutes");
        QTest::addColumn<QString>("walks");  // pass:row limit of each walk

        // Over 64 passes: one walk to the full limit and five probes of 4,096 rows.
        QTest::newRow("never ends")
            << "LLLLLLLLL" << 200 << 0 << 0 << 0 << "1:full 3:4096 6:4096 11:4096 20:4096 37:4096 70:4096 135:4096 200:4096";
        QTest::newRow("a real table cut once by a stray answer") << "SLW" << 6 << 0 << 0 << 0 << "1:full 3:4096 4:8192 5:full 6:full";
        QTest::newRow("grown to more than twice its last whole walk")
            << "WSLW" << 6 << 3000 << 0 << 0 << "1:full 2:full 4:6000 5:12000 6:full";
        QTest::newRow("probes grow up to the full limit, then it never ends")
            << "SLLLLLLLLLLL" << 20 << 0 << 0 << 0
            << "1:full 3:4096 4:8192 5:16384 6:32768 7:65536 8:131072 9:262144 10:524288 11:full 14:4096 19:4096";
        QTest::newRow("unfinished probe") << "SUS" << 8 << 0 << 0 << 0 << "1:full 3:4096 4:4096 7:4096 8:full";
        QTest::newRow("unanswered") << "AAW" << 7 << 0 << 0 << 0 << "1:full 3:full 6:full 7:full";
        // Left alone for at most 10 minutes, and walked to the full limit again once its last
        // such walk is 10 minutes old, and ten times as old as it took.
        QTest::newRow("never ends, passes a minute apart")
            << "LLLLLLLLL" << 30 << 0 << 1 << 0 << "1:full 3:4096 6:4096 11:full 20:4096 30:full";
        QTest::newRow("never ends, walks to the full limit of 2 minutes")
            << "LLLLLLLLL" << 30 << 0 << 1 << 2 << "1:full 3:4096 6:4096 11:4096 20:full 30:4096";
        QTest::newRow("never ends, passes 5 minutes apart") << "LLLLL" << 8 << 0 << 5 << 0 << "1:full 3:full 5:full 7:full";
        // The switch holds a real table longer than the probe by the time it is walked in full.
        QTest::newRow("never ends, then a real table") << "LLL" << 12 << 0 << 1 << 0 << "1:full 3:4096 6:4096 11:full 12:full";
    }

    void cutRule()
    {
        QFETCH(QString, ends);
        QFETCH(int, passCount);
        QFETCH(int, wholeRows);
        QFETCH(int, minutesApart);
        QFETCH(int, fullWalkMinutes);
        const QString device = QString::fromLatin1(QTest::currentDataTag());
        pollfolder::setRows({{device, 1}});
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        setPollClock([&now] { return now; });
        const auto realClock = qScopeGuard([] { setPollClock([] { return QDateTime::currentMSecsSinceEpoch(); }); });
        constexpr int full = 1000000;
        const QHash<QChar, WalkEnd> endOf{{'L', WalkEnd::Limit}, {'S', WalkEnd::Stray}, {'A', WalkEnd::Unanswered},
                                          {'U', WalkEnd::Unfinished}, {'W', WalkEnd::Whole}};
        QStringList walks;
        int walked = 0;
        const int first = pollPassNumber() + 1;
        for (int n = 0; n < passCount; ++n) {
            now += minutesApart * 60000;
            beginPollPass();
            const int limit = tableWalkLimit(device, SwitchTable::Forwarding, full);
            if (limit == 0)
                continue;
            if (limit == full)
                now += fullWalkMinutes * 60000;
            walks << QStringLiteral("%1:%2").arg(pollPassNumber() - first + 1).arg(limit == full ? QStringLiteral("full") : QString::number(limit));
            const QChar end = walked < ends.size() ? ends.at(walked) : QLatin1Char('W');
            ++walked;
            noteTableWalk(device, SwitchTable::Forwarding, endOf.value(end), end == 'W' ? wholeRows : limit);
        }
        QTEST(walks.join(' '), "walks");
        // The switch's other table, and the same table of another switch, are walked as ever.
        QCOMPARE(tableWalkLimit(device, SwitchTable::Vlan, full), full);
        QCOMPARE(tableWalkLimit(device + QStringLiteral("-other"), SwitchTable::Forwarding, full), full);
    }

    // The VLAN walk of an endless column ends at its limit and is not repeated in the next
    // pass; it is probed in the pass after, and left alone for two passes when the probe is
    // cut too. Every pass polls both ports.
    void threadGoesOnAfterAnEndlessColumn()
    {
        QVERIFY(sim->setFixture(endlessColumn(vlanNameColumn)));
        sim->clearRequests();
        pollperiod = 0;  // passes back to back
        // Without egress GETs: one per VLAN found would only make each pass slower.
        oidNameVLAN = QStringLiteral("none");
        const int mark = debugLines().size();
        startThread();
        QTRY_VERIFY_WITH_TIMEOUT(sim->requests().filter(nameGet).size() >= 6, 60000);
        askStop();
        QVERIFY(thread.wait(15000));
        QList<int> walked;
        for (const QStringList& pass : passes(debugLines().mid(mark)).mid(0, 5)) {
            QVERIFY(pass.contains(QStringLiteral("begin getMonOID row 1")));
            walked << pass.filter(QStringLiteral("getTableVlan start snmp_synch_response")).size();
        }
        QCOMPARE(walked, (QList<int>{4096, 0, 4096, 0, 0}));
        QCOMPARE(debugLines().mid(mark).filter(QStringLiteral("VLAN table of 127.0.0.2 cut: not walked for the next")).mid(0, 2),
                 (QStringList{"VLAN table of 127.0.0.2 cut: not walked for the next 1 passes",
                              "VLAN table of 127.0.0.2 cut: not walked for the next 2 passes"}));
        QMutexLocker locker(&dataLock);
        QCOMPARE(vlans.size(), 4096);
    }

    // A forwarding table cut by a stray answer is left alone in the next pass and then probed,
    // twice as far as its longest column of its last whole walk; a probe unfinished because the
    // switch stopped answering changes nothing; a probe cut at its limit is followed by one
    // twice as long in the next pass, and the table is walked to the full limit again once a
    // walk has ended on its own. The port is polled whenever the switch answers, the MACs the
    // walks learnt stay, and a pass that leaves the table alone sends no ping sweep.
    void cutForwardingTableProbed()
    {
        // A switch of its own: what the other tests' walks left of their tables stays apart.
        const QString device = QStringLiteral("127.0.0.3");
        SimSwitch other(device, {community}, {});
        other.putRelayInFront();
        QVERIFY2(other.start(), qPrintable(other.output()));
        pollfolder::setRows({{device, 1}});
        auto withFdb = [](QJsonObject fixture) {
            fixture.insert(QStringLiteral("fdb"), QJsonArray{QJsonObject{{"mac", "00:1a:2b:3c:4d:5e"}, {"port", 1}}});
            return fixture;
        };
        auto plainWith = [&](const QJsonObject& extra) {
            QJsonObject fixture = withFdb(extra);
            fixture.insert(QStringLiteral("ports"), QJsonObject{{"1", QJsonObject()}});
            return fixture;
        };
        const QJsonObject plain = plainWith(QJsonObject());
        const QString table = QStringLiteral("forwarding table of 127.0.0.3 ");
        struct Pass {
            QJsonObject fixture;
            int requests;  // of the address column
            QStringList lines;
            QString absent;  // a line the pass must not write
            bool portAsked;
            bool swept;
            bool leftAlone;  // after the pass
            int learnt;      // port MACs: the first walk's, with no MAC, then the real one as well
        };
        const QList<Pass> passList{
            // The address column wraps round after 6,000 rows: a whole walk that long.
            {withFdb(endlessColumn(fdbAddressColumn, 6000)), 6001, {"getTableOID back at a row already read"}, {},
             true, true, false, 1},
            {plainWith(strayAt(QStringLiteral("1.3.6.1.2.1.17.4.3.1.2"), 1)), 2,
             {"getTableOID OID not increasing", table + "cut: not walked for the next 1 passes"}, {}, true, true, true,
             2},
            {plain, 0, {table + "not walked: left alone 1 times in a row, walked again in pass"}, {}, true, false, true,
             2},
            // The switch stops answering at the status column.
            {plainWith(QJsonObject{{"silentFrom", "1.3.6.1.2.1.17.4.3.1.3"}}), 2,
             {table + "walked as a probe of 12000 rows a column",
              "127.0.0.3 did not answer: its rows ask nothing more in this pass"},
             "ended on its own", false, true, true, 2},
            {withFdb(endlessColumn(fdbAddressColumn)), 12000,
             {table + "walked as a probe of 12000 rows a column",
              table + "cut at the probe's limit: the next probe walks 24000 rows"},
             {}, true, true, true, 2},
            {plain, 2, {table + "walked as a probe of 24000 rows a column", table + "ended on its own: walked in full again"},
             {}, true, true, false, 2},
            {plain, 2, {}, "walked as a probe", true, true, false, 2},
        };
        int pings = 0;
        setPinger([&pings](const QString&) { ++pings; });
        const auto silentPinger = qScopeGuard([] { setPinger([](const QString&) {}); });
        for (int n = 0; n < passList.size(); ++n) {
            const Pass& pass = passList[n];
            QVERIFY(other.setFixture(pass.fixture));
            other.clearRequests();
            const int mark = debugLines().size();
            pings = 0;
            beginPollPass();
            getMonOID(community, 0, false, true);
            const QStringList requests = other.requests();
            const QStringList lines = debugLines().mid(mark);
            const QString where = QStringLiteral("pass %1: ").arg(n + 1);
            QVERIFY2(requests.filter(QStringLiteral("getnext ") + fdbAddressColumn).size() == pass.requests,
                     qPrintable(where + QString::number(requests.size()) + " requests"));
            for (const QString& line : pass.lines)
                QVERIFY2(!lines.filter(line).isEmpty(), qPrintable(where + line));
            QVERIFY2(pass.absent.isEmpty() || lines.filter(pass.absent).isEmpty(), qPrintable(where + pass.absent));
            QVERIFY2(requests.contains(QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.1")) == pass.portAsked,
                     qPrintable(where + "port GET"));
            QVERIFY2(tableLeftAlone(device, SwitchTable::Forwarding) == pass.leftAlone, qPrintable(where + "left alone"));
            QVERIFY2((pings > 0) == pass.swept, qPrintable(where + QString::number(pings) + " pings"));
            QMutexLocker locker(&dataLock);
            QCOMPARE(portMacs.size(), pass.learnt);
        }
    }

    // A 5,000-row table whose first walk meets one stray answer: its probes grow until it is
    // walked whole in the fourth pass, with every MAC in it.
    void bigTableWalkedWholeAfterAStray()
    {
        const QString device = QStringLiteral("127.0.0.4");
        SimSwitch big(device, {community}, {}, forwardingTable(5000, strayAt(fdbAddressColumn, 2000)));
        QVERIFY2(big.start(), qPrintable(big.output()));
        pollfolder::setRows({{device, 1}});
        const QString table = QStringLiteral("forwarding table of 127.0.0.4 ");
        struct Pass {
            int requests;  // of the address column
            QString line;
            int macs;  // learnt with a MAC text
        };
        const QList<Pass> passList{
            {2001, QStringLiteral("getTableOID OID not increasing"), 2000},
            {0, table + "not walked: left alone 1 times in a row", 2000},
            {4096, table + "cut at the probe's limit: the next probe walks 8192 rows", 4096},
            {5001, table + "ended on its own: walked in full again", 5000},
        };
        for (int n = 0; n < passList.size(); ++n) {
            big.clearRequests();
            const int mark = debugLines().size();
            beginPollPass();
            tableMAC(device, community, false);
            const QString where = QStringLiteral("pass %1: ").arg(n + 1);
            QVERIFY2(walkRequests(big, fdbAddressColumn) == passList[n].requests,
                     qPrintable(where + QString::number(walkRequests(big, fdbAddressColumn))));
            QVERIFY2(!debugLines().mid(mark).filter(passList[n].line).isEmpty(), qPrintable(where + passList[n].line));
            QMutexLocker locker(&dataLock);
            int macs = 0;
            for (const PortMac* entry : qAsConst(portMacs))
                macs += entry->device == device && !entry->mac.isEmpty();
            QCOMPARE(macs, passList[n].macs);
        }
        QMutexLocker locker(&dataLock);
        QVERIFY(std::any_of(portMacs.cbegin(), portMacs.cend(),
                            [](const PortMac* entry) { return entry->mac == QLatin1String("02 00 00 00 13 87 "); }));
    }

    // The periodic reset of the learnt MACs keeps those of a switch whose table is left alone,
    // with its row's MAC text; another switch's go, and its next walk (of an agent that wraps
    // round) learns them again in the same pass.
    void learntMacsStayWhileTheTableIsLeftAlone()
    {
        const QString cut = QStringLiteral("127.0.0.5"), wrapping = QStringLiteral("127.0.0.6");
        SimSwitch first(cut, {community}, {}, forwardingTable(24, strayAt(fdbAddressColumn, 1)));
        SimSwitch second(wrapping, {community}, {},
                         forwardingTable(24, QJsonObject{{"wrap", QJsonArray{fdbAddressColumn}}}));
        QVERIFY2(first.start(), qPrintable(first.output()));
        QVERIFY2(second.start(), qPrintable(second.output()));
        pollfolder::setRows({{cut, 1}, {wrapping, 1}});
        auto macText = [](int row) {
            QMutexLocker locker(&dataLock);
            return monRows[row]->macText;
        };
        auto learnt = [](const QString& device) {
            QMutexLocker locker(&dataLock);
            return std::count_if(portMacs.cbegin(), portMacs.cend(),
                                 [&](const PortMac* entry) { return entry->device == device; });
        };
        const QString portOneMac = QStringLiteral("02 00 00 00 00 00 ");
        beginPollPass();
        getMonOID(community, 0, true, true);
        getMonOID(community, 1, true, true);
        QVERIFY(macText(0).startsWith(portOneMac));
        QVERIFY(macText(1).startsWith(portOneMac));
        const auto kept = learnt(cut);
        QVERIFY(kept > 0);

        tableMacCalls = 100;  // the next refresh is the 101st call
        beginPollPass();
        getMonOID(community, 0, true, true);
        QCOMPARE(tableMacCalls, 0);
        QCOMPARE(learnt(cut), kept);
        QVERIFY(macText(0).startsWith(portOneMac));
        QCOMPARE(learnt(wrapping), 0);
        QCOMPARE(macText(1), QString());
        getMonOID(community, 1, true, true);
        QVERIFY(macText(1).startsWith(portOneMac));
    }

    // A closing window asks the stop while the forwarding-table walk of an endless column
    // runs: the thread ends within a few seconds.
    void stopDuringAnEndlessWalk()
    {
        QVERIFY(sim->setFixture(endlessColumn(fdbAddressColumn)));
        sim->clearRequests();
        pollperiod = 300;
        const int mark = debugLines().size();
        startThread();
        QTRY_VERIFY_WITH_TIMEOUT(walkRequests(fdbAddressColumn) >= 2000, 30000);
        QElapsedTimer stopping;
        stopping.start();
        askStop();
        QVERIFY(thread.wait(15000));
        QVERIFY2(stopping.elapsed() < 3000, qPrintable(QString::number(stopping.elapsed())));
        const QStringList lines = debugLines().mid(mark);
        QVERIFY(lines.contains(QStringLiteral("getTableOID stop")));
        QVERIFY(lines.contains(QStringLiteral("end tableMAC stop")));
        // Neither the other columns nor the port were asked for.
        QCOMPARE(walkRequests(QStringLiteral("1.3.6.1.2.1.17.4.3.1.2")), 0);
        QCOMPARE(sim->requests().filter(nameGet).size(), 0);
    }
};

QTEST_MAIN(TestTableWalks)
#include "test_table_walks.moc"
