// The rows of a switch that does not answer, in the main window: they show, store and alert
// nothing of the last answered poll.
#include "app/communic.h"
#include "platform/host_arp.h"
#include "platform/ping.h"
#include "poll/pass_memory.h"
#include "poll/port_poll.h"
#include "stats/stat_files.h"
#include "support/log_lines.h"
#include "support/monitor_window.h"
#include "support/sim_switch.h"
#include "support/stat_reading.h"
#include "ui_mwtrap.h"

#include <QJsonDocument>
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

}  // namespace

class TestSilentRows : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;
    std::unique_ptr<SimSwitch> a, b;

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

private slots:
    void initTestCase()
    {
        setPinger([](const QString&) {});
        setHostArpSource(arpListing);
        window = monwindow::open(trapPort);
        eventLogOn = true;
        a = std::make_unique<SimSwitch>(swA, QStringList{community}, QStringList{}, switchFixture(swA));
        b = std::make_unique<SimSwitch>(swB, QStringList{community}, QStringList{}, switchFixture(swB));
        for (SimSwitch* sw : {a.get(), b.get()})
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
        const auto alerts = connect(communic, &Communic::sendImpot, this,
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
        disconnect(alerts);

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
};

QTEST_MAIN(TestSilentRows)
#include "test_silent_rows.moc"
