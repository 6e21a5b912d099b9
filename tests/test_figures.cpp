// The load, error and broadcast figures of a poll, from two samples.
#include "app/globals.h"
#include "poll/figures.h"

#include <QtTest>

namespace {

const qint64 wrap32 = 4294967296LL;
constexpr int timeSlot = 16;

}  // namespace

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
        QTest::addColumn<int>("pu");
        QTest::addColumn<double>("pe");
        QTest::addColumn<int>("bc");

        QTest::newRow("100M, 40 %") << 100000000LL << 300000LL << 0LL << 1500000000LL << 0LL << 0LL << 0LL
                                    << 0LL << 1500000000 << 40 << 0.0 << 0;
        QTest::newRow("10M counts as 9.6M") << 10000000LL << 300000LL << 0LL << 36000000LL << 0LL << 0LL
                                            << 0LL << 0LL << 36000000 << 10 << 0.0 << 0;
        QTest::newRow("octet sum past 2^31") << 100000000LL << 300000LL << 0LL << 1500000000LL
                                             << 1000000000LL << 0LL << 0LL << 0LL << 1500000000 << 66
                                             << 0.0 << 0;
        QTest::newRow("speed below 800000") << 64000LL << 300000LL << 0LL << 1000LL << 0LL << 0LL << 0LL
                                            << 0LL << 1000 << 0 << 0.0 << 0;
        QTest::newRow("speed 0: no octet changes") << 0LL << 300000LL << 0LL << 1000LL << 500LL << 0LL
                                                   << 0LL << 0LL << 0 << 0 << 0.0 << 0;
        QTest::newRow("interval 0") << 100000000LL << 0LL << 0LL << 1000000LL << 0LL << 0LL << 0LL << 0LL
                                    << 1000000 << 0 << 0.0 << 0;
        QTest::newRow("clock went back") << 100000000LL << -5000LL << 0LL << 1000000LL << 0LL << 0LL << 0LL
                                         << 0LL << 1000000 << 0 << 0.0 << 0;
        QTest::newRow("wrap past 2^32") << 100000000LL << 300000LL << wrap32 - 296 << 100LL << 0LL << 0LL
                                        << 0LL << 0LL << 396 << 0 << 0.0 << 0;
        QTest::newRow("counter went down") << 100000000LL << 300000LL << 1000LL << 10LL << 0LL << 0LL << 0LL
                                           << 0LL << 989 << 0 << 0.0 << 0;
        QTest::newRow("errors and broadcasts of 200 packets")
            << 100000000LL << 300000LL << 0LL << 0LL << 0LL << 98LL << 1LL << 3LL << 0 << 0 << 0.5 << 1;
        QTest::newRow("packet total past 2^31")
            << 100000000LL << 300000LL << 0LL << 0LL << 0LL << 2000000000LL << 40000000LL << 1000000000LL
            << 0 << 0 << 100.0 * 40000000 / 5040000000.0 << 19;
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

        qint64 previous[17] = {};
        qint64 current[17] = {};
        previous[idxSpeed] = current[idxSpeed] = speed;
        previous[timeSlot] = 1700000000000LL;
        current[timeSlot] = previous[timeSlot] + intervalMs;
        previous[idxOctetIn] = prevOctetIn;
        current[idxOctetIn] = curOctetIn;
        current[idxOctetOut] = octetOut;
        current[idxUcastIn] = current[idxUcastOut] = ucast;
        current[idxErrorIn] = errorIn;
        current[idxBcastIn] = bcastIn;

        const PortFigures f = portFigures(previous, current, timeSlot);
        QTEST(f.changes.octetIn, "octetInChange");
        QTEST(f.pu, "pu");
        QTEST(f.pe, "pe");
        QTEST(f.bc, "bc");
        QCOMPARE(f.totalPackets, 2 * ucast + errorIn + bcastIn);
        QCOMPARE(f.changes.octetOut, speed > 0 ? int(octetOut) : 0);
    }

    // The larger of the two speeds counts, so a port that just slowed down is not overloaded.
    void fasterSampleCounts()
    {
        qint64 previous[17] = {};
        qint64 current[17] = {};
        previous[idxSpeed] = 100000000;
        current[idxSpeed] = 10000000;
        current[timeSlot] = 300000;
        current[idxOctetIn] = 1500000000;
        QCOMPARE(portFigures(previous, current, timeSlot).pu, 40);
    }
};

QTEST_MAIN(TestFigures)
#include "test_figures.moc"
