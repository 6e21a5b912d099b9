// "Disable port", "Enable port", "Clear FDB (1)" and "Clear FDB (2)": the SETs that reach the
// simulated switches, the status texts, and the re-poll of a switched port.
#include "app/communic.h"
#include "app/globals.h"
#include "app/mwtrap.h"
#include "monitor/port_control.h"
#include "platform/ping.h"
#include "poll/thread_mon.h"
#include "support/app_folder.h"
#include "support/sim_switch.h"
#include "ui_mwtrap.h"

#include <QFile>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// A SET as the simulator records it; Disable port sends 2 and Enable port sends 1 for port 5.
const QString adminSet5 = QStringLiteral("set 1.3.6.1.2.1.2.2.1.7.5 integer %1");
// Clear FDB (1) sends this line with its fixed value 7.
const QString fdb1Set = QStringLiteral("set 1.3.6.1.4.1.171.10.94.89.89.1.2.0 integer 7");
// Clear FDB (2) fills %1 from oidValueFDB2, "2" unless a test changes it.
const QString fdb2Set = QStringLiteral("set 1.3.6.1.4.1.171.12.1.2.11.1.0 integer %1");

QStringList setsOf(const SimSwitch& sim)
{
    // Keeps only writes; the monitor thread's polls reach the simulators as requests too.
    return sim.requests().filter(QRegularExpression(QStringLiteral("^set ")));
}

QJsonObject fixture(const char* json)
{
    // Invalid JSON gives an empty object, so a typo here shows up as a switch without ports.
    return QJsonDocument::fromJson(json).object();
}

bool adminUp(int row)
{
    // monRows is shared with the monitor thread, so it and the settings below are read and written
    // under dataLock.
    QMutexLocker locker(&dataLock);
    return monRows[row]->adminUp;
}

void setOid(QString* setting, const QString& value)
{
    QMutexLocker locker(&dataLock);
    *setting = value;
}

}  // namespace

// The window's own monitor thread polls the simulated switches, so checks that wait on a poll use
// QTRY with a timeout.
class TestPortControl : public QObject {
    Q_OBJECT

    QTemporaryDir snmpDir;
    std::unique_ptr<SimSwitch> first, second, third, local;
    mwTrap* window = nullptr;
    // Every status text, in the GUI thread: the SETs' at once, the monitor thread's queued.
    QStringList statuses;
    // Context of the status connection; it lives in the GUI thread, so queued texts arrive there,
    // and it ends the connection when the test object goes.
    QObject statusReceiver;
    // Size of debug.txt at the last clearAll(); debugLines() starts reading there.
    qint64 debugMark = 0;

    QStringList shownStatuses()
    {
        QStringList texts;
        // The monitor thread's wait shows its own texts meanwhile.
        for (const QString& text : qAsConst(statuses)) {
            if (text.startsWith(QLatin1String("Installation")))
                texts << text;
        }
        // Each call reports only the texts since the previous call or clearAll().
        statuses.clear();
        return texts;
    }

    void clearAll()
    {
        // Resets request logs, collected texts and the debug mark, so each check sees only what
        // the next action causes.
        for (SimSwitch* sim : {first.get(), second.get(), third.get()})
            sim->clearRequests();
        statuses.clear();
        debugMark = QFileInfo(QStringLiteral("debug.txt")).size();
    }

    // The debug lines written since the last clearAll().
    QStringList debugLines()
    {
        QFile file(QStringLiteral("debug.txt"));
        // A missing file, or a mark beyond its end, gives no lines.
        if (!file.open(QIODevice::ReadOnly) || !file.seek(debugMark))
            return {};
        QStringList lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << line.section(QLatin1Char(','), 1);
        return lines;
    }

private slots:
    void initTestCase()
    {
        // Points the SNMP library's persistent files at a temporary folder that lives as long as
        // the test object.
        qputenv("SNMP_PERSISTENT_DIR", snmpDir.path().toLocal8Bit());
        // A pinger that does nothing keeps broadcast pings off the network.
        setPinger([](const QString&) {});
        const QStringList read{"public"}, write{"private"};
        first = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.2"), read, write,
                                            fixture(R"({"ports": {"1": {}, "5": {"name": "gi5"}}})"));
        second = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.3"), read, write,
                                             fixture(R"({"ports": {"1": {}}})"));
        // Refuses every SET with an error status.
        third = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.4"), read, write,
                                            fixture(R"({"ports": {"1": {}}, "writable": false})"));
        local = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.1"), QStringList{"z"}, QStringList{});
        for (SimSwitch* sim : {first.get(), second.get(), third.get(), local.get()})
            QVERIFY2(sim->start(), qPrintable(sim->output()));
        // pollperiod 2 is only the starting value; after the first cycle it becomes 300.
        appfolder::writeSettings(11183, {QStringLiteral("community_read=public"),
                                         QStringLiteral("community_write=private"), QStringLiteral("pollperiod=2")});
        // deviceList: 127.0.0.2, 127.0.0.4, 127.0.0.3.
        appfolder::writeFile(QStringLiteral("controlports.txt"),
                             {QStringLiteral("127.0.0.2,5,S5"), QStringLiteral("127.0.0.2,1,S1"),
                              QStringLiteral("127.0.0.4,1,D1"), QStringLiteral("127.0.0.3,1,C1")});
        window = new mwTrap;
        // On before any action, so the begin, end and marker lines the tests read get written.
        debugLogOn = true;
        connect(communic, &Communic::sendStatus, &statusReceiver, [this](const QString& text) { statuses << text; });
        // Up to 30 s for the first poll cycle to finish.
        QTRY_VERIFY_WITH_TIMEOUT(monIdle, 30000);
        QMutexLocker locker(&dataLock);
        pollperiod = 300;  // the thread then waits, serving poll requests at each step
    }

    void cleanupTestCase()
    {
        debugLogOn = false;
        delete window;
        setPinger(nullptr);
        appfolder::removeFiles({QStringLiteral("setting.txt"), QStringLiteral("controlports.txt"),
                                QStringLiteral("debug.txt")});
    }

    void disableAndEnable()
    {
        // The first poll must report port 5 up before Disable port is tried; current row 0 selects
        // that port.
        QTRY_VERIFY_WITH_TIMEOUT(adminUp(0), 10000);
        window->ui->twMon->setCurrentCell(0, 0);
        clearAll();
        window->on_portoff();
        // One SET, value 2, to first only; the marker line shows the completed path was taken.
        QCOMPARE(setsOf(*first), QStringList{adminSet5.arg(2)});
        QCOMPARE(shownStatuses(), QStringList{"Installation completed"});
        QVERIFY(debugLines().contains(QStringLiteral("===port on/off===")));
        // The re-poll after the SET brings admin down into the row, and its first cell turns
        // black.
        QTRY_VERIFY_WITH_TIMEOUT(!adminUp(0), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window->ui->twMon->item(0, 0)->background().color(), QColor(Qt::black), 5000);

        clearAll();
        window->on_porton();
        // Value 1 this time; the colour leaves black once a re-poll sees the port up again.
        QCOMPARE(setsOf(*first), QStringList{adminSet5.arg(1)});
        QTRY_VERIFY_WITH_TIMEOUT(adminUp(0), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(window->ui->twMon->item(0, 0)->background().color() != QColor(Qt::black), 5000);
        QVERIFY(setsOf(*second).isEmpty() && setsOf(*third).isEmpty());
    }

    void errorStatusIsNotCompleted()
    {
        // Row 2 is third's port 1, and third refuses every SET.
        window->ui->twMon->setCurrentCell(2, 0);
        clearAll();
        window->on_portoff();
        QCOMPARE(setsOf(*third), QStringList{QStringLiteral("set 1.3.6.1.2.1.2.2.1.7.1 integer 2")});
        QCOMPARE(shownStatuses(), QStringList{"Installation not completed"});
        const QStringList lines = debugLines();
        QVERIFY(lines.contains(QStringLiteral("end setsnmmoid Installation not completed")));
        // A refused SET ends "not completed" and writes no marker.
        QVERIFY(!lines.contains(QStringLiteral("===port on/off===")));
    }

    // A SET to an address where nothing answers waits the library's 6 s. Meanwhile the window
    // paints what asks to be painted (a 10 ms timer asks) with no gap much above the 100 ms an
    // operator sees as a stall, and the monitor thread's countdown of its wait reaches the
    // status bar.
    void silentAddressTimesOut()
    {
        // Paint events arrive only while the window is shown and exposed.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QWidget* viewport = window->ui->twMon->viewport();
        QElapsedTimer clock;
        QVector<qint64> paints;
        // Records the time of each viewport paint; returning false lets the paint go on.
        struct PaintTimes : QObject {
            const QElapsedTimer& clock;
            QVector<qint64>& times;
            PaintTimes(const QElapsedTimer& c, QVector<qint64>& t) : clock(c), times(t) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    times << clock.elapsed();
                return false;
            }
        } paintTimes(clock, paints);
        viewport->installEventFilter(&paintTimes);
        QStringList messages;
        QObject counter;
        QTimer timer;
        // Every 10 ms the timer notes each new status text and asks for a repaint, so a long gap
        // between paints means the event loop did not run.
        connect(&timer, &QTimer::timeout, &counter, [&] {
            const QString message = window->statusBar()->currentMessage();
            if (messages.isEmpty() || messages.last() != message)
                messages << message;
            viewport->update();
        });
        clearAll();
        clock.start();
        timer.start(10);
        setsnmmovalue(QStringLiteral("127.0.0.9"), QStringLiteral("1.3.6.1.2.1.2.2.1.7.1"), 'i',
                      QStringLiteral("2"));
        const qint64 setMs = clock.elapsed();
        timer.stop();
        // Removed before paintTimes goes out of scope at the end of the function.
        viewport->removeEventFilter(&paintTimes);
        window->hide();

        QCOMPARE(shownStatuses(), (QStringList{"Installation !STAT_TIMEOUT", "Installation not completed"}));
        qint64 longestGap = 0;
        qint64 last = 0;
        // Starting from 0 and ending at the SET's end time also counts a stall before the first
        // paint or after the last.
        for (const qint64 paint : qAsConst(paints) + QVector<qint64>{setMs}) {
            longestGap = qMax(longestGap, paint - last);
            last = paint;
        }
        qInfo("the SET waited %lld ms: %d paints, the longest gap %lld ms", setMs, int(paints.size()), longestGap);
        QVERIFY2(setMs >= 5000, qPrintable(QString::number(setMs)));
        QVERIFY2(longestGap < 200, qPrintable(QString::number(longestGap)));
        // At least two different countdown texts show the countdown moved, not only appeared.
        QVERIFY2(messages.filter(QStringLiteral("Delay: left")).size() >= 2, qPrintable(messages.join('|')));
    }

    void noRowSendsNothing()
    {
        window->ui->twMon->setCurrentCell(-1, -1);
        clearAll();
        window->on_portoff();
        window->on_porton();
        // Nothing is sent for the 99 either.
        setsnmmoid(99, true);
        QVERIFY(setsOf(*first).isEmpty());
        QVERIFY(shownStatuses().isEmpty());
    }

    void clearFdbAddressesItsDevice()
    {
        clearAll();
        window->on_clefdb1();
        // Clear FDB (1) goes to the first device in deviceList, first.
        QCOMPARE(setsOf(*first), QStringList{fdb1Set});
        // The second device of first appearance: the third line's switch, not the fourth's.
        window->on_clefdb2();
        // With the default value "2" the SET reaches third; second, later in deviceList, gets
        // none.
        QCOMPARE(setsOf(*third), QStringList{fdb2Set.arg(2)});
        QVERIFY(setsOf(*second).isEmpty());
    }

    void clearFdbValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("debugLine");
        // An empty type skips both the SET and the status text; only the handler's end line is
        // logged.
        QTest::newRow("empty type sends nothing") << "" << "2" << QStringList() << QStringList() << "end on_clefdb2";
        // Value 5 goes out as given; third refuses it, so the status reads not completed.
        QTest::newRow("integer") << "i" << "5" << QStringList{fdb2Set.arg(5)}
                                 << QStringList{"Installation not completed"}
                                 << "end setsnmmovalue Installation not completed";
        // A value that is not an integer, an unknown letter, and a character above Latin-1 (logged
        // as "none") are refused before sending, with the reason in the debug log.
        QTest::newRow("value not an integer") << "i" << "abc" << QStringList()
                                              << QStringList{"Installation not completed"} << "SET not sent: type i";
        QTest::newRow("unknown type letter") << "z" << "1" << QStringList()
                                             << QStringList{"Installation not completed"} << "SET not sent: type z";
        QTest::newRow("type outside Latin-1") << QString(QChar(0x0436)) << "1" << QStringList()
                                              << QStringList{"Installation not completed"} << "SET not sent: type none";
    }

    void clearFdbValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QStringList, sets);
        QFETCH(QStringList, shown);
        QFETCH(QString, debugLine);
        // The settings are shared with the monitor thread, so setOid() changes them under the
        // lock.
        setOid(&oidTypeFDB2, type);
        setOid(&oidValueFDB2, value);
        clearAll();
        window->on_clefdb2();
        // Defaults come back before any check, so a failing compare cannot leave a bad type or
        // value for later tests.
        setOid(&oidTypeFDB2, QStringLiteral("i"));
        setOid(&oidValueFDB2, QStringLiteral("2"));
        QCOMPARE(setsOf(*third), sets);
        QCOMPARE(shownStatuses(), shown);
        const QStringList lines = debugLines();
        QVERIFY2(!lines.filter(debugLine).isEmpty(), qPrintable(lines.join('\n')));
        if (sets.isEmpty())
            QVERIFY(third->requests().filter(QStringLiteral("1.3.6.1.4.1.171.12.1.2.11.1.0")).isEmpty());
    }

    // Nothing goes to the library's default peer (this host) when there is no address.
    void noAddressSendsNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caller");
        QTest::newRow("Clear FDB (2) with one switch") << "clefdb2" << "setsnmmovalue";
        QTest::newRow("Disable port of a row without address") << "portoff" << "setsnmmoid";
        QTest::newRow("Enable port of a row without address") << "porton" << "setsnmmoid";
    }

    void noAddressSendsNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, caller);
        QStringList devices;
        QString rowDevice;
        {
            QMutexLocker locker(&dataLock);
            devices = deviceList;
            rowDevice = monRows[1]->device;
            // One device leaves Clear FDB (2) without a second address; an empty device leaves row
            // 1's Disable and Enable without one.
            deviceList = QStringList{devices.first()};
            monRows[1]->device.clear();
        }
        window->ui->twMon->setCurrentCell(1, 0);
        clearAll();
        if (action == QLatin1String("clefdb2"))
            window->on_clefdb2();
        else if (action == QLatin1String("portoff"))
            window->on_portoff();
        else
            window->on_porton();
        {
            // Restored before the checks, for the same reason as in clearFdbValues().
            QMutexLocker locker(&dataLock);
            deviceList = devices;
            monRows[1]->device = rowDevice;
        }
        QCOMPARE(shownStatuses(), QStringList{"Installation not completed"});
        const QStringList lines = debugLines();
        QVERIFY2(lines.contains(QStringLiteral("SET not sent: no address")), qPrintable(lines.join('\n')));
        // The caller still logs its end as not completed, and no marker is written.
        QVERIFY(lines.contains("end " + caller + " Installation not completed"));
        QVERIFY(!lines.contains(QStringLiteral("===port on/off===")));
    }

    void nothingWhileNotIdle()
    {
        window->ui->twMon->setCurrentCell(0, 0);
        clearAll();
        // With monIdle false, as while the monitor thread is busy, each handler returns without
        // acting.
        monIdle = false;
        window->on_portoff();
        window->on_porton();
        window->on_clefdb1();
        window->on_clefdb2();
        monIdle = true;
        for (SimSwitch* sim : {first.get(), second.get(), third.get()})
            QVERIFY(setsOf(*sim).isEmpty());
        QVERIFY(shownStatuses().isEmpty());
        // Each handler logs only its begin and end, in call order; no setsnm line appears, so no
        // SET was attempted.
        QCOMPARE(debugLines().filter(QRegularExpression(QStringLiteral("on_|setsnm"))), (QStringList{"begin on_portoff", "end on_portoff", "begin on_porton", "end on_porton",
                                            "begin on_clefdb1", "end on_clefdb1", "begin on_clefdb2",
                                            "end on_clefdb2"}));
    }
};

QTEST_MAIN(TestPortControl)
#include "test_port_control.moc"
