// Closing the window while host names are looked up from a name server that never answers:
// the close waits for no lookup, and the lookups still queued never begin. The name server
// is on loopback, made this process's own through a private mount of /etc/resolv.conf; a
// lookup it leaves unanswered takes the resolver's timeout of 6 s. An agent on 127.0.0.1
// answers the dummy requests of the wait between passes, so that only lookups could hold the
// close; without it, the close comes inside a dummy request, which waits 6 s unanswered.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "support/app_folder.h"
#include "support/name_server.h"
#include "support/sim_switch.h"

#include <QApplication>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const QString switchAddress = QStringLiteral("127.0.0.2");
constexpr int lookupMs = 6000;
// More addresses than lookups run at once: some are still queued at the close.
constexpr int macCount = 12;
constexpr int trapPort = 11191;

// The MACs on the port, each with two entries in "arp.txt".
QJsonArray forwardingTable(int port)
{
    QJsonArray fdb;
    for (int i = 1; i <= macCount; ++i)
        fdb.append(QJsonObject{{"mac", QStringLiteral("00:1a:2b:3c:4d:%1").arg(i, 2, 10, QLatin1Char('0'))},
                               {"port", port}});
    return fdb;
}

// Addresses of their own for each case: what a lookup gave is remembered for the run.
QStringList arpLines(int subnet)
{
    QStringList lines;
    for (int i = 1; i <= macCount; ++i) {
        for (int j = 1; j <= 2; ++j)
            lines << QStringLiteral("127.0.%1.%2 00-1a-2b-3c-4d-%3")
                         .arg(subnet)
                         .arg(i * 10 + j)
                         .arg(i, 2, 10, QLatin1Char('0'));
    }
    return lines;
}

QStringList linkDown(int ifIndex)
{
    const QString n = QString::number(ifIndex);
    return {"-v2c", "-c", "public", "--clientaddr=" + switchAddress, "127.0.0.1:" + QString::number(trapPort), "",
            "1.3.6.1.6.3.1.1.5.3", "1.3.6.1.2.1.2.2.1.1." + n, "i", n};
}

}  // namespace

class TestClosingLookups : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    NameServer nameServer;
    std::unique_ptr<SimSwitch> local;

    int queries() const { return nameServer.queries().size(); }

    // The window, monitoring port 1 of the switch, with no MACs known from "arp.txt".
    static mwTrap* windowOnPort1()
    {
        appfolder::writeSettings(trapPort, {"community_read=public"});
        appfolder::writeFile(QStringLiteral("controlports.txt"), {switchAddress + ",1,S-1"});
        appfolder::writeFile(QStringLiteral("arp.txt"), {});
        appfolder::closeModalBoxes();
        return new mwTrap;
    }

    // Closes the window: the milliseconds it took.
    static qint64 closedIn(mwTrap* window)
    {
        QElapsedTimer closing;
        closing.start();
        delete window;
        const qint64 took = closing.elapsed();
        qInfo("closed in %lld ms", took);
        return took;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(privateMounts, "needs root for a mount namespace of its own");
        qputenv("SNMP_PERSISTENT_DIR", work.filePath(QStringLiteral("persist")).toLocal8Bit());
        QVERIFY(nameServer.start(work.path(), QStringLiteral("never"), lookupMs / 1000));
        local = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.1"), QStringList{"z"}, QStringList{});
        QVERIFY2(local->start(), qPrintable(local->output()));
    }

    void cleanupTestCase()
    {
        appfolder::removeFiles({"setting.txt", "controlports.txt", "arp.txt"});
    }

    void closeDuringLookups_data()
    {
        QTest::addColumn<bool>("traps");
        // The monitored port has the MACs: its poll looks their addresses up.
        QTest::newRow("a poll's lookups") << false;
        // Only the traps of another port look its addresses up, 5 a second.
        QTest::newRow("a trap's lookups") << true;
    }

    void closeDuringLookups()
    {
        QFETCH(bool, traps);
        SimSwitch sim(switchAddress, {"public"}, {}, QJsonObject{{"ports", QJsonObject{{"1", QJsonObject{}},
                                                                                       {"2", QJsonObject{}}}},
                                                                 {"fdb", forwardingTable(traps ? 2 : 1)}});
        QVERIFY2(sim.start(), qPrintable(sim.output()));
        const int before = queries();
        appfolder::writeSettings(trapPort, {"community_read=public", "resolving_name=yes"});
        appfolder::writeFile(QStringLiteral("controlports.txt"), {switchAddress + ",1,S-1"});
        appfolder::writeFile(QStringLiteral("arp.txt"), arpLines(traps ? 5 : 4));
        appfolder::closeModalBoxes();
        auto* window = new mwTrap;

        std::atomic<bool> stop{false};
        std::unique_ptr<QThread> sender(QThread::create([&stop] {
            while (!stop) {
                SimSwitch::sendTrap(linkDown(2));
                QThread::msleep(200);
            }
        }));
        if (traps)
            sender->start();
        QTRY_VERIFY_WITH_TIMEOUT(queries() > before, 30000);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QTest::qWait(1000);
        QElapsedTimer closing;
        closing.start();
        delete window;
        const qint64 took = closing.elapsed();
        stop = true;
        if (traps)
            QVERIFY(sender->wait(10000));
        // What was asked by the close has reached the name server by now.
        QTest::qWait(500);
        const int asked = queries() - before;
        // The lookups in flight have ended since: none queued began in their place.
        QTest::qWait(int(qMax<qint64>(0, lookupMs + 1000 - sinceFirst.elapsed())));
        qInfo("closed in %lld ms; %d queries by the close, %d in all", took, asked, queries() - before);
        // One after another, a lookup in flight alone would hold the close for seconds.
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
        QVERIFY(asked < 2 * macCount);
        QCOMPARE(queries() - before, asked);
    }

    // The close comes 1 s into a poll's GET that the switch leaves unanswered: it ends the
    // request, without the liveness request that would follow a timeout.
    void closeDuringAPollRequest()
    {
        const QString operStatus = QStringLiteral("1.3.6.1.2.1.2.2.1.8");
        SimSwitch sim(switchAddress, {"public"}, {},
                      QJsonObject{{"ports", QJsonObject{{"1", QJsonObject{}}}}, {"drop", QJsonArray{operStatus}}});
        sim.putRelayInFront();
        QVERIFY2(sim.start(), qPrintable(sim.output()));
        mwTrap* window = windowOnPort1();
        const QString dropped = QStringLiteral("dropped GET ") + operStatus + QStringLiteral(".1");
        QTRY_VERIFY_WITH_TIMEOUT(sim.requests().contains(dropped), 30000);
        QTest::qWait(1000);
        const qint64 took = closedIn(window);
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
        QVERIFY(!sim.requests().contains(QStringLiteral("get 1.3.6.1.2.1.1.3.0")));
    }

    // The close comes 1 s into a dummy request that no agent answers: it ends the request.
    void closeDuringTheDummyRequest()
    {
        local.reset();
        SimSwitch sim(switchAddress, {"public"}, {}, QJsonObject{{"ports", QJsonObject{{"1", QJsonObject{}}}}});
        QVERIFY2(sim.start(), qPrintable(sim.output()));
        mwTrap* window = windowOnPort1();
        QTRY_VERIFY_WITH_TIMEOUT(window->statusBar()->currentMessage().startsWith(QStringLiteral("Delay")), 30000);
        QTest::qWait(1000);
        const qint64 took = closedIn(window);
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
    }
};

int main(int argc, char** argv)
{
    return execWithPrivateMounts<QApplication, TestClosingLookups>(argc, argv);
}

#include "test_closing_lookups.moc"
