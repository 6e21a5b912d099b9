// The host's ARP table in the form of the Windows "arp -a" listing, which the ARP reader
// parses: per interface a line "Interface: 10.0.0.5 --- 0x3", a column title line and rows
// "  10.0.0.1              00-1a-2b-3c-4d-5e     dynamic".
#pragma once

#include <QByteArray>

#include <functional>

// The listing of the host's table (from /proc/net/arp), in "Windows-1251" bytes.
QByteArray hostArpListing();

// The listing of a neighbour table in the format of /proc/net/arp: complete entries only,
// none with an all-zero MAC, grouped by device in order of first appearance. A device's
// header names its first IPv4 address and its index ("0.0.0.0", 0x0 for a device the host
// does not have). Permanent entries are "static", the others "dynamic".
QByteArray renderArpListing(const QByteArray& procNetArp);

// For tests: makes hostArpListing() return what `source` gives; null restores the host's table.
void setHostArpSource(std::function<QByteArray()> source);
