#include "stats/stat_files.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "poll/figures.h"
#include "poll/rates.h"

#include <QAction>
#include <QFileInfo>
#include <QMutexLocker>
#include <ctime>
#include <rrd.h>

namespace {

struct SourceDef {
    const char* name;
    int* maximum;
    int* counter;  // parameter position of a rate source; null for the three percentages
};

const SourceDef sources[statSourceCount] = {
    {"util", &scalePercent, nullptr},        {"error", &scalePercent, nullptr},
    {"bcast", &scalePercent, nullptr},       {"errorin", &scalePackets, &idxErrorIn},
    {"errorout", &scalePackets, &idxErrorOut}, {"ucastin", &scalePackets, &idxUcastIn},
    {"ucastout", &scalePackets, &idxUcastOut}, {"bcastin", &scalePackets, &idxBcastIn},
    {"bcastout", &scalePackets, &idxBcastOut}, {"mcastin", &scalePackets, &idxMcastIn},
    {"mcastout", &scalePackets, &idxMcastOut}, {"ncastin", &scalePackets, &idxNUcastIn},
    {"ncastout", &scalePackets, &idxNUcastOut}, {"octetin", &scaleOctets, &idxOctetIn},
    {"octetout", &scaleOctets, &idxOctetOut},
};

}  // namespace

RrdArguments::RrdArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        bytes.append(argument.toLocal8Bit());
    for (QByteArray& argument : bytes)
        pointers.append(argument.data());
    pointers.append(nullptr);
}

QString statFileName(const QString& device, int pollPeriod, int ifIndex)
{
    return QStringLiteral("stat/%1-%2-%3.rrd").arg(device).arg(pollPeriod).arg(ifIndex);
}

QStringList statCreateArguments(const QString& fileName, int pollPeriod)
{
    const QString heartbeat = QString::number(10 * qint64(pollPeriod));
    QStringList arguments = {QStringLiteral("create"), fileName, QStringLiteral("--step"),
                             QString::number(pollPeriod)};
    for (const SourceDef& source : sources)
        arguments << QStringLiteral("DS:%1:GAUGE:%2:0:%3")
                         .arg(QLatin1String(source.name), heartbeat)
                         .arg(*source.maximum);
    arguments << QStringLiteral("RRA:MAX:0.5:1:4320") << QStringLiteral("RRA:MAX:0.5:15:2880")
              << QStringLiteral("RRA:MAX:0.5:120:2160") << QStringLiteral("RRA:MAX:0.5:720:1440");
    return arguments;
}

namespace {

// The fifteen values of a time without figures.
QString unknownValues()
{
    return QStringLiteral(":U").repeated(statSourceCount);
}

}  // namespace

QString statUpdateText(const MonRow& row, qint64 seconds)
{
    const QString time = QString::number(seconds);
    // A silent row's samples are the last answered poll's: the file marks the time unknown.
    if (row.silent)
        return time + unknownValues();
    // Each value from this poll's pairs of samples, the percentages too (the row's own are
    // derived after this write is asked for); a value without them is unknown.
    auto value = [](const auto& figure) {
        return figure ? QString::number(*figure) : QStringLiteral("U");
    };
    const PortFigures figures = portFigures(row);
    QStringList values = {value(figures.pu), value(figures.pe), value(figures.bc)};
    for (const SourceDef& source : sources)
        if (source.counter)
            values << value(counterRate(row, *source.counter));
    return time + QLatin1Char(':') + values.join(QLatin1Char(':'));
}

void writeStatSample(const MonRow& row, int pollPeriod)
{
    const QString fileName = statFileName(row.device, pollPeriod, row.ifIndex);
    const QFileInfo file(fileName);
    // librrd would block on a FIFO in the file's place, or read a device without end.
    if (file.exists() && !file.isFile())
        return;
    if (!file.exists()) {
        RrdArguments create(statCreateArguments(fileName, pollPeriod));
        rrd_clear_error();
        rrd_create(create.count(), create.vector());
    }
    // Whole seconds: librrd counts the unknown time of a step in whole seconds, so a step that
    // is partly unknown would be divided by the wrong known time after sub-second updates. An
    // update in the second of the last one is refused; the next one then spans both.
    const time_t now = time(nullptr);
    if (row.silent && pollPeriod > 0) {
        // librrd gives every whole step of one update the value of the step the update begins
        // in: that step is closed first, so that the silence is unknown from the next one on.
        rrd_clear_error();
        const time_t last = rrd_last_r(fileName.toLocal8Bit().constData());
        const time_t stepEnd = (last / pollPeriod + 1) * pollPeriod;
        if (last > 0 && stepEnd < now) {
            RrdArguments close({QStringLiteral("update"), fileName, QString::number(stepEnd) + unknownValues()});
            rrd_clear_error();
            rrd_update(close.count(), close.vector());
        }
    }
    RrdArguments update({QStringLiteral("update"), fileName, statUpdateText(row, now)});
    rrd_clear_error();
    rrd_update(update.count(), update.vector());
}

void fetchStatSeries(const QString& fileName, const QString& period,
                     QList<double> (&series)[statSourceCount])
{
    for (QList<double>& list : series)
        list.clear();
    if (!QFileInfo(fileName).isFile())
        return;
    RrdArguments fetch({QStringLiteral("fetch"), fileName, QStringLiteral("MAX"),
                        QStringLiteral("--start"), period, QStringLiteral("--end"),
                        QStringLiteral("now")});
    time_t start = 0, end = 0;
    unsigned long step = 0, sourceCount = 0;
    char** names = nullptr;
    rrd_value_t* data = nullptr;
    rrd_clear_error();
    if (rrd_fetch(fetch.count(), fetch.vector(), &start, &end, &step, &sourceCount, &names,
                  &data) != 0)
        return;
    const int used = int(qMin<unsigned long>(sourceCount, statSourceCount));
    // Row 0 of the result is the one before the period starts; it is left out.
    if (step > 0) {
        int k = 1;
        for (time_t t = start + time_t(step); t < end; t += time_t(step), ++k)
            for (int j = 0; j < used; ++j)
                series[j].append(data[size_t(k) * sourceCount + size_t(j)]);
    }
    for (unsigned long j = 0; j < sourceCount; ++j)
        rrd_freemem(names[j]);
    rrd_freemem(names);
    rrd_freemem(data);
}

void mwTrap::updaterrd(int port)
{
    debugLog(QStringLiteral("begin updaterrd"));
    MonRow row;
    {
        QMutexLocker locker(&dataLock);
        if (port < 0 || port >= monRows.size()) {
            debugLog(QStringLiteral("end updaterrd no row"));
            return;
        }
        row = *monRows.at(port);
    }
    writeStatSample(row, pollperiod);
    debugLog(QStringLiteral("end updaterrd"));
}

void mwTrap::create_fetch(int row)
{
    if (statPeriod.isEmpty())
        return;
    debugLog(QStringLiteral("begin create_fetch"));
    QString fileName;
    {
        QMutexLocker locker(&dataLock);
        if (row < 0 || row >= monRows.size()) {
            debugLog(QStringLiteral("end create_fetch no row"));
            return;
        }
        fileName = statFileName(monRows.at(row)->device, pollperiod, monRows.at(row)->ifIndex);
    }
    QList<double> series[statSourceCount];
    fetchStatSeries(fileName, statPeriod, series);
    {
        QMutexLocker locker(&dataLock);
        MonRow* target = monRows.at(row);
        for (int j = 0; j < statSourceCount; ++j)
            target->statSeries[j] = series[j];
    }
    debugLog(QStringLiteral("end create_fetch"));
}

namespace {

// Each period action sets the fetched span and redraws every row: the graphs off
// without fetching, any span with a fetch.
void choosePeriod(mwTrap* window, const char* slot, QAction* action, const QString& period)
{
    debugLog(QStringLiteral("begin ") + QLatin1String(slot));
    window->statPeriod = period;
    action->setChecked(true);
    window->reSortMon(QString(), period.isEmpty(), -1);
    debugLog(QStringLiteral("end ") + QLatin1String(slot));
}

}  // namespace

void mwTrap::aper_0() { choosePeriod(this, "aper_0", aper0Act, QString()); }
void mwTrap::aper_1() { choosePeriod(this, "aper_1", aper1Act, QStringLiteral("-1h")); }
void mwTrap::aper_2() { choosePeriod(this, "aper_2", aper2Act, QStringLiteral("-2h")); }
void mwTrap::aper_3() { choosePeriod(this, "aper_3", aper3Act, QStringLiteral("-6h")); }
void mwTrap::aper_4() { choosePeriod(this, "aper_4", aper4Act, QStringLiteral("-12h")); }
void mwTrap::aper_5() { choosePeriod(this, "aper_5", aper5Act, QStringLiteral("-1d")); }
void mwTrap::aper_6() { choosePeriod(this, "aper_6", aper6Act, QStringLiteral("-1w")); }
void mwTrap::aper_7() { choosePeriod(this, "aper_7", aper7Act, QStringLiteral("-1month")); }
void mwTrap::aper_8() { choosePeriod(this, "aper_8", aper8Act, QStringLiteral("-1y")); }
