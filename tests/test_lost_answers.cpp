// The figures of a switch that loses some answers, in the main window: a GET lost with all its
// tries, an answer that comes only after the library's retries, objects never answered. Each
// figure shown, stored or logged is within a quarter of the switch's true rates or absent, and
// none raises an alert.
#include "app/communic.h"
#include "poll/switch_memory.h"
#include "poll/port_poll.h"
#include "stats/stat_files.h"
#include "support/log_lines.h"
#include "support/monitor_window.h"
#include "support/sim_switch.h"
#include "support/stat_reading.h"
#include "ui_mwtrap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QString community = QStringLiteral("brisol");
constexpr int trapPort = 11189;
constexpr int utilSource = 0, ucastInSource = 5, octetInSource = 13;  // in the statistics files
const QString octetIn1 = QStringLiteral("1.3.6.1.2.1.2.2.1.10.1");
constexpr int passGapMs = 2000;

// The true rates of a port.
struct Truth {
    int load;  // percent of 100 Mbit/s, both directions
    int ucastIn;
    int octetIn;
};
// Ports 1 and 2 at 50 % and 10 %, all of it incoming; no errors or broadcasts.
const Truth truths[] = {{50, 100, 6250000}, {10, 50, 1250000}};

// The two ports, and the relay's keys in `faults`.
QJsonObject fixture(const QJsonObject& faults = QJsonObject())
{
    QJsonObject f = QJsonDocument::fromJson(R"({
      "ports": {"1": {"counters": {"inOctets": {"rate": 6250000}, "inUcastPkts": {"rate": 100}}},
                "2": {"counters": {"inOctets": {"rate": 1250000}, "inUcastPkts": {"rate": 50}}}}
    })").object();
    for (auto it = faults.begin(); it != faults.end(); ++it)
        f.insert(it.key(), it.value());
    return f;
}

bool within(double value, double truth)
{
    return std::abs(value - truth) <= 0.25 * truth;
}

}  // namespace

class TestLostAnswers : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;
    // One switch behind a relay for each case, so that what one switch left unanswered is
    // remembered for it alone.
    std::unique_ptr<SimSwitch> lostGet, lateAnswer, octetsUnanswered, stateUnanswered;
    qint64 caseStart = 0;
    QStringList alerts;
    QStringList wrong;  // figures outside a quarter of the true rates

    QString cell(int row, const QString& title)
    {
        const QTableWidgetItem* item = window->ui->twMon->item(row, window->midx(title));
        return item ? item->text() : QStringLiteral("<none>");
    }

    // A figure of a cell: none when empty, else checked against the true value.
    bool shown(int row, const QString& title, double truth)
    {
        const QString text = cell(row, title);
        if (text.isEmpty())
            return false;
        if (!within(text.toDouble(), truth))
            wrong << QStringLiteral("row %1 %2: %3 for %4").arg(row).arg(title, text).arg(truth);
        return true;
    }

    // A pass over the two rows, then the rows' cells checked; true for each row whose load
    // was shown.
    QList<bool> pass()
    {
        QTest::qWait(passGapMs);
        beginPollPass();
        QList<bool> loads;
        for (int row = 0; row < 2; ++row) {
            getMonOID(community, row, true, true);
            loads << shown(row, "Load %", truths[row].load);
            shown(row, "UCastIn", truths[row].ucastIn);
            shown(row, "OctetIn", truths[row].octetIn);
        }
        return loads;
    }

    void startCase(SimSwitch& sw)
    {
        monwindow::clearRows(window);
        monwindow::addRow(window, sw.address(), 1);
        monwindow::addRow(window, sw.address(), 2);
        for (int port : {1, 2})
            QFile::remove(statFileName(sw.address(), pollperiod, port));
        QFile::remove(loglines::eventLogName());
        caseStart = QDateTime::currentSecsSinceEpoch();
        alerts.clear();
        wrong.clear();
    }

    // The port lines' load and unicast-in fields, each empty or near the truth over the poll's
    // interval; a line whose figures are all empty counts as without figures.
    int linesWithLoad(const QString& device)
    {
        int count = 0;
        for (const QString& line : loglines::portLines().filter("," + device + ",")) {
            const int row = line.section(',', 2, 2) == QLatin1String("gi1") ? 0 : 1;
            const QString load = line.section(',', 4, 4);
            if (load.isEmpty())
                continue;
            ++count;
            if (!within(load.toDouble(), truths[row].load))
                wrong << QStringLiteral("port line load %1: %2").arg(load, line);
        }
        return count;
    }

    // The statistics file's known values of a source, each checked against its truth.
    int knownValues(const QString& device, int port, int source, double truth)
    {
        const statreading::Fetched f =
            statreading::fetchMax(statFileName(device, pollperiod, port), QString::number(caseStart),
                                  QString::number(QDateTime::currentSecsSinceEpoch()));
        int known = 0;
        for (int k = 0; k < f.rows(); ++k) {
            const double value = f.value(k, source);
            if (std::isnan(value))
                continue;
            ++known;
            if (!within(value, truth))
                wrong << QStringLiteral("%1 port %2 source %3 at %4: %5").arg(device).arg(port).arg(source)
                             .arg(f.rowTime(k)).arg(value);
        }
        return known;
    }

private slots:
    void initTestCase()
    {
        window = monwindow::open(trapPort);
        eventLogOn = true;
        auto make = [](const char* address, const QJsonObject& faults) {
            auto sw = std::make_unique<SimSwitch>(QLatin1String(address), QStringList{community}, QStringList{},
                                                  fixture(faults));
            sw->putRelayInFront();
            return sw;
        };
        auto lose = [](int after, int times) {
            return QJsonObject{{"lose", QJsonArray{QJsonObject{{"oid", octetIn1}, {"after", after}, {"times", times}}}}};
        };
        // The third GET of port 1's incoming octets goes unanswered with all its six tries; in the
        // other switch it is answered only at its fourth try, three seconds late.
        lostGet = make("127.0.0.6", lose(2, 6));
        lateAnswer = make("127.0.0.7", lose(2, 3));
        octetsUnanswered = make("127.0.0.8", QJsonObject{{"drop", QJsonArray{"1.3.6.1.2.1.2.2.1.10"}}});
        stateUnanswered = make("127.0.0.9", QJsonObject{{"drop", QJsonArray{"1.3.6.1.2.1.2.2.1.7"}}});
        for (SimSwitch* sw : {lostGet.get(), lateAnswer.get(), octetsUnanswered.get(), stateUnanswered.get()})
            QVERIFY2(sw->start(), qPrintable(sw->output()));
    }

    void init()
    {
        window->statPeriod.clear();
        pollperiod = 10;  // statistics steps of 10 s, each over about four passes
    }

    void cleanup() { monwindow::clearRows(window); }

    void cleanupTestCase() { monwindow::close(window); }

    // After a lost GET the row shows no load until its octets have been answered in two polls
    // in a row, and then the true one again; the other row's figures stay true throughout.
    void oneLostGet()
    {
        startCase(*lostGet);
        QObject receiver;
        connect(communic, &Communic::sendImpot, &receiver,
                [this](const QString& text) { alerts << text; });
        QList<QList<bool>> loads;
        for (int n = 0; n < 10; ++n)
            loads << pass();
        QCOMPARE(lostGet->requests().filter("dropped GET " + octetIn1).size(), 6);
        QCOMPARE(alerts, QStringList());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        // The loads of the second and third pass, and of the last; none in the pass of the loss
        // nor in the next.
        QCOMPARE(loads[1], (QList<bool>{true, true}));
        QCOMPARE(loads[2][0], false);
        QCOMPARE(loads[3][0], false);
        QCOMPARE(loads[9], (QList<bool>{true, true}));
        QVERIFY(linesWithLoad(lostGet->address()) >= 8);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        QVERIFY(knownValues(lostGet->address(), 1, utilSource, 50) >= 1);
        QVERIFY(knownValues(lostGet->address(), 2, utilSource, 10) >= 1);
        QVERIFY(knownValues(lostGet->address(), 1, ucastInSource, 100) >= 1);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // An answer that came after the library's retries counts from when it came: its figures,
    // and the next poll's, span the time between the answers.
    void lateAnswerSpansItsOwnInterval()
    {
        startCase(*lateAnswer);
        QObject receiver;
        connect(communic, &Communic::sendImpot, &receiver,
                [this](const QString& text) { alerts << text; });
        QList<QList<bool>> loads;
        for (int n = 0; n < 5; ++n)
            loads << pass();
        QCOMPARE(lateAnswer->requests().filter("dropped GET " + octetIn1).size(), 3);
        QCOMPARE(alerts, QStringList());
        for (int n = 1; n < 5; ++n)
            QVERIFY2(loads[n] == (QList<bool>{true, true}), qPrintable(QString::number(n)));
        QCOMPARE(linesWithLoad(lateAnswer->address()), 8);
        QVERIFY(knownValues(lateAnswer->address(), 1, utilSource, 50) >= 1);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // Octets that the switch never answers give no load and no octet rate, shown, stored or
    // logged: no 0; the counters it answers have their figures.
    void octetsNeverAnswered()
    {
        startCase(*octetsUnanswered);
        QObject receiver;
        connect(communic, &Communic::sendImpot, &receiver,
                [this](const QString& text) { alerts << text; });
        for (int n = 0; n < 6; ++n)
            QCOMPARE(pass(), (QList<bool>{false, false}));
        QCOMPARE(alerts, QStringList());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(cell(row, "OctetIn"), QString());
            QVERIFY(shown(row, "UCastIn", truths[row].ucastIn));
        }
        const QString device = octetsUnanswered->address();
        QCOMPARE(linesWithLoad(device), 0);
        const QStringList lines = loglines::portLines().filter("," + device + ",");
        QCOMPARE(lines.size(), 12);
        // The octet changes are empty; the unicast changes there once the counter has a pair.
        for (const QString& line : lines)
            QCOMPARE(line.section(',', 19, 19), QString());
        QVERIFY(!lines.last().section(',', 13, 13).isEmpty());
        for (int port : {1, 2}) {
            QCOMPARE(knownValues(device, port, utilSource, 1), 0);
            QCOMPARE(knownValues(device, port, octetInSource, 1), 0);
            QVERIFY(knownValues(device, port, ucastInSource, truths[port - 1].ucastIn) >= 1);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // A port whose administrative state is never answered is shown as for a switch that does
    // not answer: not up, grey (not black, as a port switched off), with no figures anywhere.
    void stateNeverAnswered()
    {
        startCase(*stateUnanswered);
        QObject receiver;
        connect(communic, &Communic::sendImpot, &receiver,
                [this](const QString& text) { alerts << text; });
        for (int n = 0; n < 3; ++n)
            QCOMPARE(pass(), (QList<bool>{false, false}));
        QCOMPARE(alerts, QStringList());
        const QString grey = QColor(Qt::gray).name();
        for (int row = 0; row < 2; ++row) {
            for (const char* title : {"UCastIn", "OctetIn", "Speed"})
                QVERIFY2(cell(row, title).isEmpty(), title);
            QCOMPARE(window->ui->twMon->item(row, 0)->background().color().name(), grey);
            QMutexLocker locker(&dataLock);
            QVERIFY(!monRows[row]->operUp && monRows[row]->silent);
        }
        const QString device = stateUnanswered->address();
        const QStringList lines = loglines::portLines().filter("," + device + ",");
        QCOMPARE(lines.size(), 6);
        for (const QString& line : lines)
            QCOMPARE(line.section(',', 11), QStringLiteral(",,,,,,,,,,"));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^0,[^,]+,gi[12],[^,]*,,,,"))).size(), 6);
        for (int port : {1, 2})
            for (int source = 0; source < statSourceCount; ++source)
                QCOMPARE(knownValues(device, port, source, 1), 0);
    }
};

QTEST_MAIN(TestLostAnswers)
#include "test_lost_answers.moc"
