/*
 * Loads three "key=value" files into shared global variables, each described by a table that pairs
 * a file key with a pointer to its typed variable and a built-in text. apply converts a text by
 * the variable's type, and setBuiltIns resets a whole table. readKeyFile reads the lines, then
 * resets the table and applies matching keys, all under dataLock. The settings and alerts tables
 * return to built-ins only when their file opens, while the OID table is reset before its file is
 * read, whether it opens or not.
 */
#include "config/settings_files.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/line_reader.h"

#include <QMutexLocker>

#include <variant>
#include <vector>

namespace {

// One key of a settings file with its variable and its built-in value, written as the
// file would write it (a switch's built-in value is always off).
struct Setting {
    const char* key;
    // The alternative held picks the conversion in apply; oidSettings reads it with
    // std::get<QString*>, which throws std::bad_variant_access for any other alternative.
    std::variant<QString*, int*, double*, bool*> variable;
    // Converted through apply like file text, so "300" gives the int 300; for a switch it is not
    // read, since setBuiltIns writes false.
    const char* builtIn;
};

const std::vector<Setting> settingKeys = {
    {"community_read", &community_read, "brisol"},
    {"community_write", &community_write, "quendle"},
    {"port_trap", &port_trap, "162"},
    {"pollperiod", &pollperiod, "300"},
    {"resolving_name", &resolving_name, "false"},
    {"check_mac_white_list", &check_mac_white_list, "false"},
    {"check_mac_black_list", &check_mac_black_list, "false"},
    {"check_mac_show_self", &check_mac_show_self, "false"},
    {"check_mac_gray_list", &check_mac_gray_list, "false"},
};

const std::vector<Setting> alertKeys = {
    {"limit_pu_yellow", &limit_pu_yellow, "60"},
    {"limit_pu_red", &limit_pu_red, "80"},
    {"limit_pe_yellow", &limit_pe_yellow, "0.02"},
    {"limit_pe_red", &limit_pe_red, "0.1"},
    {"limit_bcpc_yellow", &limit_bcpc_yellow, "100"},
    {"limit_bcpc_red", &limit_bcpc_red, "150"},
    {"limit_pubc", &limit_pubc, "1"},
    {"limit_bcperc_yellow", &limit_bcperc_yellow, "2"},
    {"limit_bcperc_red", &limit_bcperc_red, "8"},
};

// Every entry must point to a QString, as oidSettings requires; the order here is the order
// oidSettings returns.
const std::vector<Setting> oidKeys = {
    {"oidSpeed", &oidSpeed, "1.3.6.1.2.1.2.2.1.5"},
    {"oidAdmin", &oidAdmin, "1.3.6.1.2.1.2.2.1.7"},
    {"oidOper", &oidOper, "1.3.6.1.2.1.2.2.1.8"},
    {"oidOctetIn", &oidOctetIn, "1.3.6.1.2.1.2.2.1.10"},
    {"oidUcastIn", &oidUcastIn, "1.3.6.1.2.1.2.2.1.11"},
    {"oidNUcastIn", &oidNUcastIn, "1.3.6.1.2.1.2.2.1.12"},
    {"oidErrorIn", &oidErrorIn, "1.3.6.1.2.1.2.2.1.14"},
    {"oidOctetOut", &oidOctetOut, "1.3.6.1.2.1.2.2.1.16"},
    {"oidUcastOut", &oidUcastOut, "1.3.6.1.2.1.2.2.1.17"},
    {"oidNUcastOut", &oidNUcastOut, "1.3.6.1.2.1.2.2.1.18"},
    {"oidErrorOut", &oidErrorOut, "1.3.6.1.2.1.2.2.1.20"},
    {"oidMACTable", &oidMACTable, "1.3.6.1.2.1.17.4.3.1.1"},
    {"oidPortTable", &oidPortTable, "1.3.6.1.2.1.17.4.3.1.2"},
    {"oidStatTable", &oidStatTable, "1.3.6.1.2.1.17.4.3.1.3"},
    {"oidNameVLAN", &oidNameVLAN, "1.3.6.1.2.1.17.7.1.4.2.1.4.0"},
    {"oidTableVLAN", &oidTableVLAN, "1.3.6.1.2.1.17.7.1.4.3.1.1"},
    {"oidIdVLAN", &oidIdVLAN, "1.3.6.1.2.1.17.7.1.4.5.1.1"},
    {"oidNamePort", &oidNamePort, "1.3.6.1.2.1.31.1.1.1.1"},
    {"oidMulticastIn", &oidMulticastIn, "1.3.6.1.2.1.31.1.1.1.2"},
    {"oidBroadcastIn", &oidBroadcastIn, "1.3.6.1.2.1.31.1.1.1.3"},
    {"oidMulticastOut", &oidMulticastOut, "1.3.6.1.2.1.31.1.1.1.4"},
    {"oidBroadcastOut", &oidBroadcastOut, "1.3.6.1.2.1.31.1.1.1.5"},
    {"oidClearFDB1", &oidClearFDB1, "1.3.6.1.4.1.171.10.94.89.89.1.2.0"},
    {"oidTypeFDB1", &oidTypeFDB1, "i"},
    {"oidValueFDB1", &oidValueFDB1, "7"},
    {"oidClearFDB2", &oidClearFDB2, "1.3.6.1.4.1.171.12.1.2.11.1.0"},
    {"oidTypeFDB2", &oidTypeFDB2, "i"},
    {"oidValueFDB2", &oidValueFDB2, "2"},
};

// Texts are taken as written, numbers in base 10 (or with a point) with 0 for a value that
// does not convert, and a switch only ever turns on, for "yes" or "true" in any case.
void apply(const Setting& setting, const QString& value)
{
    if (auto text = std::get_if<QString*>(&setting.variable)) {
        **text = value;
    } else if (auto integer = std::get_if<int*>(&setting.variable)) {
        **integer = value.toInt();
    } else if (auto real = std::get_if<double*>(&setting.variable)) {
        **real = value.toDouble();
    } else if (auto flag = std::get_if<bool*>(&setting.variable)) {
        // A value of "false" or "no" leaves the switch unchanged: with resetOnOpen,
        // "resolving_name=false" keeps the false the reset wrote, and "resolving_name=TRUE" lowers
        // to "true" and sets it.
        const QString lower = value.toLower();
        if (lower == QLatin1String("yes") || lower == QLatin1String("true"))
            **flag = true;
    }
}

// Callers hold dataLock; switches are cleared directly because apply can only turn them on.
void setBuiltIns(const std::vector<Setting>& table)
{
    for (const Setting& setting : table) {
        if (auto flag = std::get_if<bool*>(&setting.variable))
            **flag = false;
        else
            apply(setting, QString::fromLatin1(setting.builtIn));
    }
}

// Reads the "key=value" lines of a file into the settings of `table`. With `resetOnOpen`
// every setting of the table returns to its built-in value once the file has opened, so a
// missing file changes nothing.
bool readKeyFile(const QString& fileName, const std::vector<Setting>& table, bool resetOnOpen)
{
    QStringList lines;
    // The file is read before the lock is taken; on failure nothing is locked or changed.
    if (!readConfigLines(fileName, &lines))
        return false;
    // One lock spans the reset and every assignment, so code under dataLock sees the table before
    // or after the whole file, never part way.
    QMutexLocker locker(&dataLock);
    if (resetOnOpen)
        setBuiltIns(table);
    for (const QString& line : lines) {
        const QStringList parts = splitFields(line, QStringLiteral("="));
        // A line without "=" or with a second one, such as "a=b=c", is skipped.
        if (parts.size() != 2)
            continue;
        // Keys match exactly and case-sensitively, and unknown keys are ignored; a key given twice
        // applies twice, so the later value wins, but a switch stays on once turned on.
        for (const Setting& setting : table) {
            if (parts[0] == QLatin1String(setting.key))
                apply(setting, parts[1]);
        }
    }
    // True once the file opened, even when no line matched a key.
    return true;
}

}  // namespace

void setDefaultOids()
{
    QMutexLocker locker(&dataLock);
    setBuiltIns(oidKeys);
}

// Collects keys, variable pointers and built-in texts, not current values, and takes no lock.
QVector<OidSetting> oidSettings()
{
    QVector<OidSetting> settings;
    for (const Setting& setting : oidKeys)
        settings.append({setting.key, std::get<QString*>(setting.variable), setting.builtIn});
    return settings;
}

void readSettingsFile()
{
    debugLog(QStringLiteral("begin on_setting"));
    if (readKeyFile(QStringLiteral("setting.txt"), settingKeys, true)) {
        // No file key sets the SNMP version: it is always 2c.
        QMutexLocker locker(&dataLock);
        snmpVersion = 1;
    }
    debugLog(QStringLiteral("end on_setting"));
}

void readAlertsFile()
{
    debugLog(QStringLiteral("begin on_alert"));
    // A missing alerts.txt leaves the current limits as they are.
    readKeyFile(QStringLiteral("alerts.txt"), alertKeys, true);
    debugLog(QStringLiteral("end on_alert"));
}

void readOidFile()
{
    debugLog(QStringLiteral("begin on_set_oid"));
    // Reset first and on its own, so a missing oid.txt still gives the built-in OIDs and keys
    // absent from the file keep them; readKeyFile therefore runs without its own reset.
    setDefaultOids();
    readKeyFile(QStringLiteral("oid.txt"), oidKeys, false);
    debugLog(QStringLiteral("end on_set_oid"));
}

void mwTrap::on_setting()
{
    readSettingsFile();
}

void mwTrap::on_alert()
{
    readAlertsFile();
}

void mwTrap::on_set_oid()
{
    readOidFile();
}
