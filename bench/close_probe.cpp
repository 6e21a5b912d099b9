// The program's own start (as app/main.cpp runs it, with the arguments given) that closes its
// window once a file "close.now" shows in its folder, and then prints how long the close took:
// from the moment it saw the file until the window's destructor had joined the monitor thread
// and freed everything. For bench/name_lookups.sh.
// Usage: close_probe [debug] [log]
#include "app/mwtrap.h"
#include "program_application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    ProgramApplication application(argc, argv);
    auto window = std::make_unique<mwTrap>();
    QElapsedTimer closing;

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!QFile::exists(QStringLiteral("close.now")))
            return;
        watch.stop();
        closing.start();
        application.quit();
    });
    watch.start(20);

    window->show();
    const int code = application.exec();
    window.reset();
    std::printf("closed in %.1f s\n", closing.isValid() ? closing.elapsed() / 1000.0 : -1.0);
    return code;
}
