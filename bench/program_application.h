// The application as app/main.cpp starts it, for the probes that run the program's own start:
// the time zone read before the application exists, then the translation installed; and the
// wait for the monitor thread's first passes that a probe's measuring begins with.
#pragma once

#include "app/globals.h"
#include "app/logs.h"
#include "app/translation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argc, char** argv) : QApplication(timeZoneReadFirst(argc), argv)
    {
        installTranslation(&translator);
    }

    // Serves events until the monitor thread's first passes have ended, 120 s at most; false,
    // with a line on stderr, when they have not.
    bool firstPassesEnded()
    {
        QElapsedTimer started;
        started.start();
        while (!monIdle && started.elapsed() < 120000) {
            QEventLoop loop;
            QTimer::singleShot(50, Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!monIdle)
            std::fprintf(stderr, "the first passes did not end within 120 s\n");
        return monIdle;
    }

private:
    static int& timeZoneReadFirst(int& argc)
    {
        readTimeZoneOnce();
        return argc;
    }

    QTranslator translator;
};
