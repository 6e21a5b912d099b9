// The program's own start (as app/main.cpp runs it) with its moments measured, for
// bench/startup_bench. Prints one line "shown=MS graphs=MS rss=KB" and ends:
//   shown   from the process start (the driver's clock, KESTRIX_LAUNCH_NS) to the first
//           paint of the main window;
//   graphs  with the argument "graphs": to the first paint after the period "for 1 hour"
//           has been chosen, every row's series read from its file and drawn (-1 otherwise);
//   rss     the peak resident size, after three more seconds of polling.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "program_application.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace {

qint64 sinceLaunchMs()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 launch = qgetenv("KESTRIX_LAUNCH_NS").toLongLong();
    return (qint64(now.tv_sec) * 1000000000 + now.tv_nsec - launch) / 1000000;
}

// Notes the first paint of the window after it was armed, and runs `next` once then.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void(qint64)> then) : next(std::move(then)) {}
    void arm(std::function<void(qint64)> then) { next = std::move(then); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && next) {
            const auto run = std::move(next);
            next = nullptr;
            const qint64 at = sinceLaunchMs();
            // After the paint has been done, not from inside it.
            QTimer::singleShot(0, [run, at] { run(at); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(qint64)> next;
};

}  // namespace

int main(int argc, char* argv[])
{
    ProgramApplication application(argc, argv);
    const bool graphs = application.arguments().contains(QStringLiteral("graphs"));
    mwTrap window;

    qint64 shown = -1, drawn = -1;
    auto finish = [&] {
        QTimer::singleShot(3000, [&] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("shown=%lld graphs=%lld rss=%ld\n", static_cast<long long>(shown),
                        static_cast<long long>(drawn), usage.ru_maxrss);
            std::fflush(stdout);
            window.close();
        });
    };
    PaintWatch watch(nullptr);
    watch.arm([&](qint64 at) {
        shown = at;
        if (!graphs) {
            finish();
            return;
        }
        // As a user who chooses the period once the monitor thread has finished its first
        // passes: the choice redraws only then, so the probe lets it in at once.
        monIdle = true;
        window.aper_1();
        watch.arm([&](qint64 later) {
            drawn = later;
            finish();
        });
        window.update();
    });
    window.installEventFilter(&watch);
    window.show();
    return application.exec();
}
