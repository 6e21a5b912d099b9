#include "poll/pass_memory.h"

#include "app/logs.h"

#include <QSet>

namespace {

int passNumber = 0;
QSet<QString> silentSwitches;

}  // namespace

void beginPollPass()
{
    ++passNumber;
    silentSwitches.clear();
}

int pollPassNumber()
{
    return passNumber;
}

void markSwitchSilent(const QString& device)
{
    if (!silentSwitches.contains(device))
        debugLog(device + QStringLiteral(" did not answer: its rows ask nothing more in this pass"));
    silentSwitches.insert(device);
}

void forgetSwitchSilent(const QString& device)
{
    silentSwitches.remove(device);
}

bool switchSilent(const QString& device)
{
    return silentSwitches.contains(device);
}
