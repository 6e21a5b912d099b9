// The rules behind a monitor row: counter changes and rates, the row colour with its
// threshold alert, the incoming-broadcast latch, and the MAC checks.
#include "app/globals.h"
#include "poll/rates.h"
#include "monitor/row_colours.h"
#include "support/row_samples.h"

#include <QtTest>

// Table-driven tests: each _data slot adds named rows, and the slot of the same name without _data
// runs once per row, fetching the columns by name.
class TestRowColours : public QObject {
    Q_OBJECT

private slots:
    void rates_data()
    {
        // Columns are qint64 so that values above 2^31, such as the 32-bit counter top 4294967295,
        // fit without overflow.
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("intervalMs");
        QTest::addColumn<qint64>("change");
        QTest::addColumn<qint64>("rate");  // -1: none
        QTest::newRow("forward") << 100LL << 3100LL << 10000LL << 3000LL << 300LL;
        // The counter wraps past 4294967295: one step to zero plus 5000 gives 5001, and 5001 over
        // 10 s truncates to 500 per second.
        QTest::newRow("one wrap") << 4294967295LL << 5000LL << 10000LL << 5001LL << 500LL;
        // 296 steps to the wrap plus 100 gives 396; over 300 s that is 1.32, kept as 1.
        QTest::newRow("wrap just below the limit") << 4294967000LL << 100LL << 300000LL << 396LL << 1LL;
        // A fall from 1000 to 400 is still read as a positive change of 599; 59.9 per second
        // truncates to 59.
        QTest::newRow("counter went down") << 1000LL << 400LL << 10000LL << 599LL << 59LL;
        // 7 over 1.5 s is 4.67: the rate is cut, not rounded, to 4.
        QTest::newRow("over 1500 ms") << 0LL << 7LL << 1500LL << 7LL << 4LL;
        QTest::newRow("over 10.9 s") << 0LL << 1090LL << 10900LL << 1090LL << 100LL;
        // The change is still given, but 999 ms is too short an interval for a rate, and so is a
        // negative interval.
        QTest::newRow("999 ms: no rate") << 0LL << 3000LL << 999LL << 3000LL << -1LL;
        QTest::newRow("time went backwards") << 0LL << 3000LL << -5000LL << 3000LL << -1LL;
    }

    void rates()
    {
        QFETCH(qint64, previous);
        QFETCH(qint64, current);
        QFETCH(qint64, intervalMs);
        QFETCH(qint64, change);
        QFETCH(qint64, rate);
        // counterChange is checked alone, then counterRate on a row holding the same pair, so a
        // wrong rate can't hide behind a wrong change.
        QCOMPARE(counterChange(previous, current), change);
        MonRow row;
        // Marks the counter as answered in both polls; the step after the rate check clears that
        // mark.
        rowsamples::setPair(row, idxUcastIn, previous, current, intervalMs);
        // value_or(-1) turns an absent rate into the -1 that the rows use for none.
        QCOMPARE(counterRate(row, idxUcastIn).value_or(-1), rate);
        // A counter answered in only one of the two polls has no rate.
        row.paired[idxUcastIn] = false;
        QVERIFY(!counterRate(row, idxUcastIn));
    }

    void verdicts_data()
    {
        QTest::addColumn<int>("pu");
        QTest::addColumn<double>("pe");
        QTest::addColumn<int>("bc");
        QTest::addColumn<bool>("operUp");
        QTest::addColumn<bool>("adminUp");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<int>("level");
        // The messages carry the port and device passed to rowVerdict below, and %1 is the limit
        // that was crossed.
        const QString usage = QStringLiteral("On port gi5 devices 10.0.0.2 port usage over %1 persent");
        const QString errors =
            QStringLiteral("On port gi5 devices 10.0.0.2 errors more than %1 persent");
        const QString broadcast =
            QStringLiteral("On port gi5 devices 10.0.0.2 broadcast packets more than %1 persent");
        // Oper down gives grey and no alert even at 95% load with errors and broadcast; level
        // stays 1.
        QTest::newRow("down port is grey, silent")
            << 95 << 5.0 << 50 << false << true << "#a0a0a4" << "" << 1;
        QTest::newRow("up and quiet") << 10 << 0.0 << 0 << true << true << "#80FF80" << "" << 1;
        // 60 is not over the yellow limit, so the port stays green; 61 turns it yellow, with the
        // limit 60 in the alert.
        QTest::newRow("at the yellow load limit") << 60 << 0.0 << 0 << true << true << "#80FF80"
                                                  << "" << 1;
        QTest::newRow("load yellow") << 61 << 0.0 << 0 << true << true << "#EEEE80"
                                     << usage.arg(60) << 1;
        // Load over 80 is red and raises the level to 2.
        QTest::newRow("load red") << 81 << 0.0 << 0 << true << true << "#FF8080" << usage.arg(80)
                                  << 2;
        // The error verdict's colour and alert replace those of the red load, while the level
        // keeps the 2 that the load reached.
        QTest::newRow("red load, yellow errors: yellow colour, level stays 2")
            << 85 << 0.05 << 0 << true << true << "#EEEE80" << errors.arg("0.02") << 2;
        QTest::newRow("errors red") << 0 << 0.5 << 0 << true << true << "#FF8080"
                                    << errors.arg("0.1") << 2;
        // Broadcast is judged only when load is over 1, so 50 is ignored here; at load 2, a
        // broadcast of 5 is over 2 and 9 is over 8.
        QTest::newRow("load at the broadcast floor: broadcast not judged")
            << 1 << 0.0 << 50 << true << true << "#80FF80" << "" << 1;
        QTest::newRow("broadcast yellow") << 2 << 0.0 << 5 << true << true << "#EEEE80"
                                          << broadcast.arg(2) << 1;
        QTest::newRow("broadcast red") << 2 << 0.0 << 9 << true << true << "#FF8080"
                                       << broadcast.arg(8) << 2;
        // Admin down paints black whatever the load, yet the red alert and level 2 still stand;
        // with oper down as well, the alert goes.
        QTest::newRow("switched off: black, alert still sent")
            << 85 << 0.0 << 0 << true << false << "#000000" << usage.arg(80) << 2;
        QTest::newRow("switched off and down") << 85 << 0.0 << 0 << false << false << "#000000"
                                               << "" << 1;
    }

    void verdicts()
    {
        QFETCH(int, pu);
        QFETCH(double, pe);
        QFETCH(int, bc);
        QFETCH(bool, operUp);
        QFETCH(bool, adminUp);
        // Default AlertLimits supplies the limits the rows rely on: load 60 and 80, errors 0.02
        // and 0.1, broadcast 2 and 8.
        const RowVerdict verdict = rowVerdict({pu, pe, bc, operUp, adminUp}, AlertLimits(),
                                              QStringLiteral("gi5"), QStringLiteral("10.0.0.2"));
        QTEST(verdict.colour, "colour");
        QTEST(verdict.alert, "alert");
        QTEST(verdict.level, "level");
    }

    void limitsComeFromTheSettings()
    {
        // limit_pu_yellow is a global; it is restored before the compare, so a failure can't leave
        // 30 behind for later tests.
        const int saved = limit_pu_yellow;
        limit_pu_yellow = 30;
        // currentAlertLimits reads the globals at call time, so 40 is judged against 30 and gives
        // a yellow usage alert.
        const RowVerdict verdict = rowVerdict({40, 0.0, 0, true, true}, currentAlertLimits(),
                                              QStringLiteral("gi5"), QStringLiteral("sw"));
        limit_pu_yellow = saved;
        QCOMPARE(verdict.alert, QStringLiteral("On port gi5 devices sw port usage over 30 persent"));
    }

    // Names are put in once: a placeholder inside a name is not filled again.
    void namesHoldingPlaceholders()
    {
        // Load 90 is over the default red limit 80; the names appear literally in the alert.
        const RowVerdict verdict = rowVerdict({90, 0.0, 0, true, true}, AlertLimits(),
                                              QStringLiteral("%2/%3"), QStringLiteral("sw%1"));
        QCOMPARE(verdict.alert, QStringLiteral("On port %2/%3 devices sw%1 port usage over 80 persent"));
    }

    // Each evaluation gives the alerts it sends: "Y" level 1, "R" level 2.
    void broadcastLatch_data()
    {
        // previous, rates and sent are parallel lists, with one entry per evaluation.
        QTest::addColumn<QList<qint64>>("previous");
        QTest::addColumn<QList<qint64>>("rates");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("first over yellow arms, second sends")
            << QList<qint64>{5, 5, 5} << QList<qint64>{120, 120, 120}
            << QStringList{"", "Y", "Y"};
        // A rate over the red limit 150 sends red at once; that pass also arms the latch, so the
        // second pass sends yellow as well.
        QTest::newRow("over red: red alone, then both")
            << QList<qint64>{5, 5} << QList<qint64>{200, 200} << QStringList{"R", "YR"};
        // A rate of 100 is not over the yellow limit, so it disarms the latch, and the third 120
        // only arms it again.
        QTest::newRow("at the limit clears")
            << QList<qint64>{5, 5, 5} << QList<qint64>{120, 100, 120}
            << QStringList{"", "", ""};
        // A sample of 0 neither arms nor clears the latch, so the latch armed by the first 120
        // fires on the third.
        QTest::newRow("zero sample leaves the latch")
            << QList<qint64>{5, 0, 5} << QList<qint64>{120, 0, 120} << QStringList{"", "", "Y"};
    }

    void broadcastLatch()
    {
        QFETCH(QList<qint64>, previous);
        QFETCH(QList<qint64>, rates);
        QStringList sent;
        bool latch = false;
        for (int i = 0; i < rates.size(); ++i) {
            // After the latch come the previous sample, 1000, the rate, yellow limit 100 and red
            // limit 150; the returned latch feeds the next step.
            const LatchStep step = broadcastLatchStep(latch, previous.at(i), 1000, rates.at(i), 100, 150);
            latch = step.latch;
            sent << QString(step.yellow ? "Y" : "") + QString(step.red ? "R" : "");
        }
        QTEST(sent, "sent");
    }

    void realMacs_data()
    {
        QTest::addColumn<QString>("macText");
        QTest::addColumn<int>("real");
        // Each line holds six space-separated bytes with a trailing space; the 52 54 00 and 00 0c
        // 29 prefixes are not counted, whatever their case.
        QTest::newRow("one virtual, one real")
            << "52 54 00 11 22 33 \nAA BB CC DD EE FF \n" << 1;
        QTest::newRow("two real") << "AA BB CC DD EE FF \n00 11 22 33 44 55 \n" << 2;
        QTest::newRow("lower-case virtual prefix") << "00 0c 29 01 02 03 \n00 11 22 33 44 55 \n"
                                                   << 1;
        QTest::newRow("single line") << "AA BB CC DD EE FF \n" << 1;
        QTest::newRow("empty") << "" << 0;
    }

    void realMacs()
    {
        QFETCH(QString, macText);
        QTEST(realMacCount(macText), "real");
    }

    void macListIsSorted()
    {
        // The leading blank line is dropped, and the entries are trimmed, sorted and joined with
        // "; ".
        QCOMPARE(macListDetail(QStringLiteral("\nBB 00 00 00 00 01 \nAA 00 00 00 00 02 ")),
                 QStringLiteral("AA 00 00 00 00 02; BB 00 00 00 00 01"));
        // A null text gives an empty detail.
        QCOMPARE(macListDetail(QString()), QString());
    }
};

// Builds the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestRowColours)
#include "test_row_colours.moc"
