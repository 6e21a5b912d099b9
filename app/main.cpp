#include "app/mwtrap.h"
#include "app/translation.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    // Without TZ the C library looks at /etc/localtime again for every local time it
    // makes, and every log line and trap makes one; read it once instead.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication application(argc, argv);
    QTranslator translator;
    installTranslation(&translator);
    mwTrap window;
    window.show();
    return application.exec();
}
