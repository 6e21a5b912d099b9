// The forwarding-table refresh of a switch whose columns never end: how long the walks take
// to reach their row limit, and what the program holds then (walk records and learnt MACs,
// as the growth of the resident set). The first COLUMNS of address, port and status never end.
// With PASSES, that many passes each refresh the switch once: the GETNEXTs of the address
// column in each pass that walks it, and their sum.
// Usage: walk_limit [columns] [passes]  (default 1 1). Run by bench/walk_limit.sh.
#include "app/globals.h"
#include "poll/fdb_vlan.h"
#include "poll/switch_memory.h"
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
    const int passes = argc > 2 ? qMax(1, atoi(argv[2])) : 1;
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
    if (passes > 1) {
        pollfolder::setRows({{device, 1}});  // the switch's record lasts while it is monitored
        QString walked;
        long total = 0;
        const QString request = QStringLiteral("getnext ") + oidMACTable;
        for (int pass = 1; pass <= passes; ++pass) {
            sim.clearRequests();
            beginPollPass();
            tableMAC(device, QStringLiteral("public"), false);
            const int count = sim.requests().filter(request).size();
            total += count;
            if (count > 0)
                walked += QStringLiteral(" %1:%2").arg(pass).arg(count);
        }
        printf("%d endless column(s) over %d passes: %.1f s, %ld GETNEXTs of the address column; in pass:%s\n",
               columns, passes, timer.elapsed() / 1000.0, total, qPrintable(walked));
        return 0;
    }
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
