/*
 * Reads the time zone setting first, installs the translation, then shows the main window and runs
 * the event loop.
 */
#include "app/logs.h"
#include "app/mwtrap.h"
#include "app/translation.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    readTimeZoneOnce();
    QApplication application(argc, argv);
    QTranslator translator;
    installTranslation(&translator);
    mwTrap window;
    window.show();
    return application.exec();
}
