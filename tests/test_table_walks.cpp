// Column walks against agents whose columns never end or walk in a circle: every walk ends,
// a table whose walk was cut is left alone for some passes and then probed, the monitor
// thread goes on polling, and a stop during a walk is not kept waiting.
#include "poll/column_walk.h"
#include "poll/pass_memory.h"
#include "poll/port_poll.h"
#include "poll/table_cuts.h"
#include "poll/thread_mon.h"
#include "support/log_lines.h"
#include "support/poll_folder.h"
#include "support/sim_switch.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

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

    int walkRequests(const QString& column) const
    {
        return sim->requests().filter(QStringLiteral("getnext ") + column).size();
    }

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

    void cleanup()
    {
        if (!thread.isRunning())
            return;
        askStop();
        if (!thread.wait(15000)) {
            // A thread left running would abort the test at exit and orphan the switch.
            thread.terminate();
            thread.wait();
            QFAIL("the thread did not stop");
        }
    }

    void walkEnds_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("loop");       // 0: the address column never ends
        QTest::addColumn<int>("stopAfter");  // rows after which the stop is asked, 0: never
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("line");
        QTest::addColumn<WalkEnd>("end");

        QTest::newRow("never ends: cut at the limit")
            << fdbAddressColumn << 0 << 0 << 300 << 300 << "walk cut at 300 rows" << WalkEnd::Cut;
        QTest::newRow("walks in a circle")
            << fdbAddressColumn << 5 << 0 << 5 << 6 << "walk OID not increasing" << WalkEnd::Cut;
        QTest::newRow("stop request") << fdbAddressColumn << 0 << 20 << 20 << 20 << "walk stop" << WalkEnd::Unfinished;
        // The fixture's one VLAN, then the next column.
        QTest::newRow("ends on its own")
            << vlanNameColumn << 0 << 0 << 1 << 2 << "walk end snmp_synch_response" << WalkEnd::Whole;
    }

    void walkEnds()
    {
        QFETCH(QString, root);
        QFETCH(int, loop);
        QFETCH(int, stopAfter);
        QVERIFY(sim->setFixture(endlessColumn(fdbAddressColumn, loop)));
        sim->clearRequests();
        const int mark = debugLines().size();
        OidVector rootOid;
        QVERIFY(snmplib::parseOid(root, &rootOid));

        snmplib::Session session(sw, community);
        int rows = 0;
        const WalkResult walk =
            walkColumn(session, rootOid, QStringLiteral("walk"), 300, false, [&](const snmplib::Variable& var) {
                QCOMPARE(var.name, rootOid + OidVector{OidElem(++rows)});
                if (rows == stopAfter)
                    askStop();
            });
        QCOMPARE(walk.status, snmplib::Status::Success);
        QTEST(walk.end, "end");
        QTEST(rows, "rows");
        QTEST(walkRequests(root), "requests");
        QFETCH(QString, line);
        QVERIFY2(debugLines().mid(mark).contains(line), qPrintable(debugLines().mid(mark).join('\n').right(500)));
    }

    // Which passes walk a table, and with which limit, as its walks end: C cut, W on its own,
    // U unfinished (a timeout, a stop); walks past the given ends end on their own.
    void cutRule_data()
    {
        QTest::addColumn<QString>("ends");
        QTest::addColumn<int>("passCount");
        QTest::addColumn<int>("wholeRows");  // the rows of each walk that ends on its own
        QTest::addColumn<QString>("walks");  // pass:row limit of each walk

        QTest::newRow("cut again and again")
            << "CCCCCCCCC" << 200 << 0 << "1:full 3:4096 6:4096 11:4096 20:4096 37:4096 70:4096 135:4096 200:4096";
        QTest::newRow("ends on its own") << "CWCW" << 8 << 0 << "1:full 3:4096 4:full 6:4096 7:full 8:full";
        QTest::newRow("unfinished probe") << "CUC" << 8 << 0 << "1:full 3:4096 4:4096 7:4096 8:full";
        QTest::newRow("a real table cut once") << "WCW" << 5 << 10000 << "1:full 2:full 4:20000 5:full";
    }

    void cutRule()
    {
        QFETCH(QString, ends);
        QFETCH(int, passCount);
        QFETCH(int, wholeRows);
        const QString device = QString::fromLatin1(QTest::currentDataTag());
        constexpr int full = 1000000;
        QStringList walks;
        int walked = 0;
        const int first = pollPassNumber() + 1;
        for (int n = 0; n < passCount; ++n) {
            beginPollPass();
            const int limit = tableWalkLimit(device, SwitchTable::Forwarding, full);
            if (limit == 0)
                continue;
            walks << QStringLiteral("%1:%2").arg(pollPassNumber() - first + 1).arg(limit == full ? QStringLiteral("full") : QString::number(limit));
            const QChar end = walked < ends.size() ? ends.at(walked) : QLatin1Char('W');
            ++walked;
            noteTableWalk(device, SwitchTable::Forwarding,
                          end == 'C' ? WalkEnd::Cut : end == 'U' ? WalkEnd::Unfinished : WalkEnd::Whole,
                          end == 'W' ? wholeRows : limit);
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

    // A cut forwarding table is left alone in the next pass, probed with a short limit in the
    // one after, and walked to the full limit again once a walk has ended on its own. The port
    // is polled in every pass, and the MACs the cut walk learnt stay meanwhile.
    void cutForwardingTableProbed()
    {
        // A switch of its own: what the other tests' walks left of their tables stays apart.
        const QString device = QStringLiteral("127.0.0.3");
        SimSwitch other(device, {community}, {});
        QVERIFY2(other.start(), qPrintable(other.output()));
        pollfolder::setRows({{device, 1}});
        auto withFdb = [](QJsonObject fixture) {
            fixture.insert(QStringLiteral("fdb"), QJsonArray{QJsonObject{{"mac", "00:1a:2b:3c:4d:5e"}, {"port", 1}}});
            return fixture;
        };
        const QJsonObject circling = withFdb(endlessColumn(fdbAddressColumn, 5));
        const QJsonObject plain = withFdb(QJsonObject{{"ports", QJsonObject{{"1", QJsonObject()}}}});
        const QString table = QStringLiteral("forwarding table of 127.0.0.3 ");
        struct Pass {
            QJsonObject fixture;
            int requests;  // of the address column
            QString line;
            int learnt;  // port MACs: the cut walk's, with no MAC, then the real one as well
        };
        const QList<Pass> passList{
            {circling, 6, QStringLiteral("getTableOID OID not increasing"), 1},
            {circling, 0, table + QStringLiteral("not walked: cut 1 times in a row"), 1},
            {endlessColumn(fdbAddressColumn), 4096, QStringLiteral("getTableOID cut at 4096 rows"), 1},
            {plain, 0, table + QStringLiteral("not walked: cut 2 times in a row"), 1},
            {plain, 0, table + QStringLiteral("not walked: cut 2 times in a row"), 1},
            {plain, 2, table + QStringLiteral("ended on its own: walked in full again"), 2},
            {endlessColumn(fdbAddressColumn, 5000), 5001, QStringLiteral("getTableOID OID not increasing"), 2},
        };
        for (int n = 0; n < passList.size(); ++n) {
            QVERIFY(other.setFixture(passList[n].fixture));
            other.clearRequests();
            const int mark = debugLines().size();
            beginPollPass();
            getMonOID(community, 0, false, true);
            const QStringList requests = other.requests();
            QVERIFY2(requests.filter(QStringLiteral("getnext ") + fdbAddressColumn).size() == passList[n].requests,
                     qPrintable(QStringLiteral("pass %1: %2 requests").arg(n + 1).arg(requests.size())));
            QVERIFY2(!debugLines().mid(mark).filter(passList[n].line).isEmpty(), qPrintable(passList[n].line));
            QVERIFY(requests.contains(QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.1")));
            QMutexLocker locker(&dataLock);
            QCOMPARE(portMacs.size(), passList[n].learnt);
        }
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
