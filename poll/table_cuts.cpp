#include "poll/table_cuts.h"

#include "app/logs.h"
#include "poll/switch_memory.h"

#include <algorithm>

namespace {

// A probe shows whether the agent's column still does not end without walking it far: the
// first one after a cut goes as far as twice the rows of the table's last walk that ended on
// its own, and this far at least.
constexpr int probeRows = 4096;
// How many times as long as its last walk to the full limit an endless table waits for the next.
constexpr qint64 fullWalkSpacing = 10;

TableMemory& memoryOf(const QString& device, SwitchTable table)
{
    return switchMemory(device).tables[int(table)];
}

QString tableText(const QString& device, SwitchTable table)
{
    return (table == SwitchTable::Forwarding ? QStringLiteral("forwarding table of ")
                                             : QStringLiteral("VLAN table of "))
           + device;
}

int firstProbe(const TableMemory& history)
{
    return int(std::max<qint64>(probeRows, 2 * qint64(history.wholeRows)));
}

void leaveAlone(TableMemory& history, const QString& table, const QString& why)
{
    const int alone = history.backOff.fail();
    debugLog(table + QLatin1Char(' ') + why + QStringLiteral(": not walked for the next %1 passes").arg(alone));
}

}  // namespace

int tableWalkLimit(const QString& device, SwitchTable table, int fullLimit)
{
    TableMemory& history = memoryOf(device, table);
    history.fullLimit = fullLimit;
    history.limit = 0;
    if (!history.backOff.due()) {
        debugLog(tableText(device, table)
                 + QStringLiteral(" not walked: left alone %1 times in a row, walked again in pass %2")
                       .arg(history.backOff.failures())
                       .arg(history.backOff.tryAgainPass()));
        return 0;
    }
    // A table that never ended is walked to the full limit again now and then, since the
    // switch may hold a real table longer than the probe by then: once its last such walk is 10
    // minutes old, and ten times as old as that walk took, so that these walks of an agent
    // whose columns never end take no more than about a tenth of the polling's time.
    const qint64 sinceFull = pollClockMs() - history.fullWalkMs;
    const bool fullAgain =
        history.endless && sinceFull >= std::max(maxLeftAloneMs, fullWalkSpacing * history.fullWalkTookMs);
    history.limit = history.probe > 0 && !fullAgain ? std::min(fullLimit, history.probe) : fullLimit;
    if (fullAgain)
        debugLog(tableText(device, table) + QStringLiteral(" never ended: walked to the full limit again"));
    if (history.limit == fullLimit)
        history.fullWalkMs = pollClockMs();
    else
        debugLog(tableText(device, table) + QStringLiteral(" walked as a probe of %1 rows a column").arg(history.limit));
    return history.limit;
}

void noteTableWalk(const QString& device, SwitchTable table, WalkEnd end, int rows)
{
    TableMemory& history = memoryOf(device, table);
    const QString text = tableText(device, table);
    if (history.limit == history.fullLimit && end != WalkEnd::Unfinished)
        history.fullWalkTookMs = pollClockMs() - history.fullWalkMs;
    switch (end) {
    case WalkEnd::Whole:
        if (tableLeftAlone(device, table))
            debugLog(text + QStringLiteral(" ended on its own: walked in full again"));
        history = TableMemory();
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
    const TableMemory& history = memoryOf(device, table);
    return history.backOff.failures() > 0 || history.probe > 0;
}

WalkEnd walkEnd(const QString& device, const QString& community, const WalkResult& walk)
{
    return requestOutcome(device, community, walk.status) == RequestOutcome::Unanswered ? WalkEnd::Unanswered
                                                                                        : walk.end;
}
