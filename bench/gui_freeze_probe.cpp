// The program's own start (as app/main.cpp runs it) with the time the main window is frozen
// by each action that needs the SNMP library, for bench/gui_freeze.sh:
//   "Disable port" / "Enable port" on the first monitored row, "Clear FDB (1)" / "(2)",
//   Save in the trap filters dialog and in the MIB dialog (the Save click up to the return
//   of the dialog's slot, the MIB load included).
// Each action is first timed while the monitor thread waits in its dummy request, the action
// made at a chosen moment into that request's 6 s; then (the anchor) three times each with
// the monitor thread stopped, so that no request holds or shares the library. Beside the wall
// time of each call, the latest tick of a 10 ms timer from the action's start to 100 ms after
// its end. The dummy request is seen by this probe itself: it binds 127.0.0.1:161, the
// request's address, answers nothing and notes when a datagram with a new request id comes.
// With GUI_FREEZE_SILENT_PID set to the process id of 127.0.0.3's agent, "Disable port" is
// also made on that switch's first row with the agent stopped (SIGSTOP), so that the SET
// waits its whole 6 s, and the agent is continued after it.
// Usage: gui_freeze_probe
#include "app/globals.h"
#include "app/mwtrap.h"
#include "poll/thread_mon.h"
#include "program_application.h"
#include "support/dialog_driver.h"
#include "ui_mwtrap.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// One BER length at `at`; -1 when it runs past the end.
long berLength(const unsigned char* data, long size, long* at)
{
    if (*at >= size)
        return -1;
    long length = data[(*at)++];
    if (length & 0x80) {
        const int bytes = int(length & 0x7f);
        length = 0;
        for (int i = 0; i < bytes; ++i) {
            if (*at >= size)
                return -1;
            length = (length << 8) | data[(*at)++];
        }
    }
    return length;
}

// The request id of an SNMP v1/v2c message (a resend keeps it), or -1.
long long requestId(const unsigned char* data, long size)
{
    long at = 0;
    if (size < 2 || data[at++] != 0x30 || berLength(data, size, &at) < 0)
        return -1;
    for (int field = 0; field < 2; ++field) {  // version, community
        if (at >= size)
            return -1;
        ++at;
        const long length = berLength(data, size, &at);
        if (length < 0)
            return -1;
        at += length;
    }
    if (at >= size || (data[at++] & 0xe0) != 0xa0 || berLength(data, size, &at) < 0 || at >= size
        || data[at++] != 0x02)
        return -1;
    const long length = berLength(data, size, &at);
    if (length <= 0 || length > 8 || at + length > size)
        return -1;
    long long id = 0;
    for (long i = 0; i < length; ++i)
        id = (id << 8) | data[at + i];
    return id;
}

// The agent of the dummy request, which never answers: a thread of its own reads every
// datagram as it comes, whatever the main window is doing.
class SilentAgent {
public:
    std::atomic<int> requests{0};
    std::atomic<Clock::rep> lastStart{0};

    bool open()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(161);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        reader = std::thread([this] { read(); });
        return true;
    }

    ~SilentAgent()
    {
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
        if (reader.joinable())
            reader.join();
        if (fd >= 0)
            ::close(fd);
    }

    Clock::time_point start() const { return Clock::time_point(Clock::duration(lastStart.load())); }

private:
    void read()
    {
        unsigned char buffer[1500];
        long long last = -1;
        for (;;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            const long long id = requestId(buffer, long(got));
            if (id >= 0 && id != last) {
                last = id;
                lastStart = Clock::now().time_since_epoch().count();
                ++requests;
            }
        }
    }

    int fd = -1;
    std::thread reader;
};

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& ready, int ms)
{
    const Clock::time_point start = Clock::now();
    while (!ready()) {
        if (msSince(start) > ms)
            return false;
        pause(2);
    }
    return true;
}

struct Sample {
    double intoRequest;  // seconds into the dummy request; negative: the anchor
    double wallMs;
    double tickLateMs;
    int requestsAfter;  // dummy requests begun by the end of the call
};

struct Action {
    const char* name;
    // Makes the action, its timed part at `due` at the earliest; the wall time in ms.
    std::function<double(Clock::time_point due)> run;
    std::vector<Sample> samples;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    ProgramApplication application(argc, argv);
    SilentAgent agent;
    if (!agent.open()) {
        std::fprintf(stderr, "cannot bind 127.0.0.1:161\n");
        return 2;
    }
    mwTrap window;

    // How late each tick handled came.
    std::vector<double> ticksLate;
    Clock::time_point tickDue;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        ticksLate.push_back(msSince(tickDue, now));
        tickDue = now + std::chrono::milliseconds(10);
        tick.start(10);
    });

    auto timed = [](Clock::time_point due, const std::function<void()>& call) {
        waitUntil([due] { return Clock::now() >= due; }, 10000);
        const Clock::time_point start = Clock::now();
        call();
        return msSince(start);
    };
    auto port = [&](bool off) {
        return [&window, &timed, off](Clock::time_point due) {
            window.ui->twMon->setCurrentCell(0, 0);
            return timed(due, [&window, off] { off ? window.on_portoff() : window.on_porton(); });
        };
    };
    auto slot = [&](void (mwTrap::*call)()) {
        return [&window, &timed, call](Clock::time_point due) { return timed(due, [&] { (window.*call)(); }); };
    };
    // The Save click at `due`, up to the return of the dialog's slot.
    auto save = [&](void (mwTrap::*show)()) {
        return [&window, show](Clock::time_point due) {
            Clock::time_point start{};
            modal::whenShown([&start, due](QDialog* dialog) {
                waitUntil([due] { return Clock::now() >= due; }, 10000);
                start = Clock::now();
                dialogdriver::click(dialogdriver::saveButton(dialog));
            });
            const QStringList boxes = dialogdriver::boxesDuring([&] { (window.*show)(); });
            for (const QString& box : boxes)
                std::fprintf(stderr, "box: %s\n", qPrintable(box));
            if (start == Clock::time_point{}) {
                std::fprintf(stderr, "note: the dialog did not show\n");
                return 0.0;
            }
            return msSince(start);
        };
    };
    // "Disable port" on the first row of 127.0.0.3, its agent stopped meanwhile.
    const pid_t silentPid = pid_t(qEnvironmentVariableIntValue("GUI_FREEZE_SILENT_PID"));
    auto silentPort = [&window, &timed, silentPid](Clock::time_point due) {
        int row;
        {
            QMutexLocker locker(&dataLock);
            row = int(std::find_if(monRows.cbegin(), monRows.cend(),
                                   [](const MonRow* r) { return r->device == QLatin1String("127.0.0.3"); })
                      - monRows.cbegin());
        }
        window.ui->twMon->setCurrentCell(row, 0);
        ::kill(silentPid, SIGSTOP);
        const double wall = timed(due, [&window] { window.on_portoff(); });
        ::kill(silentPid, SIGCONT);
        return wall;
    };
    std::vector<Action> actions{
        {"Disable port", port(true), {}},
        {"Enable port", port(false), {}},
        {"Clear FDB (1)", slot(&mwTrap::on_clefdb1), {}},
        {"Clear FDB (2)", slot(&mwTrap::on_clefdb2), {}},
        {"filters Save", save(&mwTrap::ssflt), {}},
        {"MIB Save", save(&mwTrap::ssmib), {}},
        {"Disable silent", silentPort, {}},
    };
    if (silentPid <= 0)
        actions.pop_back();
    // Which action, how many seconds into a dummy request: the port clicks spread over the
    // whole wait, the others early and late in it.
    std::vector<std::pair<int, double>> plan{
        {0, 0.5}, {1, 1.5}, {0, 2.5}, {1, 3.5}, {0, 4.5}, {1, 5.5}, {2, 1.0}, {3, 1.0},
        {2, 4.0}, {3, 4.0}, {4, 1.0}, {4, 4.0}, {5, 1.0}, {5, 4.0},
    };
    if (silentPid > 0)
        plan.insert(plan.end(), {{6, 0.5}, {6, 3.0}});

    auto measure = [&](Action& action, double intoRequest, Clock::time_point due) {
        const size_t firstTick = ticksLate.size();
        const double wall = action.run(due);
        const int requestsAfter = agent.requests;
        pause(100);
        double late = 0;
        for (size_t i = firstTick; i < ticksLate.size(); ++i)
            late = std::max(late, ticksLate[i]);
        action.samples.push_back({intoRequest, wall, late, requestsAfter});
    };

    int failed = 0;
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        failed = 1;
        application.quit();
    };

    QTimer::singleShot(0, [&] {
        if (!waitUntil([] { return monIdle.load(); }, 120000))
            return fail("the first pass did not end within 120 s");
        std::fprintf(stderr, "first pass done; actions during the dummy request\n");
        for (const auto& [index, intoRequest] : plan) {
            const int seen = agent.requests;
            if (!waitUntil([&] { return agent.requests > seen; }, 20000))
                return fail("no dummy request within 20 s");
            const Clock::time_point begun = agent.start();
            const auto offset = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(intoRequest));
            Action& action = actions[size_t(index)];
            measure(action, intoRequest, begun + offset);
            if (action.samples.back().requestsAfter != seen + 1)
                std::fprintf(stderr, "note: %s at %.1f s ended after the next dummy request had begun\n",
                             action.name, intoRequest);
        }

        std::fprintf(stderr, "anchor: the monitor thread stopped\n");
        monRunning = false;
        requestPoll(-1);
        window.monThread->wait();
        {
            QMutexLocker locker(&dataLock);
            pollRequest = false;
        }
        for (int round = 0; round < 3; ++round)
            for (Action& action : actions)
                measure(action, -1, Clock::now());

        std::printf("%-14s %8s %10s %12s %10s %12s %8s\n", "action", "into s", "frozen ms", "tick late ms",
                    "anchor ms", "anchor tick", "ratio");
        for (const Action& action : actions) {
            std::vector<double> anchorWall, anchorTick;
            for (const Sample& sample : action.samples)
                if (sample.intoRequest < 0) {
                    anchorWall.push_back(sample.wallMs);
                    anchorTick.push_back(sample.tickLateMs);
                }
            const double anchor = median(anchorWall);
            for (const Sample& sample : action.samples)
                if (sample.intoRequest >= 0)
                    std::printf("%-14s %8.1f %10.1f %12.1f %10.1f %12.1f %8.1f\n", action.name, sample.intoRequest,
                                sample.wallMs, sample.tickLateMs, anchor, median(anchorTick),
                                anchor > 0 ? sample.wallMs / anchor : 0.0);
        }
        std::fflush(stdout);
        application.quit();
    });

    window.show();
    tickDue = Clock::now() + std::chrono::milliseconds(10);
    tick.start(10);
    const int code = application.exec();
    return failed ? 1 : code;
}
