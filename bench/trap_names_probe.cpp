// The program's own start (as app/main.cpp runs it, with "debug") on a folder of eight
// monitored switches, for bench/trap_names.sh. Once the monitor thread is idle:
//   anchor: 20 clicks of "Enable port" on the first row, 300 ms apart, no traps arriving;
//   storm: for 40 s every switch sends a linkDown for a port the program knows no name of,
//   every 1.8 s (the switches 225 ms apart), with a community they answer no GET for, while
//   "Enable port" is clicked every 300 ms.
// Then each trap's handling time ("begin snmp_input" to its own "end snmp_input" in the debug
// log, nested handlings matched as such) and each click's wall time.
// Usage: trap_names_probe debug
#include "app/globals.h"
#include "app/mwtrap.h"
#include "program_application.h"
#include "ui_mwtrap.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int switches = 8;
constexpr int stormMs = 40000;
constexpr int trapPeriodMs = 1800;

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// "Enable port" on the first row every 300 ms while `going` says so; each click's wall time.
std::vector<double> clicks(mwTrap& window, const std::function<bool()>& going)
{
    std::vector<double> took;
    window.ui->twMon->setCurrentCell(0, 0);
    while (going()) {
        QElapsedTimer clock;
        clock.start();
        window.on_porton();
        took.push_back(clock.nsecsElapsed() / 1e6);
        pause(300);
    }
    return took;
}

std::vector<double> handlingMs(qint64 mark)
{
    QFile file(QStringLiteral("debug.txt"));
    std::vector<double> took;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(mark))
        return took;
    std::vector<QDateTime> begun;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QString text = line.section(QLatin1Char(','), 1);
        const bool begin = text == QLatin1String("begin snmp_input");
        const bool end = text.startsWith(QLatin1String("end snmp_input"));
        if (!begin && !end)
            continue;
        const QDateTime time =
            QDateTime::fromString(line.section(QLatin1Char(','), 0, 0), QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz"));
        if (begin) {
            begun.push_back(time);
        } else if (!begun.empty()) {
            took.push_back(double(begun.back().msecsTo(time)));
            begun.pop_back();
        }
    }
    return took;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double largest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

int queued()
{
    QMutexLocker locker(&dataLock);
    return trapQueue.size();
}

}  // namespace

int main(int argc, char* argv[])
{
    ProgramApplication application(argc, argv);
    mwTrap window;
    int failed = 0;

    QTimer::singleShot(0, [&] {
        if (!application.firstPassesEnded()) {
            failed = 1;
            application.quit();
            return;
        }
        int anchorClicks = 0;
        const std::vector<double> anchor = clicks(window, [&] { return anchorClicks++ < 20; });

        const qint64 mark = QFileInfo(QStringLiteral("debug.txt")).size();
        const int before = queued();
        std::atomic<int> sent{0};
        std::unique_ptr<QThread> sender(QThread::create([&sent] {
            QElapsedTimer clock;
            clock.start();
            for (int round = 0; round * trapPeriodMs < stormMs; ++round) {
                for (int i = 0; i < switches; ++i) {
                    const qint64 due = qint64(round) * trapPeriodMs + i * trapPeriodMs / switches;
                    QThread::msleep(quint64(qMax<qint64>(0, due - clock.elapsed())));
                    const QString address = QStringLiteral("127.0.0.%1").arg(2 + i);
                    sent += QProcess::execute(QStringLiteral("snmptrap"),
                                              {"-v2c", "-c", "trapcomm", "--clientaddr=" + address,
                                               "127.0.0.1:11173", "", "1.3.6.1.6.3.1.1.5.3",
                                               "1.3.6.1.2.1.2.2.1.1.50", "i", "50"})
                            == 0;
                }
            }
        }));
        sender->start();
        const std::vector<double> storm = clicks(window, [&] { return !sender->isFinished(); });
        QElapsedTimer drain;
        drain.start();
        while (queued() - before < sent && drain.elapsed() < 30000)
            pause(100);
        const std::vector<double> handling = handlingMs(mark);

        std::printf("%-22s %7s %10s %10s\n", "", "count", "median ms", "max ms");
        std::printf("%-22s %7zu %10.1f %10.1f\n", "click, no traps", anchor.size(), median(anchor), largest(anchor));
        std::printf("%-22s %7zu %10.1f %10.1f\n", "click, in the storm", storm.size(), median(storm), largest(storm));
        std::printf("%-22s %7zu %10.1f %10.1f\n", "trap handling", handling.size(), median(handling),
                    largest(handling));
        std::printf("traps sent %d, logged %d; click ratio storm/quiet: median %.1f, max %.1f\n", sent.load(),
                    queued() - before, median(anchor) > 0 ? median(storm) / median(anchor) : 0.0,
                    largest(anchor) > 0 ? largest(storm) / largest(anchor) : 0.0);
        std::fflush(stdout);
        application.quit();
    });

    window.show();
    const int code = application.exec();
    return failed ? 1 : code;
}
