// Column walks against agents whose columns never end or walk in a circle: every walk ends,
// the monitor thread goes on polling, and a stop during a walk is not kept waiting.
#include "app/communic.h"
#include "app/globals.h"
#include "app/logs.h"
#include "config/settings_files.h"
#include "platform/host_arp.h"
#include "platform/ping.h"
#include "poll/column_walk.h"
#include "poll/thread_mon.h"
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

// One port, and `column` answering row after row: for ever, or from row 1 again after `loop`.
QJsonObject endlessColumn(const QString& column, int loop = 0)
{
    QJsonObject entry{{"column", column}};
    if (loop > 0)
        entry.insert(QStringLiteral("loop"), loop);
    return QJsonObject{{"ports", QJsonObject{{"1", QJsonObject()}}}, {"endless", QJsonArray{entry}}};
}

QStringList debugLines()
{
    QFile file(QStringLiteral("debug.txt"));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
            lines << line.mid(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz,").size());
    return lines;
}

void askStop()
{
    monRunning = false;
    requestPoll(-1);
}

}  // namespace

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
        {
            QMutexLocker locker(&dataLock);
            freeAll(monRows);
            auto* row = new MonRow;
            row->device = sw;
            row->ifIndex = 1;
            monRows << row;
        }
        monRunning = true;
        thread.start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
        qputenv("SNMP_PERSISTENT_DIR", folder.path().toLocal8Bit());
        communic = new Communic;
        debugLogOn = true;
        setDefaultOids();
        community_read = community;
        setPinger([](const QString&) {});
        setHostArpSource([] { return QByteArray(); });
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
        QTest::addColumn<int>("loop");       // 0: the column never ends
        QTest::addColumn<int>("stopAfter");  // rows after which the stop is asked, 0: never
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("line");

        QTest::newRow("never ends: cut at the limit") << 0 << 0 << 300 << 300 << "walk cut at 300 rows";
        QTest::newRow("walks in a circle") << 5 << 0 << 5 << 6 << "walk OID not increasing";
        QTest::newRow("stop request") << 0 << 20 << 20 << 20 << "walk stop";
    }

    void walkEnds()
    {
        QFETCH(int, loop);
        QFETCH(int, stopAfter);
        QVERIFY(sim->setFixture(endlessColumn(fdbAddressColumn, loop)));
        sim->clearRequests();
        const int mark = debugLines().size();
        OidVector root;
        QVERIFY(snmplib::parseOid(fdbAddressColumn, &root));

        snmplib::Session session(sw, community);
        int rows = 0;
        const snmplib::Status status =
            walkColumn(session, root, QStringLiteral("walk"), 300, false, [&](const snmplib::Variable& var) {
                QCOMPARE(var.name, root + OidVector{OidElem(++rows)});
                if (rows == stopAfter)
                    askStop();
            });
        QCOMPARE(status, snmplib::Status::Success);
        QTEST(rows, "rows");
        QTEST(walkRequests(fdbAddressColumn), "requests");
        QFETCH(QString, line);
        QVERIFY2(debugLines().mid(mark).contains(line), qPrintable(debugLines().mid(mark).join('\n').right(500)));
    }

    // The VLAN walk of an endless column ends at its limit, and the next pass polls the
    // port again.
    void threadGoesOnAfterAnEndlessColumn()
    {
        QVERIFY(sim->setFixture(endlessColumn(vlanNameColumn)));
        sim->clearRequests();
        pollperiod = 1;
        // Without egress GETs: one per VLAN found would only make each pass slower.
        oidNameVLAN = QStringLiteral("none");
        const int mark = debugLines().size();
        startThread();
        QTRY_VERIFY_WITH_TIMEOUT(sim->requests().filter(nameGet).size() >= 2, 60000);
        askStop();
        QVERIFY(thread.wait(15000));
        QVERIFY(debugLines().mid(mark).filter(QStringLiteral("getTableVlan cut at 4096 rows")).size() >= 1);
        QMutexLocker locker(&dataLock);
        QCOMPARE(vlans.size(), 4096);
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
