// The order of the monitor rows by the key of the last sort (`sortKey`).
#pragma once

#include <QList>

struct MonRow;

// a before b for `sortKey`; false for every pair under a key that is not a column's.
bool rowLessThan(MonRow* const& a, MonRow* const& b);
bool rowGreaterThan(MonRow* const& a, MonRow* const& b);

// A stable sort by `sortKey`: rows that compare equal keep their order.
void sortMonRows(QList<MonRow*>& rows, bool descending);
