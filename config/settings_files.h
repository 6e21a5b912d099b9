// The readers of "setting.txt", "alerts.txt" and "oid.txt". The main window's slots
// on_setting, on_alert and on_set_oid call them.
#pragma once

#include <QString>
#include <QVector>

// Sets the 28 OID settings to their built-in values.
void setDefaultOids();

// One of the 28 OID settings: its key in "oid.txt", its variable and its built-in value.
struct OidSetting {
    const char* key;
    QString* variable;
    const char* builtIn;
};
// The 28 OID settings in the order of "oid.txt".
QVector<OidSetting> oidSettings();

// Each reads its file's "key=value" lines into the settings (under dataLock) and writes
// the begin/end lines of its slot to the debug log.
void readSettingsFile();  // on_setting: "setting.txt"
void readAlertsFile();    // on_alert: "alerts.txt"
void readOidFile();       // on_set_oid: the built-in OIDs, then "oid.txt"
