// The forwarding-table refresh of a switch whose columns never end: how long the walks take
// to reach their row limit, and what the program holds then (walk records and learnt MACs,
// as the growth of the resident set). The first COLUMNS of address, port and status never end.
// Usage: walk_limit [columns]  (default 1). Run by bench/walk_limit.sh.
#include "app/globals.h"
#include "poll/fdb_vlan.h"
#include "support/poll_folder.h"
#include "support/sim_switch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <cstdio>

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int columns = argc > 1 ? qBound(1, atoi(argv[1]), 3) : 1;
    QTemporaryDir folder;
    if (!pollfolder::prepare(folder)) {
        std::fprintf(stderr, "no working folder\n");
        return 1;
    }

    QJsonArray endless;
    const QList<QPair<QString, QString>> all{
        {oidMACTable, "octet"}, {oidPortTable, "integer"}, {oidStatTable, "integer"}};
    for (const auto& column : all.mid(0, columns))
        endless.append(QJsonObject{{"column", column.first}, {"type", column.second}});
    const QString device = QStringLiteral("127.0.0.2");
    SimSwitch sim(device, {QStringLiteral("public")}, {}, QJsonObject{{"endless", endless}});
    if (!sim.start()) {
        fprintf(stderr, "the simulated switch did not start\n");
        return 1;
    }
    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    tableMAC(device, QStringLiteral("public"), false);
    const qint64 ms = timer.elapsed();
    const long after = residentKiB();
    QMutexLocker locker(&dataLock);
    printf("%d endless column(s): %.1f s; rows kept: %d addresses, %d ports, %d statuses, %d learnt MACs; "
           "resident set %ld -> %ld MiB (%.0f bytes a walked row)\n",
           columns, ms / 1000.0, int(fdbAddresses.size()), int(fdbPorts.size()), int(fdbStatuses.size()),
           int(portMacs.size()), before / 1024, after / 1024,
           (after - before) * 1024.0 / (fdbAddresses.size() + fdbPorts.size() + fdbStatuses.size()));
    return 0;
}
