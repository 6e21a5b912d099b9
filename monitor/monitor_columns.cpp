/*
 * Translates between the monitor table's columns and their header titles in Russian or English,
 * their sort keys, the series their graph cells draw and their counter indexes. Every lookup reads
 * the columns array, where a column's position is its MonColumn value; the title and sort-key
 * hashes are built from it on first use.
 */
#include "monitor/monitor_columns.h"

#include "app/globals.h"

#include <QHash>

namespace {

struct ColumnInfo {
    const char* russian;  // null when the title reads the same in both languages
    const char* english;
    const char* sortKey;
    // The statSeries index drawn in this column, or -1 when the column has no graph.
    int series;
};

// In the order of MonColumn.
const ColumnInfo columns[] = {
    {"Устройство", "Unit", "units", -1},
    {"Порт", "Port", "port", -1},
    {nullptr, "VLAN", "vlan", -1},
    {"Нагрузка %", "Load %", "portUtil", 0},
    {"Ошибок %", "Error %", "portErr", 1},
    {nullptr, "Broadcast %", "broadCast", 2},
    {"Розетка", "Socket", "sock", -1},
    {nullptr, "MAC", "mac", -1},
    {nullptr, "IP", "ip", -1},
    {nullptr, "DNS", "dns", -1},
    {nullptr, "MCastIn", "mcastin", 9},
    {nullptr, "BCastIn", "bcastin", 7},
    {nullptr, "UCastIn", "ucastin", 5},
    {nullptr, "ErrorIn", "errorin", 3},
    {nullptr, "MCastOut", "mcastout", 10},
    {nullptr, "BCastOut", "bcastout", 8},
    {nullptr, "UCastOut", "ucastout", 6},
    {nullptr, "ErrorOut", "errorout", 4},
    {nullptr, "OctetIn", "octetin", 13},
    {nullptr, "OctetOut", "octetout", 14},
    {nullptr, "Speed", "speed", -1},
};
constexpr int knownColumns = int(sizeof columns / sizeof columns[0]);

QHash<QString, MonColumn> columnsByTitle()
{
    QHash<QString, MonColumn> index;
    for (int i = 0; i < knownColumns; ++i) {
        // Both titles map to the same column, so a header is recognised in either language.
        if (columns[i].russian)
            index.insert(QString::fromUtf8(columns[i].russian), MonColumn(i));
        index.insert(QString::fromLatin1(columns[i].english), MonColumn(i));
    }
    return index;
}

QHash<QString, MonColumn> columnsBySortKey()
{
    QHash<QString, MonColumn> index;
    for (int i = 0; i < knownColumns; ++i)
        index.insert(QString::fromLatin1(columns[i].sortKey), MonColumn(i));
    return index;
}

}  // namespace

MonColumn monColumn(const QString& title)
{
    // Built once, on first call; an unknown title gives MonColumn::Other.
    static const QHash<QString, MonColumn> byTitle = columnsByTitle();
    return byTitle.value(title, MonColumn::Other);
}

QString monSortKey(MonColumn column)
{
    // Other has no entry in the array, so it gets an empty key rather than an index.
    return column == MonColumn::Other ? QString()
                                      : QString::fromLatin1(columns[int(column)].sortKey);
}

MonColumn monColumnOfSortKey(const QString& key)
{
    static const QHash<QString, MonColumn> byKey = columnsBySortKey();
    return byKey.value(key, MonColumn::Other);
}

int monSeries(MonColumn column)
{
    // Example: Load % gives series 0, Socket gives -1.
    return column == MonColumn::Other ? -1 : columns[int(column)].series;
}

int monCounterIndex(MonColumn column)
{
    // Only the ten counter columns have a counter index; the others, the percentage columns with
    // graphs among them, give -1.
    switch (column) {
    case MonColumn::McastIn: return idxMcastIn;
    case MonColumn::BcastIn: return idxBcastIn;
    case MonColumn::UcastIn: return idxUcastIn;
    case MonColumn::ErrorIn: return idxErrorIn;
    case MonColumn::McastOut: return idxMcastOut;
    case MonColumn::BcastOut: return idxBcastOut;
    case MonColumn::UcastOut: return idxUcastOut;
    case MonColumn::ErrorOut: return idxErrorOut;
    case MonColumn::OctetIn: return idxOctetIn;
    case MonColumn::OctetOut: return idxOctetOut;
    default: return -1;
    }
}
