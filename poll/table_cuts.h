// Switch tables whose walk was cut (at the row limit, or at an agent that did not move
// forward): an agent whose column never ends would otherwise cost a walk to the full limit
// in every pass. Such a table is left alone for some passes and then walked as a probe with
// a short limit. Meanwhile what the last walk learnt stays. Monitor thread only.
#pragma once

#include "poll/column_walk.h"

#include <QString>

// The forwarding table's three columns count as one table.
enum class SwitchTable { Forwarding, Vlan };

// The row limit of each column walk of the switch's table in this pass: `fullLimit`, the
// probe's limit after a cut, or 0 while the table is left alone.
int tableWalkLimit(const QString& device, SwitchTable table, int fullLimit);
// How the walk with that limit ended, and the rows of its longest column. A cut leaves the
// table alone for the next 1 pass, doubling with every further cut in a row up to 64; a
// walk that ended on its own forgets the cuts, and its rows set how far a probe after a
// later cut goes (twice as far); an unfinished one (timeout, stop) changes nothing.
void noteTableWalk(const QString& device, SwitchTable table, WalkEnd end, int rows);
