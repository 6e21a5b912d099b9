// Switch tables whose walk was cut or went unanswered: an agent whose column never ends would
// otherwise cost a walk to the full limit in every pass, one that does not answer a table a
// timeout. Such a table is left alone for some passes (poll/back_off.h) and then walked
// again, as a probe with a shorter limit after a cut. Meanwhile what the last walk learnt
// stays. What is known of each table is kept in its switch's record (poll/switch_memory.h).
// Monitor thread only.
#pragma once

#include "poll/column_walk.h"

#include <QString>

// The forwarding table's three columns count as one table.
enum class SwitchTable { Forwarding, Vlan };

// The row limit of each column walk of the switch's table in this pass: `fullLimit`, a
// probe's limit after a cut, or 0 while the table is left alone.
int tableWalkLimit(const QString& device, SwitchTable table, int fullLimit);
// How the walk with that limit ended, and the rows of its longest column:
// - on its own: the cuts are forgotten, and its rows set how far the first probe after a
//   later cut goes (twice as far, 4,096 rows at least);
// - cut at a probe's limit while the OIDs still increased: the next pass walks a probe twice
//   as long, up to the full limit; a real table cut once by a stray answer is soon walked
//   whole again;
// - cut at an answer that did not move forward, or at the full limit (a column longer than
//   any real table: it never ends, and from then on its probes do not grow, but once its
//   last walk to the full limit is 10 minutes old, and ten times as old as it took, its next
//   walk goes that far again), or unanswered: the table is left alone;
// - unfinished (the switch answered nothing, a stop): nothing changes.
void noteTableWalk(const QString& device, SwitchTable table, WalkEnd end, int rows);
// From a cut or an unanswered walk of the table until a walk ends on its own: what the
// earlier walks learnt is all there is of the table meanwhile.
bool tableLeftAlone(const QString& device, SwitchTable table);
// How a walk of the switch's table ended, a timeout told apart as the switch's silence
// (Unfinished, the switch marked silent) or the walk's own (Unanswered).
WalkEnd walkEnd(const QString& device, const QString& community, const WalkResult& walk);
