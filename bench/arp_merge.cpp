// The "arp.txt" merge of the host ARP table: rebuilds `arpTable` from a listing of 2,000
// learnt entries and an "arp.txt" of 5,000, 20,000, 50,000 and 200,000 lines (a tenth of them
// repeats). For each size: the CPU time of a merge after the file changed (best of three),
// that of a merge of the same file again, and the longest time a second thread waited for the
// data lock meanwhile, as a trap does. Anchor: the 5,000-line file. Run in an empty folder.
// Usage: arp_merge
#include "app/globals.h"
#include "poll/arp_table.h"
#include "platform/host_arp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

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

// `variant` changes the first line, so that each round merges a changed file.
void writeArpFile(int lines, int variant)
{
    QFile file(QStringLiteral("arp.txt"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("variant%1 02-ff-00-00-00-00\n").arg(variant).toLatin1());
    for (int i = 1; i < lines; ++i) {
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

// The longest wait for the data lock of a thread that takes it every 0.2 ms.
class LockWatch {
public:
    LockWatch()
        : thread_([this] {
              while (!stop_) {
                  QElapsedTimer waited;
                  waited.start();
                  { QMutexLocker locker(&dataLock); }
                  longestNs_ = std::max<qint64>(longestNs_, waited.nsecsElapsed());
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          })
    {
    }
    ~LockWatch()
    {
        stop_ = true;
        thread_.join();
    }
    double longestMs() const { return longestNs_ / 1e6; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<qint64> longestNs_{0};
    std::thread thread_;
};

struct Figures {
    double changedMs = 1e18;
    double sameMs = 1e18;
    double lockMs = 0;
};

Figures measure(int lines)
{
    Figures f;
    LockWatch watch;
    for (int round = 0; round < 3; ++round) {
        writeArpFile(lines, round);
        double start = cpuMs();
        on_action_arp_triggered();
        f.changedMs = std::min(f.changedMs, cpuMs() - start);
        start = cpuMs();
        on_action_arp_triggered();
        f.sameMs = std::min(f.sameMs, cpuMs() - start);
    }
    f.lockMs = watch.longestMs();
    QMutexLocker locker(&dataLock);
    std::printf("  %7d lines   %9.1f ms   %9.1f ms   %9.1f ms   (%d entries)\n", lines, f.changedMs, f.sameMs,
                f.lockMs, arpTable.size());
    return f;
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
    std::printf("arp.txt merge with 2,000 learnt entries (CPU time, best of 3; lock: longest wait of another thread)\n");
    std::printf("    arp.txt       changed file    same file    lock wait\n");
    const Figures small = measure(5000);
    const Figures large = measure(20000);
    measure(50000);
    measure(200000);
    std::printf("  ratio 20,000 / 5,000, changed file: %.2f (linear: about 4; target: 20,000 lines under 100 ms)\n",
                large.changedMs / small.changedMs);
    return 0;
}
