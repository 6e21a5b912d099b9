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
// MACs. Each run is a program and its arguments: the line is split first and the values
// are put into the parts, so a value never changes how the line splits.
QList<QStringList> customCommandRuns(const QString& command, const CommandPort& port);
