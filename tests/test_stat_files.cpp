// The statistics files: real RRD files in a temporary working folder, read back with
// librrd's own info, last-update and fetch calls.
#include "app/globals.h"
#include "stats/stat_files.h"
#include "support/config_bytes.h"
#include "support/row_samples.h"
#include "support/stat_reading.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <rrd.h>

namespace {

// Rates 1 to 12 per second, in data-source order, each counter's two answers 300 s apart, on a
// port of 800,000 bit/s: a load of 0 %, errors 3 of 36 packets a second, broadcasts 5 of them.
MonRow sampleRow(const QString& device, int ifIndex)
{
    MonRow row;
    row.device = device;
    row.ifIndex = ifIndex;
    row.operUp = true;
    row.curCounters[idxSpeed] = row.prevCounters[idxSpeed] = 800000;
    rowsamples::pairAll(row, 300000);
    const int counters[] = {idxErrorIn, idxErrorOut, idxUcastIn, idxUcastOut, idxBcastIn,
                            idxBcastOut, idxMcastIn, idxMcastOut, idxNUcastIn, idxNUcastOut,
                            idxOctetIn, idxOctetOut};
    for (int i = 0; i < 12; ++i)
        rowsamples::setPair(row, counters[i], 1000, 1000 + 300 * (i + 1), 300000);
    return row;
}

const QString sampleValues = QStringLiteral("0:8.33333:13:1:2:3:4:5:6:7:8:9:10:11:12");

QHash<QString, QString> infoOf(const QString& fileName)
{
    QHash<QString, QString> info;
    rrd_clear_error();
    rrd_info_t* data = rrd_info_r(fileName.toLocal8Bit().constData());
    for (rrd_info_t* entry = data; entry; entry = entry->next) {
        QString value;
        switch (entry->type) {
        case RD_I_VAL: value = QString::number(entry->value.u_val); break;
        case RD_I_CNT: value = QString::number(entry->value.u_cnt); break;
        case RD_I_STR: value = QString::fromLocal8Bit(entry->value.u_str); break;
        case RD_I_INT: value = QString::number(entry->value.u_int); break;
        case RD_I_BLO: break;
        }
        info.insert(QString::fromLocal8Bit(entry->key), value);
    }
    rrd_info_free(data);
    return info;
}

int callRrd(int (*call)(int, char**), const QStringList& arguments)
{
    RrdArguments argv(arguments);
    rrd_clear_error();
    return call(argv.count(), argv.vector());
}

}  // namespace

class TestStatFiles : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void initTestCase()
    {
        qunsetenv("RRDCACHED_ADDRESS");
        QVERIFY(folder.isValid());
        QVERIFY(QDir::setCurrent(folder.path()));
        QVERIFY(QDir().mkdir(QStringLiteral("stat")));
    }

    void createdFileHasItsSourcesAndArchives()
    {
        const MonRow row = sampleRow(QStringLiteral("10.0.0.1"), 5);
        writeStatSample(row, 300);
        const QString fileName = QStringLiteral("stat/10.0.0.1-300-5.rrd");
        QVERIFY(QFile::exists(fileName));

        const QHash<QString, QString> info = infoOf(fileName);
        QCOMPARE(info.value("step"), QStringLiteral("300"));
        const QStringList names = {"util", "error", "bcast", "errorin", "errorout", "ucastin",
                                   "ucastout", "bcastin", "bcastout", "mcastin", "mcastout",
                                   "ncastin", "ncastout", "octetin", "octetout"};
        for (int i = 0; i < names.size(); ++i) {
            const QString ds = QStringLiteral("ds[%1].").arg(names.at(i));
            QCOMPARE(info.value(ds + "index"), QString::number(i));
            QCOMPARE(info.value(ds + "type"), QStringLiteral("GAUGE"));
            QCOMPARE(info.value(ds + "minimal_heartbeat"), QStringLiteral("3000"));
            QCOMPARE(info.value(ds + "min"), QStringLiteral("0"));
            const QString max = i < 3 ? "100" : i < 13 ? "1000" : "10000";
            QCOMPARE(info.value(ds + "max"), max);
        }
        QVERIFY(!info.contains("ds[x].index") && !info.contains("rra[4].cf"));
        const int steps[] = {1, 15, 120, 720};
        const int rows[] = {4320, 2880, 2160, 1440};
        for (int a = 0; a < 4; ++a) {
            const QString rra = QStringLiteral("rra[%1].").arg(a);
            QCOMPARE(info.value(rra + "cf"), QStringLiteral("MAX"));
            QCOMPARE(info.value(rra + "pdp_per_row"), QString::number(steps[a]));
            QCOMPARE(info.value(rra + "rows"), QString::number(rows[a]));
            QCOMPARE(info.value(rra + "xff"), QStringLiteral("0.5"));
        }

        const auto written = statreading::lastUpdate(fileName);
        QCOMPARE(written.size(), 15);
        QStringList values;
        for (int i = 0; i < written.size(); ++i) {
            QCOMPARE(written.at(i).first, names.at(i));
            values << written.at(i).second;
        }
        QCOMPARE(values.join(':'), sampleValues);
    }

    // A second write goes into the existing file; a new poll period starts a new one.
    void laterWritesAndNewPeriods()
    {
        MonRow row = sampleRow(QStringLiteral("10.0.0.3"), 7);
        writeStatSample(row, 300);
        QTest::qWait(1100);
        row.curCounters[idxUcastIn] += 3000;
        writeStatSample(row, 300);
        QCOMPARE(statreading::lastUpdate("stat/10.0.0.3-300-7.rrd").value(5).second, QStringLiteral("13"));
        writeStatSample(row, 60);
        const QHash<QString, QString> info = infoOf("stat/10.0.0.3-60-7.rrd");
        QCOMPARE(info.value("step"), QStringLiteral("60"));
        QCOMPARE(info.value("ds[util].minimal_heartbeat"), QStringLiteral("600"));
    }

    // Each value from the pairs of samples it needs; without them unknown.
    void updateTexts_data()
    {
        QTest::addColumn<int>("slot");        // a slot whose sample is missing, or -1
        QTest::addColumn<bool>("thisPoll");   // unanswered in this poll, else in the last one
        QTest::addColumn<qint64>("intervalMs");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("text");
        QTest::newRow("every pair") << -1 << true << 300000LL << true << "1700000300:" + sampleValues;
        QTest::newRow("octetIn unanswered in this poll")
            << idxOctetIn << true << 300000LL << true << "1700000300:U:8.33333:13:1:2:3:4:5:6:7:8:9:10:U:12";
        QTest::newRow("speed unanswered in the last poll")
            << idxSpeed << false << 300000LL << true << "1700000300:U:8.33333:13:1:2:3:4:5:6:7:8:9:10:11:12";
        QTest::newRow("errorIn unanswered in the last poll")
            << idxErrorIn << false << 300000LL << true << "1700000300:0:U:U:U:2:3:4:5:6:7:8:9:10:11:12";
        // NUcast counters feed no percentage.
        QTest::newRow("NUcast in unanswered in this poll")
            << idxNUcastIn << true << 300000LL << true << "1700000300:0:8.33333:13:1:2:3:4:5:6:7:8:U:10:11:12";
        // Rates need a whole second; the shares need no interval, the load its milliseconds.
        QTest::newRow("answers 999 ms apart")
            << -1 << true << 999LL << true << "1700000300:6:8.33333:13" + QStringLiteral(":U").repeated(12);
        QTest::newRow("port not up") << -1 << true << 300000LL << false << "1700000300:U:U:U:1:2:3:4:5:6:7:8:9:10:11:12";
    }

    void updateTexts()
    {
        QFETCH(int, slot);
        QFETCH(bool, thisPoll);
        QFETCH(qint64, intervalMs);
        QFETCH(bool, up);
        MonRow row = sampleRow(QStringLiteral("10.0.0.1"), 5);
        for (int k = 0; k < 17; ++k)
            row.prevTimes[k] = row.curTimes[k] - intervalMs;
        if (slot >= 0) {
            row.paired[slot] = false;
            row.answered[slot] = !thisPoll;
        }
        row.operUp = up;
        QTEST(statUpdateText(row, 1700000300), "text");
    }

    // A load is stored as its pairs give it.
    void loadOfThePoll()
    {
        MonRow row = sampleRow(QStringLiteral("10.0.0.1"), 5);
        row.curCounters[idxSpeed] = 100000000;
        rowsamples::setPair(row, idxOctetIn, 0, 1500000000, 300000);
        QCOMPARE(statUpdateText(row, 1700000300).section(QLatin1Char(':'), 1, 1), QStringLiteral("40"));
    }

    // A silent row writes fifteen unknowns. When its last answered sample came late in a step,
    // that step keeps its figures and every whole step since is unknown (one long update of
    // unknowns would carry the step's figures into them).
    void silentRowWritesUnknowns()
    {
        MonRow row = sampleRow(QStringLiteral("10.0.0.5"), 3);
        row.silent = true;
        QCOMPARE(statUpdateText(row, 1700000300), QStringLiteral("1700000300") + QStringLiteral(":U").repeated(15));

        const QString fileName = statFileName(row.device, 10, row.ifIndex);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 aligned = now - now % 10;
        QStringList create = statCreateArguments(fileName, 10);
        create << QStringLiteral("--start") << QString::number(aligned - 100);
        QCOMPARE(callRrd(rrd_create, create), 0);
        // The last answered sample late in its step, at a fraction of a second as an older file may hold.
        for (const QString& t : {QString::number(aligned - 80), QString::number(aligned - 70),
                                 QString::number(aligned - 62) + QStringLiteral(".5")})
            QCOMPARE(callRrd(rrd_update, {"update", fileName, t + QStringLiteral(":5").repeated(15)}), 0);
        writeStatSample(row, 10);

        const statreading::Fetched f =
            statreading::fetchMax(fileName, QString::number(aligned - 80), QString::number(aligned));
        QCOMPARE(f.result, 0);
        QStringList steps;  // each step's end relative to `aligned`, and its "util", from -70 on
        for (int k = 0; k < f.rows(); ++k)
            steps << QStringLiteral("%1:%2").arg(f.rowTime(k) - aligned).arg(f.value(k, 0));
        QCOMPARE(steps.mid(0, 8),
                 (QStringList{"-70:5", "-60:5", "-50:nan", "-40:nan", "-30:nan", "-20:nan", "-10:nan", "0:nan"}));
    }

    // A file with an hour of known samples, read back over "-1h".
    void fetchFillsTheSeries()
    {
        const QString fileName = statFileName(QStringLiteral("10.0.0.4"), 300, 9);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 aligned = now - now % 300;
        QStringList create = statCreateArguments(fileName, 300);
        create << QStringLiteral("--start") << QString::number(aligned - 3000);
        QCOMPARE(callRrd(rrd_create, create), 0);
        // Values 1 to 8 for "util" and 100 times that for "octetout", the last two steps ago.
        for (int k = 1; k <= 8; ++k) {
            const qint64 t = aligned - (10 - k) * 300;
            QString update = QString::number(t) + QStringLiteral(":%1:0:0").arg(k);
            for (int j = 3; j < 15; ++j)
                update += QStringLiteral(":%1").arg(j == 14 ? 100 * k : 0);
            QCOMPARE(callRrd(rrd_update, {"update", fileName, update}), 0);
        }

        QList<double> series[statSourceCount];
        series[0] = {-1.0};
        fetchStatSeries(fileName, QStringLiteral("-1h"), series);

        const statreading::Fetched f = statreading::fetchMax(fileName, QStringLiteral("-1h"), QStringLiteral("now"));
        QCOMPARE(f.result, 0);

        const int expected = int((f.end - f.start) / time_t(f.step)) - 1;
        for (const QList<double>& values : series)
            QCOMPARE(values.size(), expected);
        QList<double> util, octets;
        for (int i = 0; i < expected; ++i) {
            if (!std::isnan(series[0].at(i)))
                util << series[0].at(i);
            if (!std::isnan(series[14].at(i)))
                octets << series[14].at(i);
        }
        // Oldest first; the steps without data stay NaN.
        QCOMPARE(util, (QList<double>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(octets, (QList<double>{100, 200, 300, 400, 500, 600, 700, 800}));
        QVERIFY(std::isnan(series[0].last()));
    }

    void failedFetchEmptiesTheSeries()
    {
        QList<double> series[statSourceCount];
        for (QList<double>& values : series)
            values = {1.0, 2.0};
        fetchStatSeries(QStringLiteral("stat/none-300-1.rrd"), QStringLiteral("-1h"), series);
        for (const QList<double>& values : series)
            QVERIFY(values.isEmpty());
    }

    // A FIFO in a statistics file's place is neither written nor read.
    void onlyRegularFiles()
    {
        const MonRow row = sampleRow(QStringLiteral("10.0.0.9"), 2);
        const QString fileName = statFileName(row.device, 300, row.ifIndex);
        QList<double> series[statSourceCount];
        for (QList<double>& values : series)
            values = {1.0};
        QVERIFY(!configbytes::fifoOpenedDuring(fileName, [&] {
            writeStatSample(row, 300);
            fetchStatSeries(fileName, QStringLiteral("-1h"), series);
            QVERIFY(QFileInfo(fileName).isFile() == false && QFileInfo::exists(fileName));
        }));
        for (const QList<double>& values : series)
            QVERIFY(values.isEmpty());
    }
};

QTEST_MAIN(TestStatFiles)
#include "test_stat_files.moc"
