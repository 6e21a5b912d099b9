// The broadcast ping that fills the host's ARP table before a forwarding-table refresh.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Pings an IPv4 broadcast address three times within a second ("ping -b -c 3 -i 0.4 -w 1
// ADDRESS", no shell), waits up to 30 s and ignores the output. Anything but an IPv4
// address is not pinged.
// The wait serves the SNMP library's sessions (the trap listener's among them); once
// `abandon` says so, the ping is killed and the wait ends.
void broadcastPing(const QString& broadcastAddress, const std::function<bool()>& abandon = nullptr);

// For tests: makes broadcastPing() call `pinger` instead; null restores the real ping.
void setPinger(std::function<void(const QString&)> pinger);

// The broadcast address of every address entry of every local interface that has one,
// in the order the system lists them.
QStringList localBroadcastAddresses();
