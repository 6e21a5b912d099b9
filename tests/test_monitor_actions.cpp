// The monitor thread's actions of the main window: "Restart", "Update", "Check IP by ARP"
// and "Clear MAC==IP", with the whole window and a simulated switch.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "poll/thread_mon.h"
#include "platform/host_arp.h"
#include "platform/ping.h"
#include "support/app_folder.h"
#include "support/modal_driver.h"
#include "support/sim_switch.h"
#include "ui_mwtrap.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Host ARP table text; its MAC is the one the switch has learnt on port 1, so row 0 gets IP
// 192.0.2.10.
const char* listing =
    "  Internet Address      Physical Address      Type\r\n"
    "  192.0.2.10            00-1a-2b-3c-4d-5e     dynamic\r\n";

// An IF-MIB ifName get for interface 3, asked when port 3 is polled.
const QString nameGet3 = QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.3");

QString rowText(int row, QString MonRow::*field)
{
    QMutexLocker locker(&dataLock);
    // Reads one MonRow text field, chosen by member pointer, under dataLock.
    return monRows[row]->*field;
}

int queuedTraps()
{
    QMutexLocker locker(&dataLock);
    return trapQueue.size();
}

QStringList linkDown(int ifIndex)
{
    const QString n = QString::number(ifIndex);
    return {"-v2c", "-c", "brisol", "--clientaddr=127.0.0.2", "127.0.0.1:11181", "", "1.3.6.1.6.3.1.1.5.3",
            "1.3.6.1.2.1.2.2.1.1." + n, "i", n};
}

int learntMacs()
{
    QMutexLocker locker(&dataLock);
    return portMacs.size();
}

}  // namespace

class TestMonitorActions : public QObject {
    Q_OBJECT

    QTemporaryDir snmpDir;
    std::unique_ptr<SimSwitch> a;
    std::unique_ptr<SimSwitch> local;  // answers the wait's dummy requests at once
    mwTrap* window = nullptr;
    // Read by the ARP source lambda, so replacing it changes what the next ARP read sees.
    QByteArray arpSource = listing;

    QTableWidget* table() const { return window->ui->twMon; }

private slots:
    void initTestCase()
    {
        qputenv("SNMP_PERSISTENT_DIR", snmpDir.path().toLocal8Bit());
        // Pings do nothing in this run.
        setPinger([](const QString&) {});
        setHostArpSource([this] { return arpSource; });
        a = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.2"), QStringList{"brisol"}, QStringList{},
                                        QJsonDocument::fromJson(R"({
          "ports": {"1": {"name": "gi1"}, "3": {"name": "gi3"}},
          "fdb": [{"mac": "00:1a:2b:3c:4d:5e", "port": 1}, {"mac": "08:00:27:00:00:01", "port": 3}]})")
                                            .object());
        local = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.1"), QStringList{"z"}, QStringList{});
        QVERIFY2(a->start(), qPrintable(a->output()));
        QVERIFY2(local->start(), qPrintable(local->output()));
        // A 2-second period so the first poll and the restart finish fast; restart then raises it
        // to 300.
        appfolder::writeSettings(11181, {QStringLiteral("pollperiod=2")});
        // Both switch ports are monitored: port 1 becomes row 0 and port 3 row 1.
        appfolder::writeFile(QStringLiteral("controlports.txt"),
                             {QStringLiteral("127.0.0.2,1,S1"), QStringLiteral("127.0.0.2,3,S3")});
        window = new mwTrap;
        // Waits for the first poll to finish before any test runs.
        QTRY_VERIFY_WITH_TIMEOUT(monIdle, 20000);
    }

    void cleanupTestCase()
    {
        delete window;
        setPinger(nullptr);
        setHostArpSource(nullptr);
        appfolder::removeFiles({QStringLiteral("setting.txt"), QStringLiteral("controlports.txt")});
    }

    // Runs first, while the period is short: the thread ends its wait and starts again, while
    // a settings dialog opened during the restart is still open, and reads traps meanwhile.
    void restart()
    {
        a->clearRequests();
        bool restartedWhileOpen = false;
        bool trapReadWhileOpen = false;
        bool closed = false;
        modal::whenShown(
            [&](QDialog* dialog) {
                restartedWhileOpen = QTest::qWaitFor([this] { return monIdle && window->monThread->isRunning(); },
                                                     20000);
                {
                    QMutexLocker locker(&dataLock);
                    pollperiod = 300;  // the later actions run during the restarted thread's long wait
                }
                const int before = queuedTraps();
                // A port that is not monitored: its trap asks for no poll that later cases would meet.
                trapReadWhileOpen = SimSwitch::sendTrap(linkDown(2))
                                    && QTest::qWaitFor([before] { return queuedTraps() > before; }, 10000);
                dialog->reject();
                closed = true;
            },
            10000);
        // Opens the settings dialog 100 ms after the restart begins, while on_refor is still
        // running.
        QTimer::singleShot(100, window, [this] { window->ssgen(); });
        window->on_refor();
        QTRY_VERIFY_WITH_TIMEOUT(closed, 40000);
        QVERIFY(restartedWhileOpen);
        QVERIFY(trapReadWhileOpen);
        QVERIFY(window->monThread->isRunning());
        QVERIFY(monIdle);
        // The restarted thread polls again and asks for port 3's name.
        QTRY_VERIFY_WITH_TIMEOUT(a->requests().contains(nameGet3), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rowText(1, &MonRow::macText), QStringLiteral("08 00 27 00 00 01 \n"), 10000);
    }

    void updateWithoutARow()
    {
        // With no current row, Update learns nothing and requests no poll.
        table()->setCurrentCell(-1, -1);
        const int learnt = learntMacs();
        window->on_update();
        QCOMPARE(learntMacs(), learnt);
        QVERIFY(!pollRequest);
    }

    void update()
    {
        const int macColumn = window->midx(QStringLiteral("MAC"));
        QVERIFY(macColumn >= 0);
        table()->setCurrentCell(1, 0);
        if (!table()->item(1, macColumn))
            table()->setItem(1, macColumn, new QTableWidgetItem);
        table()->item(1, macColumn)->setText(QStringLiteral("old"));
        a->clearRequests();
        window->on_update();
        // Update clears the row's MAC cell and IP text at once, before the switch answers.
        QCOMPARE(table()->item(1, macColumn)->text(), QString());
        QCOMPARE(rowText(1, &MonRow::ipText), QString());
        // Served at the next step of the wait, with a fresh forwarding table.
        QTRY_VERIFY_WITH_TIMEOUT(a->requests().contains(nameGet3), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rowText(1, &MonRow::macText), QStringLiteral("08 00 27 00 00 01 \n"), 10000);
        // The MAC has no ARP entry, so its IP line is "-".
        QCOMPARE(rowText(1, &MonRow::ipText), QStringLiteral("-\n"));
    }

    void checkIp()
    {
        QTRY_COMPARE_WITH_TIMEOUT(rowText(0, &MonRow::ipText), QStringLiteral("192.0.2.10\n"), 10000);
        table()->setCurrentCell(0, 0);
        // Collects the texts of message boxes opened within 5 seconds and closes the boxes.
        auto boxes = appfolder::closeModalBoxes(5000);
        window->on_checkip();
        table()->setCurrentCell(1, 0);
        window->on_checkip();
        // The found MAC is shown in upper case with dashes; the row-1 MAC has no ARP entry.
        QCOMPARE(*boxes, (QStringList{"00-1A-2B-3C-4D-5E = 192.0.2.10\n", "Address not found"}));
    }

    void cleanMac()
    {
        // A new ARP listing, so the reread after the clear leaves exactly this one entry.
        arpSource = QByteArrayLiteral("  192.0.2.99  00-00-00-00-00-99  dynamic\r\n");
        window->on_cleanmac();
        QCOMPARE(learntMacs(), 0);
        QCOMPARE(rowText(0, &MonRow::macText), QString());
        QCOMPARE(rowText(0, &MonRow::ipText), QString());
        QMutexLocker locker(&dataLock);
        QCOMPARE(arpTable.size(), 1);
        QCOMPARE((*arpTable.begin())->ip, QStringLiteral("192.0.2.99"));
    }
};

QTEST_MAIN(TestMonitorActions)
#include "test_monitor_actions.moc"
