// Two threads in the library at once: while one waits for an answer the other gets in
// within milliseconds, each thread's answers come in their own time whatever the other
// waits for, and traps arriving in a burst while both make requests are each handled
// exactly once, all in the thread that reads traps, with the interface-name GETs
// re-entering the library from inside the callback; the GUI thread's requests meanwhile
// handle none. Run under ThreadSanitizer by tools/tsan-tests.
#include "app/communic.h"
#include "app/globals.h"
#include "snmp/snmp_library.h"
#include "snmp/snmp_set.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"
#include "trap/trap_listener.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const QString switchAddress = QStringLiteral("127.0.0.2");
const QString community = QStringLiteral("public");
const QString writeCommunity = QStringLiteral("private");
// Nothing listens there: a request to it waits its whole timeout.
const QString silentAddress = QStringLiteral("127.0.0.9");
const QString sequenceOid = QStringLiteral("1.3.6.1.4.1.99999.1.0");
constexpr int portCount = 4;
constexpr int trapCount = 200;

// How long each trap's handling took, from the debug lines written since `mark` (a byte
// offset): "begin snmp_input" to its own "end snmp_input", nested handlings matched as such.
QVector<qint64> trapHandlingMs(qint64 mark)
{
    QFile file(QStringLiteral("debug.txt"));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(mark))
        return {};
    QVector<qint64> took;
    QVector<QDateTime> begun;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QDateTime time = QDateTime::fromString(line.section(',', 0, 0), QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz"));
        const QString text = line.section(',', 1);
        if (text == QLatin1String("begin snmp_input"))
            begun << time;
        else if (text.startsWith(QLatin1String("end snmp_input")) && !begun.isEmpty())
            took << begun.takeLast().msecsTo(time);
    }
    return took;
}

QStringList numberedTrap(int number)
{
    const QString port = QString::number(number % portCount + 1);
    return {"-v2c", "-c", community, "--clientaddr=" + switchAddress, "127.0.0.1:11163", "",
            "1.3.6.1.6.3.1.1.5.3", "1.3.6.1.2.1.2.2.1.1." + port, "i", port,
            sequenceOid, "i", QString::number(number)};
}

}  // namespace

class TestTrapConcurrency : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    std::unique_ptr<SimSwitch> sim;

private slots:
    void initTestCase()
    {
        QVERIFY(trapserving::openListener(work, QStringLiteral("11163")));
        sim.reset(new SimSwitch(switchAddress, {community}, {writeCommunity}, QJsonDocument::fromJson(R"({
            "ports": {"1": {}, "2": {}, "3": {}, "4": {}}})").object()));
        QVERIFY(sim->start());
        QMutexLocker locker(&dataLock);
        for (int port = 1; port <= portCount; ++port) {
            auto* row = new MonRow;
            row->device = switchAddress;
            row->ifIndex = port;
            row->socket = QStringLiteral("S-%1").arg(port);
            monRows << row;
            const QString mac = QStringLiteral("00 00 00 00 00 %1 ").arg(port, 2, 10, QLatin1Char('0'));
            portMacs << new PortMac{port, 3, mac, switchAddress};
            arpTable << new ArpEntry{QStringLiteral("127.0.1.%1").arg(port), mac};
        }
        monIdle = true;
        community_write = writeCommunity;
    }

    void cleanupTestCase()
    {
        closeTrap();
        sim.reset();
    }

    void guiThreadDuringTheDummyRequest_data()
    {
        QTest::addColumn<bool>("set");
        QTest::newRow("an OID parse") << false;
        QTest::newRow("a SET") << true;
    }

    // The monitor thread's dummy request waits 6 s for an agent that never answers; an OID
    // parse or a SET from the GUI thread meanwhile takes its own time only.
    void guiThreadDuringTheDummyRequest()
    {
        QFETCH(bool, set);
        std::atomic<qint64> dummyMs{-1};
        std::unique_ptr<QThread> monitor(QThread::create([&dummyMs] { dummyMs = zaglushka(); }));
        monitor->start();
        QThread::msleep(300);
        sim->clearRequests();
        const QString adminStatus = QStringLiteral("1.3.6.1.2.1.2.2.1.7.1");
        QElapsedTimer took;
        took.start();
        OidVector parsed;
        const bool done =
            set ? sendSet(QStringLiteral("adminStatus"), switchAddress, adminStatus, 'i', QStringLiteral("2"))
                      == snmplib::Status::Success
                : snmplib::parseOid(adminStatus, &parsed);
        const qint64 ms = took.elapsed();
        QVERIFY(monitor->wait(20000));
        qInfo("%s during the dummy request (%lld ms): %lld ms", QTest::currentDataTag(), dummyMs.load(), ms);
        QVERIFY(done);
        if (set)
            QVERIFY(sim->requests().contains(QStringLiteral("set ") + adminStatus + QStringLiteral(" integer 2")));
        QVERIFY2(ms < 500, qPrintable(QString::number(ms)));
        // The dummy request still waited its whole timeout.
        QVERIFY2(dummyMs >= 5000, qPrintable(QString::number(dummyMs)));
    }

    void answersWhileTheOtherThreadWaits_data()
    {
        QTest::addColumn<bool>("guiThreadAsks");
        QTest::newRow("the GUI thread asks") << true;
        QTest::newRow("the other thread asks") << false;
    }

    // One thread asks a switch that answers at once while the other waits in requests to a
    // silent agent: each answer comes in its own time, never after the other thread's wait
    // or at the request's own timeout.
    void answersWhileTheOtherThreadWaits()
    {
        QFETCH(bool, guiThreadAsks);
        OidVector upTime;
        QVERIFY(snmplib::parseOid(trapserving::upTimeOid(), &upTime));
        std::atomic<bool> asking{true};
        auto waitForSilence = [&asking, &upTime] {
            while (asking) {
                snmplib::Session session(silentAddress, community, snmplib::Patience{2000, 0});
                session.get({upTime}, nullptr);
            }
        };
        std::atomic<int> answered{0};
        std::atomic<qint64> slowestMs{0};
        auto ask = [&] {
            QThread::msleep(100);
            for (int round = 0; round < 30; ++round) {
                QElapsedTimer took;
                took.start();
                snmplib::Session session(switchAddress, community, snmplib::Patience{3000, 0});
                QVector<snmplib::Variable> answer;
                if (session.get({upTime}, &answer) == snmplib::Status::Success && answer.size() == 1)
                    ++answered;
                slowestMs = std::max<qint64>(slowestMs, took.elapsed());
            }
            asking = false;
        };
        std::unique_ptr<QThread> other(guiThreadAsks ? QThread::create(waitForSilence) : QThread::create(ask));
        other->start();
        if (guiThreadAsks)
            ask();
        else
            waitForSilence();
        QVERIFY(other->wait(20000));
        qInfo("slowest answer: %lld ms", slowestMs.load());
        QCOMPARE(answered.load(), 30);
        QVERIFY2(slowestMs < 1000, qPrintable(QString::number(slowestMs)));
    }

    void burstWhileBothThreadsRequest()
    {
        // What the trap table does with each announcement: take every record announced.
        // The connections end with the test, as the locals they use do.
        QObject receiver;
        QList<TrapEntry*> shown;
        connect(communic, &Communic::sendText, &receiver, [&shown] {
            QMutexLocker locker(&dataLock);
            shown << announcedTraps;
            announcedTraps.clear();
        });

        std::atomic<int> inGuiThread{0}, inOtherThread{0};
        connect(communic, &Communic::sendText, &receiver, [&] {
            ++(QThread::currentThread() == thread() ? inGuiThread : inOtherThread);
        }, Qt::DirectConnection);
        std::atomic<int> guiSets{0};

        std::atomic<bool> stop{false};
        std::atomic<int> senderFailures{0};
        std::unique_ptr<QThread> sender(QThread::create([&senderFailures] {
            for (int number = 0; number < trapCount; ++number) {
                if (!SimSwitch::sendTrap(numberedTrap(number)))
                    ++senderFailures;
            }
        }));
        std::atomic<bool> reading{false};
        std::unique_ptr<QThread> poller(QThread::create([&stop, &reading] {
            snmplib::readTrapsInThisThread();
            reading = true;
            while (!stop)
                getValueOID(trapserving::upTimeOid(), switchAddress, community, false);
        }));
        // Until the other thread reads the traps, this one still does.
        poller->start();
        QTRY_VERIFY(reading);
        sender->start();

        QDeadlineTimer deadline(120000);
        while ((trapserving::queuedTraps() < trapCount || shown.size() < trapCount) && !deadline.hasExpired()) {
            getValueOID(trapserving::upTimeOid(), switchAddress, community, false);
            guiSets += sendSet(QStringLiteral("adminStatus"), switchAddress, QStringLiteral("1.3.6.1.2.1.2.2.1.7.1"),
                               'i', QStringLiteral("1"))
                       == snmplib::Status::Success;
            QCoreApplication::processEvents();
            // The GUI re-sorts the monitored rows while the other thread's traps look them up.
            for (int turn = 0; turn < 5; ++turn) {
                {
                    QMutexLocker locker(&dataLock);
                    monRows.swapItemsAt(0, monRows.size() - 1);
                }
                QThread::usleep(200);
            }
        }
        stop = true;
        QVERIFY(sender->wait(60000));
        QVERIFY(poller->wait(60000));
        QCoreApplication::processEvents();
        snmplib::readTrapsInThisThread();
        QCOMPARE(senderFailures.load(), 0);
        qInfo("handled in the GUI thread: %d, in the other: %d; SETs from the GUI thread: %d", inGuiThread.load(),
              inOtherThread.load(), guiSets.load());
        QVERIFY(guiSets > 0);
        QCOMPARE(inGuiThread.load(), 0);
        QVERIFY(inOtherThread > 0);

        QMutexLocker locker(&dataLock);
        QCOMPARE(trapQueue.size(), trapCount);
        QVector<int> seen(trapCount, 0);
        for (const TrapEntry* entry : qAsConst(trapQueue)) {
            const auto binding = std::find_if(entry->bindings.cbegin(), entry->bindings.cend(),
                                              [](const TrapBinding& b) { return b.name[3] == "." + sequenceOid; });
            QVERIFY(binding != entry->bindings.cend());
            const int number = binding->value[0].section(' ', 1).toInt();
            QVERIFY(number >= 0 && number < trapCount);
            ++seen[number];
            QCOMPARE(entry->socket, QStringLiteral("S-%1").arg(number % portCount + 1));
            QCOMPARE(entry->ifName, QStringLiteral("port%1").arg(number % portCount + 1));
        }
        QCOMPARE(seen, QVector<int>(trapCount, 1));
        QCOMPARE(shown.size(), trapCount);
        QCOMPARE(QSet<TrapEntry*>(shown.cbegin(), shown.cend()),
                 QSet<TrapEntry*>(trapQueue.cbegin(), trapQueue.cend()));
        QCOMPARE(shown, trapQueue);
        QVERIFY(announcedTraps.isEmpty());
        // Nested calls for one port may both ask its name; the cache keeps it once.
        QCOMPARE(ifNameCache.size(), portCount);
    }

    // Eight monitored switches, silent to every GET, send a linkDown each, one every 0.9 s,
    // for a port whose name is not known yet. Each trap's name GET waits two tries of a
    // second, and the next trap arrives and sends its own GET inside that wait: all of them
    // together wait no longer than the outermost may, where each would otherwise hold the
    // ones it nests in for its own two seconds (the first trap's handling 8 s). The GUI
    // thread's SETs to an answering switch meanwhile take their own time only: a few
    // milliseconds as a rule, where waiting behind a name GET would cost most of them up to a
    // second, and none of them a name GET's two seconds, however busy the machine.
    void nameGetChainsWhileTheGuiSets()
    {
        constexpr int senders = 8;
        const auto senderAddress = [](int i) { return QStringLiteral("127.0.0.%1").arg(11 + i); };
        QList<MonRow*> added;
        {
            QMutexLocker locker(&dataLock);
            for (int i = 0; i < senders; ++i) {
                added << new MonRow;
                added.last()->device = senderAddress(i);
                added.last()->ifIndex = 1;
                monRows << added.last();
            }
        }
        debugLogOn = true;
        const qint64 mark = QFileInfo(QStringLiteral("debug.txt")).size();
        const int queuedBefore = trapserving::queuedTraps();

        std::atomic<bool> stop{false};
        std::atomic<bool> reading{false};
        std::unique_ptr<QThread> reader(QThread::create([&stop, &reading] {
            snmplib::readTrapsInThisThread();
            reading = true;
            while (!stop)
                zaglushka();
        }));
        std::atomic<int> sent{0};
        std::unique_ptr<QThread> sender(QThread::create([&] {
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < senders; ++i) {
                sent += SimSwitch::sendTrap({"-v2c", "-c", community, "--clientaddr=" + senderAddress(i),
                                             "127.0.0.1:11163", "", "1.3.6.1.6.3.1.1.5.3", "1.3.6.1.2.1.2.2.1.1.50",
                                             "i", "50"});
                QThread::msleep(quint64(qMax<qint64>(0, (i + 1) * 900 - clock.elapsed())));
            }
        }));
        reader->start();
        QTRY_VERIFY(reading);
        sender->start();

        QVector<qint64> setMs;
        int sets = 0;
        QDeadlineTimer deadline(60000);
        while ((!sender->isFinished() || trapserving::queuedTraps() < queuedBefore + senders)
               && !deadline.hasExpired()) {
            QElapsedTimer took;
            took.start();
            sets += sendSet(QStringLiteral("adminStatus"), switchAddress, QStringLiteral("1.3.6.1.2.1.2.2.1.7.2"),
                            'i', QStringLiteral("1"))
                    == snmplib::Status::Success;
            setMs << took.elapsed();
            QThread::msleep(50);
        }
        stop = true;
        QVERIFY(sender->wait(30000));
        QVERIFY(reader->wait(30000));
        snmplib::readTrapsInThisThread();
        debugLogOn = false;
        {
            QMutexLocker locker(&dataLock);
            for (MonRow* row : qAsConst(added))
                monRows.removeOne(row);
        }
        qDeleteAll(added);

        const QVector<qint64> handling = trapHandlingMs(mark);
        const qint64 longest = handling.isEmpty() ? -1 : *std::max_element(handling.cbegin(), handling.cend());
        std::sort(setMs.begin(), setMs.end());
        const qint64 medianSetMs = setMs.isEmpty() ? -1 : setMs[setMs.size() / 2];
        const qint64 slowestSetMs = setMs.isEmpty() ? -1 : setMs.last();
        qInfo("%d traps handled, the longest in %lld ms; %d SETs in %lld ms as a rule, the slowest in %lld ms",
              int(handling.size()), longest, sets, medianSetMs, slowestSetMs);
        QCOMPARE(sent.load(), senders);
        QCOMPARE(trapserving::queuedTraps(), queuedBefore + senders);
        QCOMPARE(handling.size(), senders);
        // Two tries of a second, and what handling a trap takes besides its name GET.
        QVERIFY2(longest < 3500, qPrintable(QString::number(longest)));
        QVERIFY(sets > 0);
        QVERIFY2(medianSetMs < 100, qPrintable(QString::number(medianSetMs)));
        QVERIFY2(slowestSetMs < 1500, qPrintable(QString::number(slowestSetMs)));
    }
};

QTEST_MAIN(TestTrapConcurrency)
#include "test_trap_concurrency.moc"
