#include "poll/unanswered_objects.h"

#include "app/logs.h"
#include "poll/back_off.h"

#include <QHash>

namespace {

QHash<QString, BackOff> unanswered;

QString key(const QString& device, const QString& object)
{
    return device + QLatin1Char(' ') + object;
}

}  // namespace

bool objectAsked(const QString& device, const QString& object)
{
    const auto found = unanswered.constFind(key(device, object));
    if (found == unanswered.cend() || found->due())
        return true;
    debugLog(key(device, object)
             + QStringLiteral(" not asked: unanswered %1 times in a row, asked again in pass %2")
                   .arg(found->failures())
                   .arg(found->tryAgainPass()));
    return false;
}

void noteObjectAnswer(const QString& device, const QString& object, bool answered)
{
    if (answered) {
        if (!unanswered.isEmpty() && unanswered.remove(key(device, object)) > 0)
            debugLog(key(device, object) + QStringLiteral(" answered again"));
        return;
    }
    const int alone = unanswered[key(device, object)].fail();
    debugLog(key(device, object) + QStringLiteral(" unanswered: not asked for the next %1 passes").arg(alone));
}
