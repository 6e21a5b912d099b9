// The monitor table's columns, known by their header titles (Russian or English).
#pragma once

#include <QString>

enum class MonColumn {
    Unit, Port, Vlan, Load, Error, Broadcast, Socket, Mac, Ip, Dns,
    McastIn, BcastIn, UcastIn, ErrorIn, McastOut, BcastOut, UcastOut, ErrorOut,
    OctetIn, OctetOut, Speed, Other
};

// The column whose title this is; Other for a title the table does not know.
MonColumn monColumn(const QString& title);

// The sort key of a column ("units", "port", ...); empty for Other.
QString monSortKey(MonColumn column);
MonColumn monColumnOfSortKey(const QString& key);

// The statistics series a column draws as a bar graph (index into MonRow::statSeries),
// or -1 for a text column.
int monSeries(MonColumn column);

// The parameter position of a rate column's counter, or -1.
int monCounterIndex(MonColumn column);
