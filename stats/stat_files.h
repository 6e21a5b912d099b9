// The statistics file of each monitored port: one round-robin database of fifteen
// figures, written and read through librrd (the one module that calls it).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

struct MonRow;

constexpr int statSourceCount = 15;

// A command-line vector for librrd whose strings live as long as the object, ended by
// a null pointer that the count leaves out.
class RrdArguments {
public:
    explicit RrdArguments(const QStringList& arguments);
    int count() const { return bytes.size(); }
    char** vector() { return pointers.data(); }

private:
    QList<QByteArray> bytes;
    QVector<char*> pointers;
};

// "stat/<device>-<poll period>-<ifIndex>.rrd", relative to the working folder.
QString statFileName(const QString& device, int pollPeriod, int ifIndex);

// The arguments of the file's creation, from "create" on.
QStringList statCreateArguments(const QString& fileName, int pollPeriod);

// The update of a row's file at `seconds` since the epoch: the time, ":" and the fifteen values
// of the row's last poll, in source order, each from the pairs of samples it needs and unknown
// without them; fifteen unknowns for a silent row.
QString statUpdateText(const MonRow& row, qint64 seconds);

// Adds the row's sample to its file, creating the file first when it is missing; something
// else than a regular file in its place is left alone. Failures are silent: the library's
// error stays until its next call.
void writeStatSample(const MonRow& row, int pollPeriod);

// Reads the maxima from `period` ago until now into fifteen series, oldest first.
// The series are emptied first; they stay empty when the fetch fails or the file is not a
// regular file.
void fetchStatSeries(const QString& fileName, const QString& period,
                     QList<double> (&series)[statSourceCount]);
