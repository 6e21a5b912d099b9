// Reading the statistics files back in tests, with librrd's own calls.
#pragma once

#include "stats/stat_files.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <rrd.h>

namespace statreading {

// The names and last written values of a file, in source order.
inline QList<QPair<QString, QString>> lastUpdate(const QString& fileName)
{
    QList<QPair<QString, QString>> values;
    time_t last = 0;
    unsigned long count = 0;
    char** names = nullptr;
    char** written = nullptr;
    rrd_clear_error();
    if (rrd_lastupdate_r(fileName.toLocal8Bit().constData(), &last, &count, &names, &written) != 0)
        return values;
    for (unsigned long i = 0; i < count; ++i) {
        values.append({QString::fromLocal8Bit(names[i]), QString::fromLocal8Bit(written[i])});
        rrd_freemem(names[i]);
        rrd_freemem(written[i]);
    }
    rrd_freemem(names);
    rrd_freemem(written);
    return values;
}

// A fetch of the maxima between two times, as librrd gives it: 0 on success, the times, and
// the values row by row. Row k holds the step that ends at rowTime(k), as `rrdtool fetch`
// prints it.
struct Fetched {
    int result = -1;
    time_t start = 0, end = 0;
    unsigned long step = 0, count = 0;
    QVector<double> values;

    int rows() const { return step == 0 ? 0 : int((end - start) / time_t(step)); }
    qint64 rowTime(int k) const { return qint64(start) + qint64(k + 1) * qint64(step); }
    double value(int k, int source) const { return values.value(k * int(count) + source); }
};

inline Fetched fetchMax(const QString& fileName, const QString& from, const QString& to)
{
    RrdArguments fetch({"fetch", fileName, "MAX", "--start", from, "--end", to});
    Fetched f;
    char** names = nullptr;
    rrd_value_t* data = nullptr;
    rrd_clear_error();
    f.result = rrd_fetch(7, fetch.vector(), &f.start, &f.end, &f.step, &f.count, &names, &data);
    if (f.result != 0)
        return f;
    f.values = QVector<double>(data, data + size_t(f.rows()) * f.count);
    for (unsigned long j = 0; j < f.count; ++j)
        rrd_freemem(names[j]);
    rrd_freemem(names);
    rrd_freemem(data);
    return f;
}

}  // namespace statreading
