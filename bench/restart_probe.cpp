// The program's own start (as app/main.cpp runs it, with "log") for two benchmarks.
// - bench/restart_dialog.sh (restart_probe log): once the monitor thread is idle it writes
//   "idle.now" in its folder; 2 s later it clicks "Restart", 2 s after that it opens the General
//   settings dialog and leaves it open for 30 s. Meanwhile it notes, every 5 ms, whether a
//   monitor thread runs. It then waits for the restart to end, prints how long no monitor
//   thread ran and when the restart ended, and runs on.
// - bench/restart_silent.sh (restart_probe log [debug] silent PIDFILE ADDRESS): once the monitor
//   thread is idle (its second pass has ended, and a wait follows), it stops the switch at
//   ADDRESS (SIGSTOP to the snmpd whose pid is in PIDFILE), so that the next pass (which no wait
//   follows) finds it silent; once every row of that switch shows it silent, it resumes the
//   switch and clicks "Restart" at once. It prints how long after the click every row of the
//   switch was up with figures again (a packet rate above 0), and quits.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "poll/thread_mon.h"
#include "program_application.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutexLocker>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/types.h>

namespace {

constexpr int dialogOpenMs = 30000;
constexpr int limitMs = 300000;

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits in steps of 20 ms until `done` holds, at most `ms`.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        pause(20);
    }
    return true;
}

// Whether every row of `device` is as `wanted` says.
bool everyRow(const QString& device, const std::function<bool(const MonRow&)>& wanted)
{
    QMutexLocker locker(&dataLock);
    int rows = 0;
    for (const MonRow* r : qAsConst(monRows)) {
        if (r->device != device)
            continue;
        ++rows;
        if (!wanted(*r))
            return false;
    }
    return rows > 0;
}

// "Restart" as the switch that was silent in the pass answers again; returns the exit code.
int restartAsSilentSwitchAnswers(mwTrap& window, const QString& pidPath, const QString& device)
{
    QFile pidFile(pidPath);
    if (!pidFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no pid file\n");
        return 2;
    }
    const pid_t snmpd = pid_t(pidFile.readAll().trimmed().toLong());
    auto failed = [snmpd](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        ::kill(snmpd, SIGCONT);
        return 1;
    };
    if (!waitFor([] { return bool(monIdle); }, limitMs))
        return failed("the first passes did not end");
    ::kill(snmpd, SIGSTOP);
    if (!waitFor([&] { return everyRow(device, [](const MonRow& r) { return r.silent; }); }, limitMs))
        return failed("the switch's rows did not show it silent");
    ::kill(snmpd, SIGCONT);
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    window.on_refor();
    auto back = [&] {
        return everyRow(device, [](const MonRow& r) { return r.operUp && !r.silent && r.totalPackets > 0; });
    };
    if (!waitFor(back, limitMs))
        return failed("the switch's rows did not come back");
    std::printf("rows up with figures %.1f s after the click\n", sinceRestart.elapsed() / 1000.0);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    ProgramApplication application(argc, argv);
    mwTrap window;
    int failed = 0;
    const QStringList args = QCoreApplication::arguments();
    const int silent = args.indexOf(QStringLiteral("silent"));
    if (silent > 0) {
        if (args.size() < silent + 3) {
            std::fprintf(stderr, "usage: restart_probe log [debug] silent PIDFILE ADDRESS\n");
            return 2;
        }
        QTimer::singleShot(0, [&] {
            failed = restartAsSilentSwitchAnswers(window, args[silent + 1], args[silent + 2]);
            application.quit();
        });
        window.show();
        application.exec();
        return failed;
    }

    // Time without a monitor thread, sampled by a timer that runs in every event loop,
    // the dialog's and the restart's own included.
    QElapsedTimer sinceRestart;
    qint64 withoutThreadMs = 0;
    qint64 lastSampleMs = 0;
    qint64 restartEndMs = -1;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const qint64 now = sinceRestart.elapsed();
        if (!window.monThread->isRunning())
            withoutThreadMs += now - lastSampleMs;
        if (monIdle && restartEndMs < 0)
            restartEndMs = now;
        lastSampleMs = now;
    });

    QTimer::singleShot(0, [&] {
        if (!application.firstPassesEnded()) {
            failed = 1;
            application.quit();
            return;
        }
        QFile(QStringLiteral("idle.now")).open(QIODevice::WriteOnly);
        pause(2000);
        QTimer::singleShot(2000, &window, [&] {
            QTimer::singleShot(dialogOpenMs, &window, [] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            window.ssgen();
        });
        sinceRestart.start();
        sampler.start(5);
        window.on_refor();
        // The dialog's loop runs inside this wait: the sampler sees the restart end.
        while (restartEndMs < 0 && sinceRestart.elapsed() < 120000)
            pause(50);
        pause(2000);
        sampler.stop();
        std::printf("restart ended %.1f s after the click; no monitor thread ran for %.1f s\n", restartEndMs / 1000.0,
                    withoutThreadMs / 1000.0);
        std::fflush(stdout);
    });

    window.show();
    const int code = application.exec();
    return failed ? 1 : code;
}
