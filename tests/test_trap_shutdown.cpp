// Closing the program: no command it started keeps the trap port, and the window's
// destructor ends within about one request's timeout while traps keep arriving.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "support/app_folder.h"
#include "support/sim_switch.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The simulated switch answers here, every trap names it as its source through --clientaddr, and
// open() lists ports 1 to 4 of this same address in controlports.txt, so these traps fall on
// controlled ports.
const QString switchAddress = QStringLiteral("127.0.0.2");

QStringList linkDown(int port, int ifIndex)
{
    const QString n = QString::number(ifIndex);
    return {"-v2c", "-c", "public", "--clientaddr=" + switchAddress, "127.0.0.1:" + QString::number(port), "",
            "1.3.6.1.6.3.1.1.5.3", "1.3.6.1.2.1.2.2.1.1." + n, "i", n};
}

// Read under dataLock because the trap handling thread appends to the queue while the test polls
// it.
int queuedTraps()
{
    QMutexLocker locker(&dataLock);
    return trapQueue.size();
}

}  // namespace

class TestTrapShutdown : public QObject {
    Q_OBJECT

    QTemporaryDir snmpDir;
    std::unique_ptr<SimSwitch> sim;

    // Each call rewrites the settings, the controlled ports and the filters, so every test gets
    // its own trap port, poll period and filters; cleanup() removes the files again. The caller
    // owns the returned window and deletes it.
    mwTrap* open(int trapPort, const QStringList& filters, int pollPeriod = 300)
    {
        appfolder::writeSettings(trapPort, {"community_read=public", "pollperiod=" + QString::number(pollPeriod)});
        appfolder::writeFile(QStringLiteral("controlports.txt"),
                             {"127.0.0.2,1,S-1", "127.0.0.2,2,S-2", "127.0.0.2,3,S-3", "127.0.0.2,4,S-4"});
        appfolder::writeFile(QStringLiteral("filters.txt"), filters);
        appfolder::closeModalBoxes();
        return new mwTrap;
    }

private slots:
    void initTestCase()
    {
        // The directory lives as long as the test object, so the library's persistent files stay
        // out of the user's folders for the whole run.
        qputenv("SNMP_PERSISTENT_DIR", snmpDir.path().toLocal8Bit());
        qunsetenv("RRDCACHED_ADDRESS");
        sim = std::make_unique<SimSwitch>(switchAddress, QStringList{"public"}, QStringList{},
                                          QJsonDocument::fromJson(R"({
            "ports": {"1": {}, "2": {}, "3": {}, "4": {}}})").object());
        QVERIFY2(sim->start(), qPrintable(sim->output()));
    }

    void cleanup()
    {
        appfolder::removeFiles({"setting.txt", "controlports.txt", "filters.txt"});
    }

    // An "execute" filter's command still runs after the program has ended.
    void commandsDoNotKeepTheTrapPort()
    {
        // The filter matches linkDown from any source and runs a command that outlives the window
        // by seconds.
        mwTrap* window = open(11167, {"any,1.3.6.1.6.3.1.1.5.3,execute,sleep 5"});
        QVERIFY(SimSwitch::sendTrap(linkDown(11167, 1)));
        // snmp_input runs the execute filters before it queues the record, so one queued trap
        // means the command has been started.
        QTRY_COMPARE_WITH_TIMEOUT(queuedTraps(), 1, 15000);
        delete window;
        QUdpSocket again;
        // The bind succeeds only if no process, the still sleeping command included, holds port
        // 11167.
        QVERIFY2(again.bind(QHostAddress::AnyIPv4, 11167), qPrintable(again.errorString()));
    }

    void closeDuringABurst_data()
    {
        QTest::addColumn<bool>("idle");
        QTest::newRow("while the first passes run") << false;
        // Each trap of a monitored port then asks for a re-poll of its row.
        QTest::newRow("while the thread waits between passes") << true;
    }

    void closeDuringABurst()
    {
        QFETCH(bool, idle);
        // Each row listens on its own port, and neither uses the command test's 11167.
        const int port = idle ? 11169 : 11168;
        mwTrap* window = open(port, {}, 60);
        // matchMonitoredPort asks for a re-poll only while monIdle holds, so this row waits for
        // the first passes to end.
        if (idle)
            QTRY_VERIFY_WITH_TIMEOUT(monIdle, 30000);
        // No test clears the queue, so the burst is counted from whatever the earlier rows left.
        const int before = queuedTraps();
        std::atomic<bool> stop{false};
        // The cycle walks the four controlled ports in turn: traps 0, 4, 8 name port 1, traps 1,
        // 5, 9 port 2.
        std::unique_ptr<QThread> sender(QThread::create([&stop, port] {
            for (int number = 0; !stop; ++number)
                SimSwitch::sendTrap(linkDown(port, number % 4 + 1));
        }));
        sender->start();
        QTRY_VERIFY_WITH_TIMEOUT(queuedTraps() >= before + 20, 20000);
        QElapsedTimer closing;
        closing.start();
        // Only the destructor is timed, and the sender stops only after it, so traps keep coming
        // all through the close.
        delete window;
        const qint64 took = closing.elapsed();
        stop = true;
        QVERIFY(sender->wait(10000));
        qInfo("closed in %lld ms", took);
        // The longest wait of the monitor thread is one unanswered request: about 6 s.
        QVERIFY2(took < 8000, qPrintable(QString::number(took)));
    }
};

QTEST_MAIN(TestTrapShutdown)
#include "test_trap_shutdown.moc"
