// The details of a polled port: its VLAN, MAC, IP and DNS texts, the white- and
// black-list findings, the MACs and IPs it shares with other ports of its switch,
// and the port line of the event log.
#pragma once

#include "app/globals.h"
#include "poll/figures.h"

#include <QList>
#include <QString>
#include <QStringList>

// The VLAN lines of a port: "1 (default)" while at most one VLAN is known at all,
// else every VLAN of the port's device whose egress bitmap holds the port.
QString portVlanText(const QList<VlanEntry>& vlans, const QString& device, int ifIndex);

// One ARP entry behind a MAC: the address text (with names resolved, the resolver's
// addresses joined by "; ", or "-") and the host name ("-" when not resolved).
struct ArpPiece {
    QString ip;
    QString dns;
};
struct PortMacAddresses {
    QString mac;
    QList<ArpPiece> pieces;
};
// A MAC's ARP entries from `arpTable`, unresolved; call with dataLock held.
PortMacAddresses macAddresses(const QString& mac);
// A text's lines, each trimmed, joined with ";": the form of the event log's list fields.
QString lineField(const QString& text);

struct PortTexts {
    QString macText, ipText, dnsText;
    // Each time the IP text holds more than ten ";", the number of addresses so far.
    QList<int> crowdedCounts;
};
PortTexts portTexts(const QList<PortMacAddresses>& macs);

struct ListFindings {
    bool allWhite = true;
    bool anyBlack = false;
    QString notWhiteText;
    QString blackText;
};
// `white` and `black` hold the list entries' MAC texts (upper case, blanks between octets).
ListFindings listFindings(const QString& macText, const QStringList& white, const QStringList& black);

// Another monitored port of the same switch, as its own latest poll left it.
struct OtherPort {
    QString ifName, macText, ipText, vlanText;
};
struct SharedPorts {
    int count = 0;
    QString ports;  // the other ports' names joined by "; "
};
SharedPorts sharedMacPorts(const QString& macText, const QList<OtherPort>& others);
// Only ports whose VLAN texts overlap with this one count; "-" lines never do.
SharedPorts sharedIpPorts(const QString& ipText, const QString& vlanText, const QList<OtherPort>& others);

// The port line of the event log, without the date in front: the poll's figures, each field
// empty where the poll has none, and the speed when the poll answered it.
QString portLine(const MonRow& row, const PortFigures& figures);

// The details step of a poll (monitor thread, no lock held): rebuilds the row's texts
// and findings, sends the red messages and then asks for the row's redraw.
void portDetails(MonRow* row);
