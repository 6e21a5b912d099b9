/*
 * Reads the locale name from the environment, dropping any codeset or modifier suffix.
 */
#include "platform/locale.h"

#include <QByteArray>

QString systemLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = QString::fromLocal8Bit(qgetenv(variable));
        if (value.isEmpty())
            continue;
        // "ru_RU.UTF-8@euro" gives "ru_RU".
        return value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    }
    return QStringLiteral("C");
}
