// The program's own start (as app/main.cpp runs it, with "log") for bench/restart_dialog.sh.
// Once the monitor thread is idle it writes "idle.now" in its folder; 2 s later it clicks
// "Restart", 2 s after that it opens the General settings dialog and leaves it open for 30 s.
// Meanwhile it notes, every 5 ms, whether a monitor thread runs. It then waits for the restart
// to end, prints how long no monitor thread ran and when the restart ended, and runs on.
// Usage: restart_probe log
#include "app/globals.h"
#include "app/mwtrap.h"
#include "poll/thread_mon.h"
#include "program_application.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int dialogOpenMs = 30000;

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    ProgramApplication application(argc, argv);
    mwTrap window;
    int failed = 0;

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
