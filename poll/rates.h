// Counter changes and per-second rates of a monitored port, shared by the monitor
// table and the statistics files.
#pragma once

#include <QtGlobal>

// The change of a 32-bit counter between two samples (held zero-extended in 64 bits):
// a forward move, also across one wrap, is the true increase; a counter that went
// down (a restarted switch) counts from its previous value to the wrap.
qint64 counterChange(qint64 previous, qint64 current);

// Whole seconds between two sample times in milliseconds; the poll period when that
// is not positive.
qint64 sampleInterval(qint64 previousMs, qint64 currentMs, int pollPeriod);

// change / seconds, truncated; 0 when there is no positive interval to divide by.
qint64 perSecondRate(qint64 previous, qint64 current, qint64 seconds);
