#include "app/translation.h"

#include "platform/locale.h"

#include <QCoreApplication>
#include <QTranslator>

void installTranslation(QTranslator* translator)
{
    if (systemLocaleName() == QLatin1String("ru_RU"))
        translator->load(QStringLiteral(":/Kestrix.qm"), QStringLiteral("."));
    QCoreApplication::installTranslator(translator);
}
