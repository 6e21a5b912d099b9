// The rows of a switch that does not answer, in the main window: they show, store and alert
// nothing of the last answered poll; the silent switch's traps are handled but cost no
// timeouts, so they hold no pass back; the wait between passes counts the requests it serves.
#include "app/communic.h"
#include "platform/host_arp.h"
#include "platform/ping.h"
#include "poll/switch_memory.h"
#include "poll/port_poll.h"
#include "stats/stat_files.h"
#include "support/log_lines.h"
#include "support/monitor_window.h"
#include "support/sim_switch.h"
#include "support/stat_reading.h"
#include "ui_mwtrap.h"

#include <QJsonDocument>
#include <QLabel>
#include <QMutex>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QString swA = QStringLiteral("127.0.0.2");  // suspended and resumed
const QString swB = QStringLiteral("127.0.0.3");  // always answers
const QString community = QStringLiteral("brisol");
constexpr int trapPort = 11187;
constexpr int ucastInSource = 5;  // "ucastin" in the statistics files

// Ports 1 and 2; port 1 takes in 100 unicast and 120 broadcast packets (over the yellow
// limit of 100) and 5,000 octets a second, behind one learnt MAC.
QJsonObject switchFixture(const QString& address)
{
    const QString last = address.section(QLatin1Char('.'), 3);
    return QJsonDocument::fromJson(QStringLiteral(R"({
      "ports": {"1": {"name": "gi1",
                      "counters": {"inUcastPkts": {"base": 1000, "rate": 100},
                                   "inBroadcastPkts": {"base": 1000, "rate": 120},
                                   "inOctets": {"base": 1000, "rate": 5000}}},
                "2": {"name": "gi2"}},
      "fdb": [{"mac": "02:00:00:00:0%1:01", "port": 1}]})")
                                       .arg(last)
                                       .toUtf8())
        .object();
}

// Twelve addresses behind each switch's MAC: a crowded port, a red message at every poll.
QByteArray arpListing()
{
    QByteArray text = "Interface: 127.0.0.1 --- 0x1\r\n  Internet Address      Physical Address      Type\r\n";
    for (int sw : {2, 3})
        for (int host = 1; host <= 12; ++host)
            text += QStringLiteral("  10.%1.0.%2            02-00-00-00-0%1-01     dynamic\r\n")
                        .arg(sw)
                        .arg(host)
                        .toLatin1();
    return text;
}

// A linkDown of port `ifIndex` that says it comes from `source`.
QStringList linkDown(const QString& source, int ifIndex)
{
    const QString n = QString::number(ifIndex);
    return {"-v2c", "-c", community, "--clientaddr=" + source,
            QStringLiteral("127.0.0.1:%1").arg(trapPort), "", "1.3.6.1.6.3.1.1.5.3",
            "1.3.6.1.2.1.2.2.1.1." + n, "i", n, "1.3.6.1.2.1.2.2.1.8." + n, "i", "2"};
}

// What the monitor thread did, in its own order: in-pass polls by row, and status texts.
class ThreadRecord {
public:
    void add(const QString& entry)
    {
        QMutexLocker locker(&mutex);
        entries << entry;
    }
    QStringList all()
    {
        QMutexLocker locker(&mutex);
        return entries;
    }
    void clear()
    {
        QMutexLocker locker(&mutex);
        entries.clear();
    }

private:
    QMutex mutex;
    QStringList entries;
};

}  // namespace

class TestSilentRows : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;
    std::unique_ptr<SimSwitch> a, b;
    // Answers the dummy request of the wait (community "z"), so a wait step is a second.
    std::unique_ptr<SimSwitch> local;
    ThreadRecord record;
    QList<QMetaObject::Connection> recording;

    QString cell(int row, const QString& title)
    {
        const QTableWidgetItem* item = window->ui->twMon->item(row, window->midx(title));
        return item ? item->text() : QStringLiteral("<none>");
    }

    void setRows(const QList<QPair<QString, int>>& ports)
    {
        monwindow::clearRows(window);
        for (const auto& port : ports)
            monwindow::addRow(window, port.first, port.second);
    }

    void pass()
    {
        beginPollPass();
        for (int row = 0; row < monwindow::monitorTable(window)->rowCount(); ++row)
            getMonOID(community, row, true, true);
    }

    // The monitor thread from its first pass on; what it does is recorded as "row N" for a
    // poll inside a pass and by its status texts.
    void startThread()
    {
        record.clear();
        recording << connect(
            communic, &Communic::sendRRD, this, [this](int row) { record.add(QStringLiteral("row %1").arg(row)); },
            Qt::DirectConnection);
        recording << connect(
            communic, &Communic::sendStatus, this, [this](const QString& text) { record.add(text); },
            Qt::DirectConnection);
        firstPassDone = false;
        resumeRow = 0;
        lastPassEndMs = 0;
        monIdle = false;
        monRunning = true;
        window->monThread->start();
    }

    // As the main window's destructor stops it.
    bool stopThread()
    {
        monRunning = false;
        requestPoll(-1);
        const bool stopped = window->monThread->wait(30000);
        for (const auto& connection : qAsConst(recording))
            disconnect(connection);
        recording.clear();
        QMutexLocker locker(&dataLock);
        pollRequest = false;
        return stopped;
    }

    // The rows polled in each pass that began after record entry `from`; the pass in progress last.
    QList<QList<int>> passesAfter(int from)
    {
        QList<QList<int>> passes;
        const QStringList entries = record.all().mid(from);
        for (const QString& entry : entries) {
            if (!entry.startsWith(QLatin1String("row ")))
                continue;
            const int row = entry.mid(4).toInt();
            if (row == 0)
                passes << QList<int>();
            if (!passes.isEmpty())
                passes.last() << row;
        }
        return passes;
    }

private slots:
    void initTestCase()
    {
        setPinger([](const QString&) {});
        setHostArpSource(arpListing);
        window = monwindow::open(trapPort);
        eventLogOn = true;
        a = std::make_unique<SimSwitch>(swA, QStringList{community}, QStringList{}, switchFixture(swA));
        b = std::make_unique<SimSwitch>(swB, QStringList{community}, QStringList{}, switchFixture(swB));
        local = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.1"), QStringList{"z"}, QStringList{});
        for (SimSwitch* sw : {a.get(), b.get(), local.get()})
            QVERIFY2(sw->start(), qPrintable(sw->output()));
    }

    void init()
    {
        window->on_action_cleanmsg_triggered();
        window->statPeriod.clear();
        check_mac_white_list = true;  // no MAC is white: every poll of a port with a MAC warns
        pollperiod = 3;  // a heartbeat of 30 s: longer than the silences here
        QFile::remove(loglines::eventLogName());
        for (const QString& device : {swA, swB})
            QFile::remove(statFileName(device, pollperiod, 1));
        QVERIFY(a->resume());
    }

    void cleanup()
    {
        QVERIFY(a->resume());
        if (window->monThread->isRunning())
            QVERIFY(stopThread());
        QCoreApplication::processEvents();
        window->on_action_cleanmsg_triggered();
        monwindow::clearRows(window);
        check_mac_white_list = false;
    }

    void cleanupTestCase() { monwindow::close(window); }

    // While its switch is silent a row writes unknowns to its file, shows no rates and raises
    // no alert, at its polls and at any redraw; the first figures after the silence span all
    // of it. The other switch's row goes on as before.
    void silentRowShowsStoresAndAlertsNothing()
    {
        setRows({{swA, 1}, {swB, 1}});
        QStringList alertsOfA;
        // A receiver of this frame: a failed check cannot leave the connection writing into it.
        QObject receiver;
        connect(communic, &Communic::sendImpot, &receiver,
                [&alertsOfA](const QString& text, const QString&, int, int row) {
                    if (row == 0)
                        alertsOfA << text;
                });

        for (int round = 0; round < 3; ++round) {
            pass();
            QTest::qWait(2100);
        }
        QVERIFY2(cell(0, "UCastIn").toInt() >= 90, qPrintable(cell(0, "UCastIn")));
        for (const char* text : {"multiple incoming broadcast packets", "not included in the white list",
                                 "IP address found 12"})
            QVERIFY2(!alertsOfA.filter(QLatin1String(text)).isEmpty(), text);
        const int linesBefore = loglines::stampless(loglines::eventLogName()).size();
        alertsOfA.clear();

        // Three silent passes, each a timeout long, and redraws between them.
        const qint64 silentFrom = QDateTime::currentSecsSinceEpoch() + 1;
        QVERIFY(a->suspend());
        qint64 silentTo = 0;
        for (int round = 0; round < 3; ++round) {
            silentTo = QDateTime::currentSecsSinceEpoch();
            pass();
            window->reRow(0, false, -1);
        }

        for (const char* title : {"UCastIn", "BCastIn", "OctetIn", "Load %", "Speed"})
            QVERIFY2(cell(0, title).isEmpty(), title);
        QVERIFY2(cell(1, "UCastIn").toInt() >= 90, qPrintable(cell(1, "UCastIn")));
        QCOMPARE(alertsOfA, QStringList());
        // Of the silent switch, only the port lines: "0," for a port that is not up.
        const QStringList silentLines = loglines::stampless(loglines::eventLogName()).mid(linesBefore);
        QCOMPARE(silentLines.filter(QStringLiteral("127.0.0.2")).size(), 3);
        QCOMPARE(silentLines.filter(QRegularExpression(QStringLiteral("^0,127\\.0\\.0\\.2,gi1,"))).size(), 3);
        QVERIFY(!silentLines.filter(QStringLiteral("On port gi1 devices 127.0.0.3 multiple incoming broadcast")).isEmpty());

        QVERIFY(a->resume());
        QTest::qWait(2100);
        pass();

        // Unknowns from the last answered poll until the last silent one began; the answering
        // switch's file has its figures there.
        const auto fetch = [&](const QString& device) {
            return statreading::fetchMax(statFileName(device, pollperiod, 1), QString::number(silentFrom - 20),
                                         QString::number(silentTo + 20));
        };
        const statreading::Fetched rowsA = fetch(swA), rowsB = fetch(swB);
        QCOMPARE(rowsA.rows(), rowsB.rows());
        int silentRows = 0;
        for (int k = 0; k < rowsA.rows(); ++k) {
            if (rowsA.rowTime(k) - pollperiod < silentFrom || rowsA.rowTime(k) > silentTo)
                continue;
            ++silentRows;
            for (int source = 0; source < statSourceCount; ++source)
                QVERIFY2(std::isnan(rowsA.value(k, source)), qPrintable(QString::number(rowsA.rowTime(k))));
            QVERIFY(!std::isnan(rowsB.value(k, ucastInSource)));
        }
        QVERIFY2(silentRows >= 3, qPrintable(QString::number(silentRows)));

        // The first answer after the silence: its rates span the silence, with no spike.
        const int ucastIn =
            statreading::lastUpdate(statFileName(swA, pollperiod, 1)).value(ucastInSource).second.toInt();
        QVERIFY2(ucastIn >= 90 && ucastIn <= 115, qPrintable(QString::number(ucastIn)));
        QCOMPARE(cell(0, "UCastIn").toInt(), ucastIn);
    }

    // A trap on the port the operator asked for leaves the request the operator's; a trap on
    // another port takes the request over, as any later request does.
    void trapAfterTheOperatorsRequest()
    {
        int row = -1;
        PollAsker asker = PollAsker::Trap;
        requestPoll(1);
        requestPoll(1, PollAsker::Trap);
        QVERIFY(takePollRequest(&row, &asker));
        QCOMPARE(row, 1);
        QVERIFY(asker == PollAsker::Operator);
        requestPoll(1);
        requestPoll(2, PollAsker::Trap);
        QVERIFY(takePollRequest(&row, &asker));
        QCOMPARE(row, 2);
        QVERIFY(asker == PollAsker::Trap);
        requestPoll(2);
        QVERIFY(takePollRequest(&row, &asker));
        QVERIFY(asker == PollAsker::Operator);
    }

    // A silent switch that sends a trap every second: each trap is handled and logged, and
    // its re-poll asks the switch nothing and shows the row not up, so every pass polls the
    // answering switch's rows. The operator's own request still asks the switch.
    void trapsOfASilentSwitch()
    {
        setRows({{swA, 1}, {swA, 2}, {swB, 1}, {swB, 2}});
        startThread();
        QTRY_VERIFY_WITH_TIMEOUT(monIdle, 30000);
        QVERIFY(a->suspend());
        const int silenceFrom = record.all().size();
        QTimer sender;
        connect(&sender, &QTimer::timeout, this, [] { SimSwitch::sendTrap(linkDown(swA, 2)); });
        sender.start(1000);

        QTRY_VERIFY_WITH_TIMEOUT(passesAfter(silenceFrom).size() >= 4, 90000);
        // From the first pass that found the switch silent on.
        const int silentPass = record.all().indexOf(QStringLiteral("row 0"), silenceFrom);
        const QString askedA2 = QStringLiteral("Device monitoring: 127.0.0.2, port: gi2, parameter:");
        QCOMPARE(record.all().mid(silentPass).filter(askedA2).size(), 0);
        requestPoll(1);
        QTRY_VERIFY_WITH_TIMEOUT(record.all().mid(silentPass).filter(askedA2).size() > 0, 30000);
        sender.stop();
        QVERIFY(stopThread());
        QCoreApplication::processEvents();

        const QList<QList<int>> passes = passesAfter(silenceFrom);
        for (int k = 0; k + 1 < passes.size(); ++k)
            QCOMPARE(passes[k], (QList<int>{0, 1, 2, 3}));
        const QStringList lines = loglines::stampless(loglines::eventLogName());
        const QStringList traps = lines.filter(QStringLiteral("127.0.0.2,iso.3.6.1.6.3.1.1.5.3,"));
        QVERIFY2(traps.size() >= 10, qPrintable(QString::number(traps.size())));
        QCOMPARE(traps.filter(QStringLiteral(",gi2,")).size(), traps.size());
        // Besides a line a pass, each re-poll of the trap's port wrote one.
        const int silentPolls = lines.filter(QStringLiteral("0,127.0.0.2,gi2,")).size();
        QVERIFY2(silentPolls >= passes.size() + 5, qPrintable(QString::number(silentPolls)));
        // The status bar's pass time tells of passes that each wait out one timeout.
        QVERIFY2(window->passTimeLabel->text().section(QLatin1Char(' '), 0, 0).toInt() >= 6,
                 qPrintable(window->passTimeLabel->text()));
    }

    // A request served in the wait between passes counts against it: a silent switch's
    // six seconds shorten the wait by six. The next pass then takes the switch as silent.
    void waitCountsTheRequestsItServes()
    {
        setRows({{swA, 1}, {swA, 2}});
        pollperiod = 8;
        const QString asks = QStringLiteral("the operator asks");
        QObject receiver;
        connect(communic, &Communic::sendStatus, &receiver, [&](const QString& text) {
            if (text.startsWith(QLatin1String("Delay: left ")) && !record.all().contains(asks)) {
                record.add(asks);
                QVERIFY(a->suspend());
                requestPoll(1);
            }
        });
        startThread();
        const QString askedA2 = QStringLiteral("Device monitoring: 127.0.0.2, port: gi2, parameter:");
        // The request's poll, and the end of the turn whose wait served it.
        auto servedAt = [&](const QStringList& entries) {
            for (int k = entries.indexOf(asks); k >= 0 && k < entries.size(); ++k)
                if (entries[k].startsWith(askedA2))
                    return k;
            return -1;
        };
        // ... and the first row of the pass after that wait.
        auto nextPassAt = [&](const QStringList& entries) {
            const int served = servedAt(entries);
            const int turnEnd = served < 0 ? -1 : entries.indexOf(QString(), served);
            return turnEnd < 0 ? -1 : entries.indexOf(QStringLiteral("row 0"), turnEnd);
        };
        QTRY_VERIFY_WITH_TIMEOUT(nextPassAt(record.all()) > 0, 60000);
        QVERIFY(stopThread());

        const QStringList entries = record.all();
        const int served = servedAt(entries);
        const int turnEnd = entries.indexOf(QString(), served);
        const QRegularExpression delay(QStringLiteral("^Delay: left (\\d+) sec\\.$"));
        int before = -1;
        QList<int> after;
        for (int k = 0; k < turnEnd; ++k) {
            const QRegularExpressionMatch match = delay.match(entries[k]);
            if (match.hasMatch() && k < served)
                before = match.captured(1).toInt();
            else if (match.hasMatch())
                after << match.captured(1).toInt();
        }
        QVERIFY(before > 0);
        QVERIFY2(after.isEmpty() || after.first() <= before - 6,
                 qPrintable(QStringLiteral("%1 then %2").arg(before).arg(after.value(0))));
        // The pass that follows does not ask the switch its request found silent again at once.
        const QStringList nextPass = entries.mid(turnEnd, nextPassAt(entries) - turnEnd);
        QCOMPARE(nextPass.filter(QStringLiteral("!STAT_TIMEOUT")),
                 QStringList{"I can not get port statistics gi1 !STAT_TIMEOUT getMonOID"});
    }
};

QTEST_MAIN(TestSilentRows)
#include "test_silent_rows.moc"
