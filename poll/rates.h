// Counter changes and per-second rates of a monitored port, shared by the monitor
// table and the statistics files.
#pragma once

#include <QtGlobal>

#include <optional>

struct MonRow;

// The change of a 32-bit counter between two samples (held zero-extended in 64 bits):
// a forward move, also across one wrap, is the true increase; a counter that went
// down (a restarted switch) counts from its previous value to the wrap.
qint64 counterChange(qint64 previous, qint64 current);

// Whether a slot's two samples may give a figure: answered in the row's last answered poll
// and in the one before it, the second later than the first.
bool hasPair(const MonRow& row, int slot);

// A counter's change per second over the time between its two answers, truncated; none
// without a pair, or with answers less than a second apart.
std::optional<qint64> counterRate(const MonRow& row, int slot);
