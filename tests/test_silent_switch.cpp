// Switches that stop answering: a poll ends at its first unanswered request, the switch's
// other rows in that pass ask nothing and show a port that is not up, the next pass and a
// single-row request ask again, and the first figures after the silence span all of it.
#include "poll/pass_memory.h"
#include "poll/port_poll.h"
#include "support/log_lines.h"
#include "support/poll_folder.h"
#include "support/sim_switch.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

namespace {

const QString swA = QStringLiteral("127.0.0.2");  // suspended and resumed
const QString swB = QStringLiteral("127.0.0.3");  // always answers
const QString absent = QStringLiteral("127.0.0.9");
const QString community = QStringLiteral("brisol");
const QString fdbWalk = QStringLiteral("getnext 1.3.6.1.2.1.17.4.3.1.1");
const QString nameGet = QStringLiteral("get 1.3.6.1.2.1.31.1.1.1.1.");

// Port 2 takes in 6,250,000 octets a second at 100 Mbit/s: a load of 50 %.
QJsonObject switchA()
{
    return QJsonDocument::fromJson(R"({
      "ports": {"1": {"name": "a1"},
                "2": {"name": "a2", "counters": {"inOctets": {"rate": 6250000}}},
                "3": {"name": "a3", "admin": 2}},
      "fdb": [{"mac": "00:1a:2b:3c:4d:5e", "port": 1}]})").object();
}

// The rows, with no MACs learnt yet.
void setRows(const QList<QPair<QString, int>>& ports)
{
    pollfolder::setRows(ports);
    QMutexLocker locker(&dataLock);
    freeAll(portMacs);
}

MonRow rowAt(int row)
{
    QMutexLocker locker(&dataLock);
    return *monRows[row];
}

// The up state and the figures of a row.
QString state(const MonRow& row)
{
    return QStringLiteral("%1 admin %2, %3 %4 %5 %6")
        .arg(row.operUp ? "up" : "not up", row.adminUp ? "up" : "down")
        .arg(row.pu)
        .arg(row.pe)
        .arg(row.bc)
        .arg(row.totalPackets);
}

using Slots = std::array<qint64, 2 * std::extent_v<decltype(MonRow::prevCounters)>>;
Slots slotsOf(const MonRow& row)
{
    Slots s{};
    std::copy(std::begin(row.prevCounters), std::end(row.prevCounters), s.begin());
    std::copy(std::begin(row.curCounters), std::end(row.curCounters), s.begin() + s.size() / 2);
    return s;
}

// The distinct requests of a resumed switch, once the ones that waited in its socket are in.
QStringList lateRequests(SimSwitch& sw)
{
    QDeadlineTimer deadline(5000);
    while (sw.requests().isEmpty() && !deadline.hasExpired())
        QTest::qWait(50);
    QTest::qWait(300);
    QStringList lines = sw.requests();
    lines.removeDuplicates();
    return lines;
}

}  // namespace

class TestSilentSwitch : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<SimSwitch> a, b;
    QStringList statuses;

    int statusCount(const QString& text) const { return statuses.filter(text).size(); }

    void poll(int row, bool inPass = true) { getMonOID(community, row, true, inPass); }

    void pass()
    {
        beginPollPass();
        for (int row = 0; row < monRows.size(); ++row)
            poll(row);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pollfolder::prepare(folder));
        eventLogOn = true;
        connect(communic, &Communic::sendStatus, this, [this](const QString& text) { statuses << text; });

        a = std::make_unique<SimSwitch>(swA, QStringList{community}, QStringList{}, switchA());
        b = std::make_unique<SimSwitch>(swB, QStringList{community}, QStringList{},
                                        QJsonDocument::fromJson(R"({"ports": {"1": {"name": "b1"}}})").object());
        QVERIFY2(a->start(), qPrintable(a->output()));
        QVERIFY2(b->start(), qPrintable(b->output()));
    }

    void init()
    {
        QVERIFY(a->resume());
        setRows({{swA, 1}, {swA, 2}, {swA, 3}, {swB, 1}});
        // Two passes: names, states and a first pair of samples.
        for (int round = 0; round < 2; ++round)
            pass();
        QCOMPARE(state(rowAt(0)), QStringLiteral("up admin up, 0 0 0 0"));
        QCOMPARE(state(rowAt(2)), QStringLiteral("not up admin down, 0 0 0 0"));
        QFile::remove(loglines::eventLogName());
        statuses.clear();
        a->clearRequests();
    }

    void cleanup() { QVERIFY(a->resume()); }

    // The switch stops answering before the pass (the refresh's first walk goes unanswered) or
    // after its first row (the next row's first GET does). Either way that is its only request
    // of the pass; its other rows take the outcome at once.
    void firstUnansweredRequestEndsThePass_data()
    {
        QTest::addColumn<int>("answeredRows");
        QTest::addColumn<QString>("unanswered");
        QTest::addColumn<QStringList>("timeoutTexts");
        QTest::addColumn<int>("parameterTexts");  // one before each GET of the switch

        const QString rowText = QStringLiteral("I can not get port statistics a%1 !STAT_TIMEOUT getMonOID");
        QTest::newRow("forwarding-table walk")
            << 0 << fdbWalk
            << QStringList{"I can not get a table MAC !STAT_TIMEOUT", rowText.arg(1), rowText.arg(2), rowText.arg(3)}
            << 0;
        QTest::newRow("port GET") << 1 << nameGet + "2" << QStringList{rowText.arg(2), rowText.arg(3)} << 17 + 1;
    }

    void firstUnansweredRequestEndsThePass()
    {
        QFETCH(int, answeredRows);
        QFETCH(QString, unanswered);
        beginPollPass();
        for (int row = 0; row < answeredRows; ++row)
            poll(row);
        a->clearRequests();
        QVERIFY(a->suspend());
        for (int row = answeredRows; row < 4; ++row)
            poll(row);

        QTEST(statuses.filter(QStringLiteral("!STAT_TIMEOUT")), "timeoutTexts");
        QTEST(statusCount(QStringLiteral("Device monitoring: 127.0.0.2, port:")), "parameterTexts");
        // Grey rows, black where the port was switched off; the other switch is polled as ever.
        QCOMPARE(state(rowAt(1)), QStringLiteral("not up admin up, 0 0 0 0"));
        QCOMPARE(state(rowAt(2)), QStringLiteral("not up admin down, 0 0 0 0"));
        QCOMPARE(state(rowAt(3)), QStringLiteral("up admin up, 0 0 0 0"));
        const QStringList lines = loglines::portLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[1], QStringLiteral("0,127.0.0.2,a2,1 (default),0,0,0,,,,,0,0,0,0,0,0,0,0,0,0,100000000"));
        QVERIFY(lines.last().startsWith(QLatin1String("1,127.0.0.3,b1,")));

        QVERIFY(a->resume());
        QCOMPARE(lateRequests(*a), QStringList{unanswered});

        // A single-row request asks at once, and the switch's later rows in the pass then too.
        a->clearRequests();
        poll(1, false);
        QCOMPARE(state(rowAt(1)).left(6), QStringLiteral("up adm"));
        poll(2);
        QVERIFY(a->requests().contains(nameGet + "3"));

        // The next pass asks every row.
        a->clearRequests();
        pass();
        for (int port = 1; port <= 3; ++port)
            QVERIFY(a->requests().contains(nameGet + QString::number(port)));
        QCOMPARE(state(rowAt(0)), QStringLiteral("up admin up, 0 0 0 0"));
    }

    // An address where no agent listens: loopback reports nothing, so the request times out
    // like one to a stopped agent. A single-row request's timeout marks the switch too.
    void addressWithoutAgent()
    {
        setRows({{absent, 1}, {absent, 2}, {swB, 1}});
        beginPollPass();
        {
            QMutexLocker locker(&dataLock);
            portMacs.insert(new PortMac{1, 3, QStringLiteral("00 1A 2B 3C 4D 5E "), swB});
        }
        poll(1, false);  // no refresh: the name GET goes unanswered
        QCOMPARE(statuses.filter(QStringLiteral("!STAT_TIMEOUT")),
                 QStringList{"I can not get port statistics 2 !STAT_TIMEOUT getMonOID"});
        statuses.clear();
        poll(0);
        poll(2);
        QCOMPARE(statusCount(QStringLiteral("Device monitoring: 127.0.0.9, port:")), 0);
        QCOMPARE(statuses.filter(QStringLiteral("!STAT_TIMEOUT")),
                 QStringList{"I can not get port statistics 1 !STAT_TIMEOUT getMonOID"});
        QCOMPARE(state(rowAt(0)), QStringLiteral("not up admin up, 0 0 0 0"));
        QVERIFY(rowAt(2).operUp);
    }

    // A poll that went unanswered leaves the samples as the last answered poll left them:
    // the next answer's load spans the whole silence, and shows no spike.
    void loadAfterSilence()
    {
        QTest::qWait(1000);
        beginPollPass();
        poll(0);
        poll(1);
        const int load = rowAt(1).pu;
        QVERIFY2(load >= 45 && load <= 55, qPrintable(QString::number(load)));
        const Slots answered = slotsOf(rowAt(1));

        QTest::qWait(3000);
        beginPollPass();
        poll(0);
        QVERIFY(a->suspend());
        poll(1);
        QVERIFY(slotsOf(rowAt(1)) == answered);
        QCOMPARE(rowAt(1).pu, 0);

        QVERIFY(a->resume());
        pass();
        const MonRow after = rowAt(1);
        const qint64 interval = after.curCounters[16] - after.prevCounters[16];
        QVERIFY2(interval > 8500, qPrintable(QString::number(interval)));
        QVERIFY2(after.pu >= 45 && after.pu <= 55, qPrintable(QString::number(after.pu)));
    }
};

QTEST_MAIN(TestSilentSwitch)
#include "test_silent_switch.moc"
