#include "monitor/row_sort.h"

#include "app/globals.h"
#include "monitor/monitor_columns.h"
#include "poll/rates.h"

#include <algorithm>
#include <limits>

namespace {

// Texts compare by their UTF-16 code units, whatever the locale; counter columns by
// the raw change between the two samples, neither per second nor corrected for a wrap,
// and a counter without a pair of samples below every change; the speed as last answered.
bool lessBy(MonColumn key, const MonRow* a, const MonRow* b)
{
    auto change = [](const MonRow* row, int counter) {
        return hasPair(*row, counter) ? row->curCounters[counter] - row->prevCounters[counter]
                                      : std::numeric_limits<qint64>::min();
    };
    auto speed = [](const MonRow* row) {
        return row->answered[idxSpeed] && !row->silent ? row->curCounters[idxSpeed] : -1;
    };
    switch (key) {
    case MonColumn::Unit: return a->device < b->device;
    case MonColumn::Port: return a->ifIndex < b->ifIndex;
    case MonColumn::Vlan: return a->vlanText < b->vlanText;
    case MonColumn::Load: return a->pu < b->pu;
    case MonColumn::Error: return a->pe < b->pe;
    case MonColumn::Broadcast: return a->bc < b->bc;
    case MonColumn::Socket: return a->socket < b->socket;
    case MonColumn::Mac: return a->macText < b->macText;
    case MonColumn::Ip: return a->ipText < b->ipText;
    case MonColumn::Dns: return a->dnsText < b->dnsText;
    case MonColumn::Speed: return speed(a) < speed(b);
    case MonColumn::Other: return false;
    default: {
        const int counter = monCounterIndex(key);
        return change(a, counter) < change(b, counter);
    }
    }
}

}  // namespace

bool rowLessThan(MonRow* const& a, MonRow* const& b)
{
    return lessBy(monColumnOfSortKey(sortKey), a, b);
}

bool rowGreaterThan(MonRow* const& a, MonRow* const& b)
{
    return rowLessThan(b, a);
}

void sortMonRows(QList<MonRow*>& rows, bool descending)
{
    std::stable_sort(rows.begin(), rows.end(), descending ? rowGreaterThan : rowLessThan);
}
