#include "poll/table_cuts.h"

#include "app/logs.h"
#include "poll/back_off.h"

#include <QHash>

#include <algorithm>

namespace {

// A probe shows whether the agent's column still does not end without walking it far: the
// first one after a cut goes as far as twice the rows of the table's last walk that ended on
// its own, and this far at least.
constexpr int probeRows = 4096;

// What the walks of one switch's table have found since its last walk that ended on its own.
struct History {
    BackOff backOff;
    int probe = 0;         // the row limit of its walks after a cut; 0: the full limit
    bool endless = false;  // cut at the full limit: its probes do not grow
    int wholeRows = 0;     // the rows of its last walk that ended on its own
    int limit = 0;         // of the walk in this pass
    int fullLimit = 0;
};

QHash<QString, History> histories[2];

QString tableText(const QString& device, SwitchTable table)
{
    return (table == SwitchTable::Forwarding ? QStringLiteral("forwarding table of ")
                                             : QStringLiteral("VLAN table of "))
           + device;
}

int firstProbe(const History& history)
{
    return int(std::max<qint64>(probeRows, 2 * qint64(history.wholeRows)));
}

void leaveAlone(History& history, const QString& table, const QString& why)
{
    const int alone = history.backOff.fail();
    debugLog(table + QLatin1Char(' ') + why + QStringLiteral(": not walked for the next %1 passes").arg(alone));
}

}  // namespace

int tableWalkLimit(const QString& device, SwitchTable table, int fullLimit)
{
    History& history = histories[int(table)][device];
    history.fullLimit = fullLimit;
    history.limit = 0;
    if (!history.backOff.due()) {
        debugLog(tableText(device, table)
                 + QStringLiteral(" not walked: left alone %1 times in a row, walked again in pass %2")
                       .arg(history.backOff.failures())
                       .arg(history.backOff.tryAgainPass()));
        return 0;
    }
    history.limit = history.probe > 0 ? std::min(fullLimit, history.probe) : fullLimit;
    if (history.probe > 0)
        debugLog(tableText(device, table) + QStringLiteral(" walked as a probe of %1 rows a column").arg(history.limit));
    return history.limit;
}

void noteTableWalk(const QString& device, SwitchTable table, WalkEnd end, int rows)
{
    History& history = histories[int(table)][device];
    const QString text = tableText(device, table);
    switch (end) {
    case WalkEnd::Whole:
        if (tableLeftAlone(device, table))
            debugLog(text + QStringLiteral(" ended on its own: walked in full again"));
        history = History();
        history.wholeRows = rows;
        return;
    case WalkEnd::Unfinished:
        return;
    case WalkEnd::Limit:
        if (history.limit < history.fullLimit && !history.endless) {
            history.probe = int(std::min<qint64>(history.fullLimit, 2 * qint64(history.limit)));
            debugLog(text + QStringLiteral(" cut at the probe's limit: the next probe walks %1 rows").arg(history.probe));
            return;
        }
        history.endless = true;
        history.probe = firstProbe(history);
        leaveAlone(history, text, QStringLiteral("cut"));
        return;
    case WalkEnd::Stray:
        if (history.probe == 0)
            history.probe = firstProbe(history);
        leaveAlone(history, text, QStringLiteral("cut"));
        return;
    case WalkEnd::Unanswered:
        leaveAlone(history, text, QStringLiteral("unanswered"));
        return;
    }
}

bool tableLeftAlone(const QString& device, SwitchTable table)
{
    const History history = histories[int(table)].value(device);
    return history.backOff.failures() > 0 || history.probe > 0;
}
