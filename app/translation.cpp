#include "app/translation.h"

#include "platform/locale.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

// Qt's platform themes translate the message boxes' "OK" button in contexts of their own.
// lupdate keeps in the catalogue only the texts it finds in the sources: these are named here.
[[maybe_unused]] const char* const themeButtonTexts[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    QT_TRANSLATE_NOOP("QGnomeTheme", "&OK"),
};

}  // namespace

void installTranslation(QTranslator* translator)
{
    if (systemLocaleName() == QLatin1String("ru_RU"))
        translator->load(QStringLiteral(":/Kestrix.qm"), QStringLiteral("."));
    QCoreApplication::installTranslator(translator);
}
