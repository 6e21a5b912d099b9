// Filling a custom command's placeholders from a monitored port.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct CommandPort {
    QString device;
    QString ifName;
    QString macText;
    QString ipText;
    QString dnsText;
};

// The runs of one custom command line for a port: one per MAC line whose values fill every
// kind of placeholder the line holds, or one run with unit and port for a port without
// MACs. Each run is a program and its arguments. The placeholders are found before the
// line is split, so "%MAC %" stays within one argument; the values are then put into the
// arguments in one pass, so a value can add neither an argument nor a placeholder. The
// lines "" and "empty" give no run, as for every command the program starts.
QList<QStringList> customCommandRuns(const QString& command, const CommandPort& port);
