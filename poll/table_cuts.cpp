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

struct Cuts {
    int inRow = 0;
    int walkAgainPass = 0;  // the first pass that walks the table again
};

QHash<QString, Cuts> cutTables[2];
// The rows of each table's last walk that ended on its own.
QHash<QString, int> wholeRows[2];

QString tableText(const QString& device, SwitchTable table)
{
    return (table == SwitchTable::Forwarding ? QStringLiteral("forwarding table of ")
                                             : QStringLiteral("VLAN table of "))
           + device;
}

}  // namespace

int tableWalkLimit(const QString& device, SwitchTable table, int fullLimit)
{
    const auto found = cutTables[int(table)].constFind(device);
    if (found == cutTables[int(table)].cend())
        return fullLimit;
    if (pollPassNumber() < found->walkAgainPass) {
        debugLog(tableText(device, table)
                 + QStringLiteral(" not walked: cut %1 times in a row, walked again in pass %2")
                       .arg(found->inRow)
                       .arg(found->walkAgainPass));
        return 0;
    }
    const int limit = int(std::min<qint64>(fullLimit, std::max<qint64>(probeRows, 2 * qint64(wholeRows[int(table)].value(device)))));
    debugLog(tableText(device, table) + QStringLiteral(" walked as a probe of %1 rows a column").arg(limit));
    return limit;
}

void noteTableWalk(const QString& device, SwitchTable table, WalkEnd end, int rows)
{
    QHash<QString, Cuts>& cuts = cutTables[int(table)];
    if (end == WalkEnd::Whole) {
        wholeRows[int(table)].insert(device, rows);
        if (cuts.remove(device) > 0)
            debugLog(tableText(device, table) + QStringLiteral(" ended on its own: walked in full again"));
        return;
    }
    if (end != WalkEnd::Cut)
        return;
    Cuts& cut = cuts[device];
    const int alone = 1 << std::min(cut.inRow, maxDoublings);
    ++cut.inRow;
    cut.walkAgainPass = pollPassNumber() + alone + 1;
    debugLog(tableText(device, table) + QStringLiteral(" cut: not walked for the next %1 passes").arg(alone));
}
