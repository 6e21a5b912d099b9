// The load, error and broadcast figures of a poll, from the pairs of samples of its counters.
#include "app/globals.h"
#include "poll/figures.h"
#include "support/row_samples.h"

#include <QtTest>

namespace {

const qint64 wrap32 = 4294967296LL;

// What the figures lack, when a sample is missing.
enum class Missing { Nothing, OctetOutThisPoll, SpeedLastPoll, ErrorInThisPoll, BcastOutLastPoll };

}  // namespace

Q_DECLARE_METATYPE(Missing)

class TestFigures : public QObject {
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<qint64>("speed");
        QTest::addColumn<qint64>("intervalMs");
        QTest::addColumn<qint64>("prevOctetIn");
        QTest::addColumn<qint64>("curOctetIn");
        QTest::addColumn<qint64>("octetOut");  // change from 0
        QTest::addColumn<qint64>("ucast");     // change of ucastIn and of ucastOut each
        QTest::addColumn<qint64>("errorIn");
        QTest::addColumn<qint64>("bcastIn");
        QTest::addColumn<int>("octetInChange");
        QTest::addColumn<int>("pu");  // -1: no load
        QTest::addColumn<double>("pe");
        QTest::addColumn<int>("bc");

        QTest::newRow("100M, 40 %") << 100000000LL << 300000LL << 0LL << 1500000000LL << 0LL << 0LL << 0LL
                                    << 0LL << 1500000000 << 40 << 0.0 << 0;
        QTest::newRow("10M counts as 9.6M") << 10000000LL << 300000LL << 0LL << 36000000LL << 0LL << 0LL
                                            << 0LL << 0LL << 36000000 << 10 << 0.0 << 0;
        QTest::newRow("octet sum past 2^31") << 100000000LL << 300000LL << 0LL << 1500000000LL
                                             << 1000000000LL << 0LL << 0LL << 0LL << 1500000000 << 66
                                             << 0.0 << 0;
        QTest::newRow("speed below 800000: no load") << 64000LL << 300000LL << 0LL << 1000LL << 0LL << 0LL
                                                     << 0LL << 0LL << 1000 << -1 << 0.0 << 0;
        QTest::newRow("speed 0: no load") << 0LL << 300000LL << 0LL << 1000LL << 500LL << 0LL << 0LL << 0LL
                                          << 1000 << -1 << 0.0 << 0;
        QTest::newRow("wrap past 2^32") << 100000000LL << 300000LL << wrap32 - 296 << 100LL << 0LL << 0LL
                                        << 0LL << 0LL << 396 << 0 << 0.0 << 0;
        QTest::newRow("counter went down") << 100000000LL << 300000LL << 1000LL << 10LL << 0LL << 0LL << 0LL
                                           << 0LL << 989 << 0 << 0.0 << 0;
        QTest::newRow("errors and broadcasts of 200 packets")
            << 100000000LL << 300000LL << 0LL << 0LL << 0LL << 98LL << 1LL << 3LL << 0 << 0 << 0.5 << 1;
        QTest::newRow("packet total past 2^31")
            << 100000000LL << 300000LL << 0LL << 0LL << 0LL << 2000000000LL << 40000000LL << 1000000000LL
            << 0 << 0 << 100.0 * 40000000 / 5040000000.0 << 19;
        // Samples of a silence of a week: the intervals' product passes 64 bits.
        QTest::newRow("a week between the samples")
            << 1000000000LL << 604800000LL << 0LL << 2000000000LL << 2000000000LL << 0LL << 0LL << 0LL
            << 2000000000 << 0 << 0.0 << 0;
    }

    void figures()
    {
        QFETCH(qint64, speed);
        QFETCH(qint64, intervalMs);
        QFETCH(qint64, prevOctetIn);
        QFETCH(qint64, curOctetIn);
        QFETCH(qint64, octetOut);
        QFETCH(qint64, ucast);
        QFETCH(qint64, errorIn);
        QFETCH(qint64, bcastIn);
        QFETCH(int, pu);

        MonRow row;
        row.operUp = true;
        row.prevCounters[idxSpeed] = row.curCounters[idxSpeed] = speed;
        row.prevCounters[idxOctetIn] = prevOctetIn;
        row.curCounters[idxOctetIn] = curOctetIn;
        row.curCounters[idxOctetOut] = octetOut;
        row.curCounters[idxUcastIn] = row.curCounters[idxUcastOut] = ucast;
        row.curCounters[idxErrorIn] = errorIn;
        row.curCounters[idxBcastIn] = bcastIn;
        rowsamples::pairAll(row, intervalMs);

        const PortFigures f = portFigures(row);
        QTEST(*f.changes.octetIn, "octetInChange");
        QCOMPARE(*f.changes.octetOut, int(octetOut));
        QCOMPARE(f.pu.value_or(-1), pu);
        QTEST(*f.pe, "pe");
        QTEST(*f.bc, "bc");
        QCOMPARE(*f.totalPackets, 2 * ucast + errorIn + bcastIn);
    }

    // The larger of the two speeds counts, so a port that just slowed down is not overloaded.
    void fasterSampleCounts()
    {
        MonRow row;
        row.operUp = true;
        row.prevCounters[idxSpeed] = 100000000;
        row.curCounters[idxSpeed] = 10000000;
        row.curCounters[idxOctetIn] = 1500000000;
        rowsamples::pairAll(row, 300000);
        QCOMPARE(portFigures(row).pu, 40);
    }

    // Each octet counter's change counts over the time between its own two answers: an answer
    // that came 5 s late (after the library's retries) spans 5 s less than the other's.
    void eachCounterOverItsOwnInterval()
    {
        MonRow row;
        row.operUp = true;
        row.curCounters[idxSpeed] = 100000000;
        rowsamples::pairAll(row, 10000);
        // 6,250,000 octets a second in: 50 %; out over 5 s less, at the same rate: 50 % more.
        rowsamples::setPair(row, idxOctetIn, 0, 62500000, 10000);
        rowsamples::setPair(row, idxOctetOut, 0, 31250000, 5000);
        QCOMPARE(portFigures(row).pu, 100);
        // Over one interval for both, the stale one would have read 75 %.
        rowsamples::setPair(row, idxOctetOut, 0, 31250000, 10000);
        QCOMPARE(portFigures(row).pu, 75);
    }

    // A figure needs the pairs of every counter it uses; the others still have theirs.
    void aMissingSampleTakesOnlyItsFigures_data()
    {
        QTest::addColumn<Missing>("missing");
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("shares");
        QTest::newRow("octetOut unanswered in this poll") << Missing::OctetOutThisPoll << false << true;
        QTest::newRow("speed unanswered in the last poll") << Missing::SpeedLastPoll << false << true;
        QTest::newRow("errorIn unanswered in this poll") << Missing::ErrorInThisPoll << true << false;
        QTest::newRow("bcastOut unanswered in the last poll") << Missing::BcastOutLastPoll << true << false;
    }

    void aMissingSampleTakesOnlyItsFigures()
    {
        QFETCH(Missing, missing);
        MonRow row;
        row.operUp = true;
        row.curCounters[idxSpeed] = 100000000;
        row.curCounters[idxOctetIn] = row.curCounters[idxOctetOut] = 1000000;
        row.curCounters[idxUcastIn] = 100;
        row.curCounters[idxErrorIn] = 1;
        rowsamples::pairAll(row, 10000);
        switch (missing) {
        case Missing::OctetOutThisPoll: row.answered[idxOctetOut] = row.paired[idxOctetOut] = false; break;
        case Missing::SpeedLastPoll: row.paired[idxSpeed] = false; break;
        case Missing::ErrorInThisPoll: row.answered[idxErrorIn] = row.paired[idxErrorIn] = false; break;
        case Missing::BcastOutLastPoll: row.paired[idxBcastOut] = false; break;
        case Missing::Nothing: break;
        }
        const PortFigures f = portFigures(row);
        QTEST(f.pu.has_value(), "load");
        QTEST(f.pe.has_value() && f.bc.has_value() && f.totalPackets.has_value(), "shares");
        QCOMPARE(f.changes.octetIn, 1000000);
        QCOMPARE(f.changes.octetOut.has_value(), missing != Missing::OctetOutThisPoll);
        QCOMPARE(f.changes.errorIn.has_value(), missing != Missing::ErrorInThisPoll);
        QCOMPARE(f.changes.ucastIn, 100);
    }

    // Answers in the wrong order (the clock went back), a silent row and a port that is not up
    // give nothing.
    void noFigures()
    {
        MonRow row;
        row.operUp = true;
        row.curCounters[idxSpeed] = 100000000;
        row.curCounters[idxOctetIn] = 1000;
        rowsamples::pairAll(row, 0);
        QVERIFY(!portFigures(row).changes.octetIn);
        rowsamples::pairAll(row, -5000);
        PortFigures f = portFigures(row);
        QVERIFY(!f.pu && !f.pe && !f.changes.octetIn && !f.changes.ucastIn);
        rowsamples::pairAll(row, 400);
        QCOMPARE(portFigures(row).changes.octetIn, 1000);
        row.silent = true;
        f = portFigures(row);
        QVERIFY(!f.pu && !f.pe && !f.changes.octetIn);
        row.silent = false;
        row.operUp = false;
        f = portFigures(row);
        QVERIFY(!f.pu && !f.pe && !f.changes.octetIn);
    }
};

QTEST_MAIN(TestFigures)
#include "test_figures.moc"
