#include "poll/table_cuts.h"

#include "app/logs.h"
#include "poll/pass_memory.h"

#include <QHash>

#include <algorithm>

namespace {

// A probe shows whether the agent's column still does not end without walking it far: as far
// as twice the rows of the table's last walk that ended on its own, so that a real table cut
// once by a stray answer is walked whole again, and this far at least.
constexpr int probeRows = 4096;
// Cuts in a row double the passes a table is left alone, up to 2^6 = 64.
constexpr int maxDoublings = 6;

// What the walks of one switch's table have found.
struct History {
    int cutsInRow = 0;
    int walkAgainPass = 0;  // after a cut, the first pass that walks the table again
    int wholeRows = 0;      // the rows of its last walk that ended on its own
};

QHash<QString, History> histories[2];

QString tableText(const QString& device, SwitchTable table)
{
    return (table == SwitchTable::Forwarding ? QStringLiteral("forwarding table of ")
                                             : QStringLiteral("VLAN table of "))
           + device;
}

}  // namespace

int tableWalkLimit(const QString& device, SwitchTable table, int fullLimit)
{
    const History history = histories[int(table)].value(device);
    if (history.cutsInRow == 0)
        return fullLimit;
    if (pollPassNumber() < history.walkAgainPass) {
        debugLog(tableText(device, table)
                 + QStringLiteral(" not walked: cut %1 times in a row, walked again in pass %2")
                       .arg(history.cutsInRow)
                       .arg(history.walkAgainPass));
        return 0;
    }
    const qint64 probe = std::max<qint64>(probeRows, 2 * qint64(history.wholeRows));
    const int limit = int(std::min<qint64>(fullLimit, probe));
    debugLog(tableText(device, table) + QStringLiteral(" walked as a probe of %1 rows a column").arg(limit));
    return limit;
}

void noteTableWalk(const QString& device, SwitchTable table, WalkEnd end, int rows)
{
    History& history = histories[int(table)][device];
    if (end == WalkEnd::Whole) {
        if (history.cutsInRow > 0)
            debugLog(tableText(device, table) + QStringLiteral(" ended on its own: walked in full again"));
        history = History{0, 0, rows};
        return;
    }
    if (end != WalkEnd::Cut)
        return;
    const int alone = 1 << std::min(history.cutsInRow, maxDoublings);
    ++history.cutsInRow;
    history.walkAgainPass = pollPassNumber() + alone + 1;
    debugLog(tableText(device, table) + QStringLiteral(" cut: not walked for the next %1 passes").arg(alone));
}
