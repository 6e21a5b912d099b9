// The "arp.txt" merge of the host ARP table: rebuilds `arpTable` from a listing of 2,000
// learnt entries and an "arp.txt" of 5,000 and 20,000 lines (a tenth of them repeats),
// and reports the best of three CPU times and their ratio. Run in an empty folder.
// Usage: arp_merge
#include "app/globals.h"
#include "poll/arp_table.h"
#include "platform/host_arp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

QString mac(int i)
{
    return QStringLiteral("02-00-%1-%2-%3-00")
        .arg(i >> 16 & 0xff, 2, 16, QLatin1Char('0'))
        .arg(i >> 8 & 0xff, 2, 16, QLatin1Char('0'))
        .arg(i & 0xff, 2, 16, QLatin1Char('0'));
}

void writeArpFile(int lines)
{
    QFile file(QStringLiteral("arp.txt"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (int i = 0; i < lines; ++i) {
        const int n = i % 10 == 9 ? i - 9 : i;  // every tenth line repeats an earlier one
        file.write(QStringLiteral("host%1 %2\n").arg(n).arg(mac(n)).toLatin1());
    }
}

QByteArray listing()
{
    QByteArray text("\r\nInterface: 10.0.0.5 --- 0x3\r\n  Internet Address      Physical Address      Type\r\n");
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("  10.1.%1.%2           %3     dynamic\r\n")
                    .arg(i / 250).arg(i % 250 + 1).arg(mac(0x100000 + i)).toLatin1();
    return text;
}

double bestMs(int lines)
{
    writeArpFile(lines);
    double best = 1e18;
    for (int round = 0; round < 3; ++round) {
        const double start = cpuMs();
        on_action_arp_triggered();
        best = std::min(best, cpuMs() - start);
    }
    QMutexLocker locker(&dataLock);
    std::printf("  %6d lines   %9.1f ms   (%d entries)\n", lines, best, arpTable.size());
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    const QByteArray learnt = listing();
    setHostArpSource([&learnt] { return learnt; });
    std::printf("arp.txt merge with 2,000 learnt entries (CPU time, best of 3)\n");
    const double small = bestMs(5000);
    const double large = bestMs(20000);
    std::printf("  ratio 20,000 / 5,000: %.2f (linear: about 4; target: 20,000 lines under 100 ms)\n",
                large / small);
    return 0;
}
