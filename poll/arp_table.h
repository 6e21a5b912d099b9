// The host ARP table behind `arpTable`: the rows of the "arp -a" listing and the static
// entries of "arp.txt".
#pragma once

#include "app/globals.h"

#include <QList>
#include <QString>
#include <QStringList>

// The MAC text form of a physical address written with "-" between its octets:
// "00-1A-2B-3C-4D-5E" → "00 1A 2B 3C 4D 5E ".
QString arpMacText(const QString& physical);

// The entry rows of an "arp -a" listing, each trimmed, upper-cased and split at blanks:
// internet address, physical address, type. Headers and titles are left out.
QList<QStringList> arpListingRows(const QString& listing);

// One line of "arp.txt": a host name or address and a MAC with "-" between its octets.
bool parseArpFileLine(const QString& line, ArpEntry* entry);

// Rebuilds `arpTable` from "arp -a" and "arp.txt" (either thread; no lock held), unless both
// say what they said at the last rebuild and the table has not changed since.
void on_action_arp_triggered();
