// The polling thread: passes, single-row requests, the waits between passes and the stop.
#include "poll/thread_mon.h"
#include "support/poll_folder.h"
#include "support/sim_switch.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString swA = QStringLiteral("127.0.0.2");
const QString nameGet = QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.");

void setRows(int count)
{
    pollfolder::setRows(pollfolder::portsOf(swA, count));
}

// Texts as the turns of the thread gave them: each turn ends with the empty status text.
QList<QStringList> inTurns(const QStringList& texts)
{
    QList<QStringList> result{{}};
    for (const QString& text : texts) {
        if (text.isEmpty())
            result << QStringList();
        else
            result.last() << text;
    }
    result.removeLast();
    return result;
}

}  // namespace

class TestThreadMon : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<SimSwitch> a;
    // Answers the dummy request of the wait (community "z"), so a wait step is a second.
    std::unique_ptr<SimSwitch> local;
    MyThreadMon thread;
    QStringList events;  // end-of-turn "", delay texts and "menu", as the GUI gets them
    QStringList seen;    // what a test collects besides, as the GUI gets it

    // The ifIndex of every poll, in order, read from the switch's request log.
    QList<int> polledPorts()
    {
        QList<int> ports;
        for (const QString& line : a->requests())
            if (line.startsWith(nameGet))
                ports << line.mid(nameGet.size()).toInt();
        return ports;
    }

    QList<QStringList> turns() const { return inTurns(events); }

    void start()
    {
        monRunning = true;
        thread.start();
    }

    // As the main window's destructor stops it; a stop ignored would take minutes.
    bool stop()
    {
        monRunning = false;
        requestPoll(-1);
        return thread.wait(15000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pollfolder::prepare(folder));
        connect(communic, &Communic::sendStatus, this, [this](const QString& text) {
            if (text.isEmpty() || text.startsWith(QLatin1String("Delay")))
                events << text;
        });
        connect(communic, &Communic::sendEnableMenu, this, [this] { events << QStringLiteral("menu"); });

        a = std::make_unique<SimSwitch>(swA, QStringList{"brisol"}, QStringList{}, QJsonDocument::fromJson(R"({
          "ports": {"1": {}, "2": {}, "3": {}, "4": {}},
          "fdb": [{"mac": "00:1a:2b:3c:4d:5e", "port": 1}]})").object());
        local = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.1"), QStringList{"z"}, QStringList{});
        QVERIFY2(a->start(), qPrintable(a->output()));
        QVERIFY2(local->start(), qPrintable(local->output()));
    }

    void init()
    {
        firstPassDone = false;
        resumeRow = 0;
        lastPassEndMs = 0;
        pollRequest = false;
        monIdle = false;
        events.clear();
        a->clearRequests();
    }

    void cleanup()
    {
        QVERIFY(a->resume());
        if (thread.isRunning() && !stop()) {
            // A thread left running would abort the test at exit and orphan its switches.
            thread.terminate();
            thread.wait();
            QFAIL("the thread did not stop");
        }
    }

    // With passes shorter than the period the waits alternate: none, one, none, one.
    void waitsAlternate()
    {
        setRows(1);
        pollperiod = 2;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(turns().size() >= 4, 20000);
        QVERIFY(stop());
        const QList<QStringList> t = turns();
        QCOMPARE(t[0], QStringList{});
        const QStringList wait{"Delay: left 2 sec.", "Delay: left 1 sec."};
        QCOMPARE(t[1], QStringList{"menu"} + wait);
        QCOMPARE(t[2], QStringList{"menu"});
        QCOMPARE(t[3], QStringList{"menu"} + wait);
        QVERIFY(monIdle);
    }

    // A request raised while row 1 is polled is served next; the pass then goes on at row 2.
    void requestServedAfterTheCurrentRow()
    {
        setRows(4);
        pollperiod = 300;
        bool asked = false;
        const auto hook = connect(
            communic, &Communic::sendStatus, this,
            [&](const QString& text) {
                if (!asked && text.startsWith(QLatin1String("Device monitoring: 127.0.0.2, port: port2"))) {
                    asked = true;
                    requestPoll(3);
                }
            },
            Qt::DirectConnection);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(polledPorts().size() >= 5, 20000);
        // Only once the thread has stopped: it may be inside the hook.
        QVERIFY(stop());
        disconnect(hook);
        QCOMPARE(polledPorts().mid(0, 5), (QList<int>{1, 2, 4, 3, 4}));
    }

    // The stop of a closing window ends the pass after the row being polled.
    void stopDuringAPass()
    {
        setRows(4);
        pollperiod = 300;
        const auto hook = connect(
            communic, &Communic::sendStatus, this,
            [](const QString& text) {
                if (text.startsWith(QLatin1String("Device monitoring: 127.0.0.2, port: port2"))) {
                    monRunning = false;
                    requestPoll(-1);
                }
            },
            Qt::DirectConnection);
        start();
        QVERIFY(thread.wait(20000));
        disconnect(hook);
        QCOMPARE(polledPorts(), (QList<int>{1, 2}));
    }

    // ... and a wait at its next step, long before the period is over.
    void stopDuringAWait()
    {
        setRows(1);
        pollperiod = 300;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("Delay: left 299 sec.")), 20000);
        QVERIFY(stop());
    }

    // A closing window does not wait for every timeout of a switch that stopped answering.
    void stopWithASilentSwitch()
    {
        {
            QMutexLocker locker(&dataLock);
            freeAll(monRows);
            monRows << new MonRow;
            monRows[0]->device = QStringLiteral("127.0.0.9");
            monRows[0]->ifIndex = 1;
        }
        pollperiod = 300;
        start();
        QTest::qWait(500);  // inside the first walk of the forwarding table
        QVERIFY(stop());
        QTRY_VERIFY(events.contains(QString()));
        QVERIFY(!events.contains(QStringLiteral("Delay: left 300 sec.")));
    }

    // A switch that stopped answering costs one timeout a pass: the pass's first request to
    // it. Every pass asks it again; a pass interrupted by a request goes on without asking it.
    void silentSwitchOnceAPass()
    {
        setRows(3);
        pollperiod = 1;
        seen.clear();
        const auto collect = connect(communic, &Communic::sendStatus, this, [this](const QString& text) {
            if (text.isEmpty() || text.contains(QLatin1String("!STAT_TIMEOUT")))
                seen << text;
        });
        std::atomic<bool> interrupted{false};
        const auto hook = connect(
            communic, &Communic::sendStatus, this,
            [&](const QString& text) {
                if (text.startsWith(QLatin1String("I can not get port statistics 1 ")) && !interrupted.exchange(true))
                    requestPoll(-1);
            },
            Qt::DirectConnection);
        QVERIFY(a->suspend());
        start();
        QTRY_VERIFY_WITH_TIMEOUT(seen.count(QString()) >= 3, 30000);
        QVERIFY(stop());
        disconnect(hook);
        disconnect(collect);
        QVERIFY(a->resume());

        const QString walk = QStringLiteral("I can not get a table MAC !STAT_TIMEOUT");
        const QString row = QStringLiteral("I can not get port statistics %1 !STAT_TIMEOUT getMonOID");
        QCOMPARE(inTurns(seen).mid(0, 3), (QList<QStringList>{
                                               {walk, row.arg(1)},                       // interrupted after row 0
                                               {row.arg(2), row.arg(3)},                 // the same pass goes on
                                               {walk, row.arg(1), row.arg(2), row.arg(3)},  // the next pass
                                           }));
    }

    // A switch silent in the last pass of a thread, answering again when "Restart" starts the
    // next one: the new thread's first pass asks it, since what the old one remembered is gone.
    void restartAsksASilentSwitchAtOnce()
    {
        setRows(3);
        pollperiod = 300;
        lastPassEndMs = QDateTime::currentMSecsSinceEpoch() - 300000;  // no wait after the pass
        std::atomic<bool> restarted{false};
        const auto hook = connect(
            communic, &Communic::sendStatus, this,
            [&](const QString& text) {
                if (text.startsWith(QLatin1String("I can not get port statistics 3 ")) && !restarted.exchange(true))
                    monRunning = false;  // as "Restart" does, in the silent pass
            },
            Qt::DirectConnection);
        QVERIFY(a->suspend());
        start();
        QVERIFY(thread.wait(30000));
        disconnect(hook);
        QVERIFY(restarted);
        QVERIFY(a->resume());
        QTest::qWait(500);  // the requests that waited in its socket
        a->clearRequests();
        events.clear();
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!events.isEmpty(), 30000);  // the end of the first turn
        QCOMPARE(polledPorts(), (QList<int>{1, 2, 3}));
    }

    // "Restart" clears monRunning alone: the pass and its wait run out first.
    void restartLetsTheWaitRunOut()
    {
        setRows(1);
        pollperiod = 2;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("Delay: left 2 sec.")), 20000);
        monRunning = false;
        QVERIFY(thread.wait(10000));
        QTRY_COMPARE(events.mid(events.indexOf(QStringLiteral("Delay: left 2 sec."))),
                     (QStringList{"Delay: left 2 sec.", "Delay: left 1 sec.", ""}));
    }
};

QTEST_MAIN(TestThreadMon)
#include "test_thread_mon.moc"
