// The application as app/main.cpp starts it, for the probes that run the program's own start:
// the time zone read before the application exists, then the translation installed.
#pragma once

#include "app/logs.h"
#include "app/translation.h"

#include <QApplication>
#include <QTranslator>

class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argc, char** argv) : QApplication(timeZoneReadFirst(argc), argv)
    {
        installTranslation(&translator);
    }

private:
    static int& timeZoneReadFirst(int& argc)
    {
        readTimeZoneOnce();
        return argc;
    }

    QTranslator translator;
};
