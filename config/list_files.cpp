#include "config/list_files.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/line_reader.h"
#include "snmp/snmp_library.h"

#include <QMutexLocker>
#include <QPixmap>
#include <QSet>

namespace {

const QString comma = QStringLiteral(",");

// A floor plan as an uncompressed bitmap may be far larger than any text file.
constexpr qint64 maxMapFileBytes = 256LL * 1024 * 1024;

// The lines of a file split at `separator`, keeping those of `minParts` to `maxParts`
// parts; nothing when the file does not open.
QList<QStringList> readFieldLines(const QString& fileName, const QString& separator, int minParts,
                                  int maxParts)
{
    QStringList lines;
    readConfigLines(fileName, &lines);
    QList<QStringList> records;
    for (const QString& line : lines) {
        const QStringList parts = splitFields(line, separator);
        if (parts.size() >= minParts && parts.size() <= maxParts)
            records.append(parts);
    }
    return records;
}

// The non-empty lines of a one-name-per-line file, trimmed.
QStringList readNames(const QString& fileName)
{
    QStringList lines;
    readConfigLines(fileName, &lines);
    QStringList names;
    for (const QString& line : lines) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// A MAC list: "MAC,DESCRIPTION", the whole line trimmed and upper-cased; the MAC keeps
// its bytes separated by blanks. The list is added to, not emptied first.
void readMacList(const QString& fileName, QSet<MacListEntry*>& list, const QString& name)
{
    debugLog(QStringLiteral("begin ") + name);
    QStringList lines;
    readConfigLines(fileName, &lines);
    QMutexLocker locker(&dataLock);
    for (const QString& line : lines) {
        const QStringList parts = splitFields(line.trimmed().toUpper(), comma);
        if (parts.size() != 2)
            continue;
        auto* entry = new MacListEntry;
        entry->mac = QString(parts[0]).replace(QLatin1Char('-'), QLatin1Char(' '));
        entry->description = parts[1];
        list.insert(entry);
    }
    locker.unlock();
    debugLog(QStringLiteral("end ") + name);
}

}  // namespace

void read_white_mac()
{
    readMacList(QStringLiteral("macwhitelist.txt"), whiteMacs, QStringLiteral("read_white_mac"));
}

void read_black_mac()
{
    readMacList(QStringLiteral("macblacklist.txt"), blackMacs, QStringLiteral("read_black_mac"));
}

void read_gray_mac()
{
    readMacList(QStringLiteral("macgraylist.txt"), grayMacs, QStringLiteral("read_gray_mac"));
}

QList<QStringList> ctrlPortLines()
{
    return readFieldLines(QStringLiteral("controlports.txt"), comma, 3, 3);
}

void ctrlPortList()
{
    debugLog(QStringLiteral("begin ctrlPortList"));
    const QList<QStringList> records = ctrlPortLines();
    QMutexLocker locker(&dataLock);
    freeAll(monRows);
    deviceList.clear();
    QSet<QString> devices;
    for (const QStringList& parts : records) {
        auto* row = new MonRow;
        row->device = parts[0];
        row->ifIndex = parts[1].toInt();
        row->socket = parts[2];
        if (!devices.contains(row->device)) {
            devices.insert(row->device);
            deviceList.append(row->device);
        }
        monRows.append(row);
    }
    locker.unlock();
    debugLog(QStringLiteral("end ctrlPortList"));
}

void readFilterFile()
{
    debugLog(QStringLiteral("begin on_action_filter_triggered"));
    // The OIDs are parsed by the SNMP library, which must not be entered with dataLock held.
    QList<TrapFilter*> filters;
    for (const QStringList& parts : readFieldLines(QStringLiteral("filters.txt"), comma, 3, 4)) {
        const bool execute = parts[2] == QLatin1String("execute");
        if (!execute && parts[2] != QLatin1String("discard"))
            continue;
        OidVector oid;
        if (!snmplib::parseOid(parts[1], &oid))
            continue;
        auto* filter = new TrapFilter;
        filter->source = parts[0];
        filter->oidText = parts[1];
        filter->action = parts[2];
        if (execute)
            filter->command = parts.size() == 4 ? parts[3] : QStringLiteral("empty");
        filter->oid = oid;
        filters.append(filter);
    }
    QMutexLocker locker(&dataLock);
    // Readers copy what they need of a filter under the lock, so the old records can go.
    freeAll(trapFilters);
    for (TrapFilter* filter : filters)
        trapFilters.insert(filter);
    locker.unlock();
    debugLog(QStringLiteral("end on_action_filter_triggered"));
}

void readCustomCommands()
{
    debugLog(QStringLiteral("begin on_custom_cmd"));
    const QList<QStringList> records =
        readFieldLines(QStringLiteral("custom.txt"), QStringLiteral("=="), 2, 2);
    QMutexLocker locker(&dataLock);
    freeAll(customCommands);
    for (const QStringList& parts : records)
        customCommands.append(new CustomCommand{parts[0], parts[1]});
    locker.unlock();
    debugLog(QStringLiteral("end on_custom_cmd"));
}

void loadMibList()
{
    debugLog(QStringLiteral("begin on_action_mib_triggered"));
    for (const QString& name : readNames(QStringLiteral("loadmib.txt"))) {
        // The library would block on a FIFO or read a device without end.
        const QString path = QStringLiteral("mibs/") + name;
        if (usableConfigFile(path))
            snmplib::readMib(path);
    }
    debugLog(QStringLiteral("end on_action_mib_triggered"));
}

void readMapList()
{
    debugLog(QStringLiteral("begin on_action_map_triggered"));
    // A map's number is its position in the list, so a file that is missing or does not
    // load moves every later map one number down.
    QList<MapEntry*> maps;
    for (const QString& name : readNames(QStringLiteral("maplist.txt"))) {
        if (!usableConfigFile(name, maxMapFileBytes))
            continue;
        QPixmap image(name);
        if (image.isNull())
            continue;
        maps.append(new MapEntry{new QPixmap(image), name});
    }
    QMutexLocker locker(&dataLock);
    for (MapEntry* entry : mapList)
        delete entry->pixmap;
    freeAll(mapList);
    mapList = maps;
    locker.unlock();
    debugLog(QStringLiteral("end on_action_map_triggered"));
}

void readSocketMap()
{
    debugLog(QStringLiteral("begin on_action_xy_triggered"));
    const QList<QStringList> records = readFieldLines(QStringLiteral("socketmap.txt"), comma, 4, 4);
    QMutexLocker locker(&dataLock);
    freeAll(socketPositions);
    for (const QStringList& parts : records)
        socketPositions.append(
            new SocketPos{parts[0], parts[1].toInt(), parts[2].toInt(), parts[3].toInt()});
    locker.unlock();
    debugLog(QStringLiteral("end on_action_xy_triggered"));
}

void mwTrap::on_action_filter_triggered()
{
    readFilterFile();
}

void mwTrap::on_custom_cmd()
{
    readCustomCommands();
}

void mwTrap::on_action_mib_triggered()
{
    loadMibList();
}

void mwTrap::on_action_map_triggered()
{
    readMapList();
}

void mwTrap::on_action_xy_triggered()
{
    readSocketMap();
}
