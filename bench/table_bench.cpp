// Timings of the monitor and trap tables: a full redraw and a re-sort of 100 and 1,000
// monitor rows, and the cost and memory of trap rows 9,001 to 10,000 against 1 to 1,000,
// added through the program's own hand-over with the event loop running.
#include "app/communic.h"
#include "support/monitor_window.h"
#include "ui_mwtrap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// The pace of burst (b) of bench/trap_burst.sh.
constexpr int trapsPerSecond = 2000;

void fillMonitorRows(mwTrap* window, int count)
{
    {
        QMutexLocker locker(&dataLock);
        freeAll(monRows);
        for (int i = 0; i < count; ++i) {
            // Figures repeat every 100 rows, so both tables raise the same share of alerts.
            const int p = i % 100;
            auto* row = new MonRow;
            row->device = QStringLiteral("10.0.%1.%2").arg(i / 48).arg(i % 7);
            row->ifIndex = i % 48 + 1;
            row->ifName = QStringLiteral("gi%1").arg(row->ifIndex);
            row->socket = QStringLiteral("S-%1").arg(i);
            row->operUp = p % 9 != 0;
            row->pu = (p * 37) % 100;
            row->pe = (p % 13) * 0.01;
            row->bc = p % 11;
            row->macText = QStringLiteral("00 11 22 33 %1 01 \n00 11 22 33 %1 02 \n").arg(i % 256, 2, 16, QLatin1Char('0'));
            row->ipText = QStringLiteral("10.1.0.%1\n-\n").arg(i % 250);
            row->dnsText = QStringLiteral("pc%1\n-\n").arg(i);
            row->vlanText = QStringLiteral("office");
            row->prevCounters[paramCount - 1] = 1700000000000LL;
            row->curCounters[paramCount - 1] = 1700000300000LL;
            for (int k = 2; k < 15; ++k) {
                row->prevCounters[k] = 1000 + p;
                row->curCounters[k] = 1000 + p + (p * k * 97) % 300000;
            }
            row->curCounters[idxSpeed] = 100000000;
            for (QList<double>& series : row->statSeries)
                for (int s = 0; s < 12; ++s)
                    series.append(double((p + s) % 120));
            monRows.append(row);
        }
    }
    window->ui->twMon->clearContents();
    window->ui->twMon->setRowCount(0);
}

// CPU time of this thread: the machine may be busy with other work.
double cpuMs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The best of a few runs (the least disturbed by the rest of the machine), each after
// the messages of the run before are cleaned away, so that the messages table does not
// grow from run to run.
template <typename Work>
double bestMs(mwTrap* window, int runs, Work work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        window->on_action_cleanmsg_triggered();
        const double start = cpuMs();
        work();
        times.append(cpuMs() - start);
    }
    return *std::min_element(times.begin(), times.end());
}

struct MonitorTimes {
    double redraw;
    double resort;
};

MonitorTimes timeMonitor(mwTrap* window, int rows)
{
    fillMonitorRows(window, rows);
    MonitorTimes times;
    // The start-up fill: the monitor thread not idle yet, so no nested redraws.
    times.redraw = bestMs(window, 7, [&]() {
        monIdle = false;
        window->reContMon();
    });
    monIdle = true;
    const int load = window->midx(QStringLiteral("Load %"));
    times.resort = bestMs(window, 7, [&]() { window->sorttablebyname(load); });
    return times;
}

TrapEntry* makeTrap(int i)
{
    auto* entry = new TrapEntry;
    const OidElem linkDown[] = {1, 3, 6, 1, 6, 3, 1, 1, 5, 3};
    std::copy(std::begin(linkDown), std::end(linkDown), entry->trapOid);
    entry->trapOidLen = 10;
    entry->trapOidText[0] = QStringLiteral("iso.3.6.1.6.3.1.1.5.3");
    entry->trapOidText[1] = entry->trapOidText[0];
    entry->trapOidText[2] = QStringLiteral(".iso.3.6.1.6.3.1.1.5.3");
    entry->trapOidText[3] = QStringLiteral(".1.3.6.1.6.3.1.1.5.3");
    entry->sender = QStringLiteral("127.0.0.%1").arg(2 + i % 200);
    entry->receiveTime = QDateTime::currentDateTime();
    entry->ifIndex = i % 48 + 1;
    entry->ifName = QStringLiteral("gi%1").arg(entry->ifIndex);
    entry->socket = QStringLiteral("S-%1").arg(i % 500);
    entry->macText = QStringLiteral("00 11 22 33 44 %1 \n").arg(i % 256, 2, 16, QLatin1Char('0'));
    entry->ipText = QStringLiteral("10.1.0.%1\n").arg(i % 250);
    entry->dnsText = QStringLiteral("-\n");
    TrapBinding binding;
    for (QString& name : binding.name)
        name = QStringLiteral("iso.3.6.1.2.1.2.2.1.1.%1").arg(entry->ifIndex);
    for (QString& value : binding.value)
        value = QStringLiteral("INTEGER: %1").arg(entry->ifIndex);
    entry->bindings = {binding};
    return entry;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Rows `from` to `to`, handed over as the monitor thread hands over each trap it takes: from
// a thread of its own, queued, and announced with sendText() when no record was waiting,
// paced at trapsPerSecond, while the GUI thread runs its event loop. Gives the GUI thread's
// CPU time until the last row shows, and in `lagMs` the time from the last hand-over to that
// moment.
double addTraps(mwTrap* window, int from, int to, qint64* lagMs = nullptr)
{
    QTableWidget* table = window->ui->twTrap;
    const int target = table->rowCount() + (to - from + 1);
    QEventLoop loop;
    QObject::connect(table->model(), &QAbstractItemModel::rowsInserted, &loop, [&] {
        if (table->rowCount() >= target)
            loop.quit();
    });
    QElapsedTimer sinceLast;
    QMutex lastLock;
    const double start = cpuMs();
    std::unique_ptr<QThread> producer(QThread::create([&] {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = from; i <= to; ++i) {
            std::this_thread::sleep_until(begin + std::chrono::microseconds(1000000LL * (i - from) / trapsPerSecond));
            TrapEntry* entry = makeTrap(i);
            bool firstAnnounced = false;
            {
                QMutexLocker locker(&dataLock);
                trapQueue.append(entry);
                firstAnnounced = announcedTraps.isEmpty();
                announcedTraps.append(entry);
            }
            QMutexLocker locker(&lastLock);
            sinceLast.start();
            if (firstAnnounced)
                emit communic->sendText();
        }
    }));
    producer->start();
    loop.exec();
    const double used = cpuMs() - start;
    producer->wait();
    if (lagMs) {
        QMutexLocker locker(&lastLock);
        *lagMs = sinceLast.elapsed();
    }
    return used;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mwTrap* window = monwindow::open(11190);

    // The traps first, while the heap holds nothing freed that they could reuse; the
    // memory of the first round, the times the best of three.
    window->show();
    window->ui->tabTrap->setCurrentIndex(0);
    QList<double> firsts, lasts;
    qint64 grown = 0, lag = 0;
    for (int round = 0; round < 3; ++round) {
        const qint64 before = residentBytes();
        firsts.append(addTraps(window, 1, 1000));
        addTraps(window, 1001, 9000);
        lasts.append(addTraps(window, 9001, 10000, &lag));
        if (round == 0)
            grown = residentBytes() - before;
        window->on_action_clean_triggered();
    }
    const double first = *std::min_element(firsts.begin(), firsts.end());
    const double last = *std::min_element(lasts.begin(), lasts.end());
    std::printf("trap table: rows handed over at %d/s, GUI thread CPU time\n", trapsPerSecond);
    std::printf("  rows 1-1000       %9.1f ms\n", first);
    std::printf("  rows 9001-10000   %9.1f ms   ratio %.2f (target <= 1.5)\n", last, last / first);
    std::printf("  last row shown    %9lld ms after its hand-over\n", static_cast<long long>(lag));
    std::printf("  resident memory   %9.2f KB per trap (target <= 4)\n", grown / 1024.0 / 10000);

    const MonitorTimes small = timeMonitor(window, 100);
    const MonitorTimes large = timeMonitor(window, 1000);
    std::printf("monitor table (CPU time)  100 rows  1000 rows   ratio (target <= 12)\n");
    std::printf("  full redraw       %7.1f ms %7.1f ms %7.2f\n", small.redraw, large.redraw,
                large.redraw / small.redraw);
    std::printf("  re-sort           %7.1f ms %7.1f ms %7.2f\n", small.resort, large.resort,
                large.resort / small.resort);

    monwindow::close(window);
    return 0;
}
