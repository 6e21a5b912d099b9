/*
 * Builds what a port's row shows of the hosts behind it: its VLANs, the MACs the forwarding table
 * puts on it, their ARP addresses and, when enabled, host names. It also checks those MACs against
 * the white and black lists and other ports of the same switch, and writes the port's event-log
 * line. portDetails copies the shared state under dataLock, does all text work and name lookups
 * with the lock released, then takes the lock again to store the results in the row. The messages
 * go out last, with the row's position in monRows.
 */
#include "poll/port_details.h"

#include "app/communic.h"
#include "app/logs.h"
#include "poll/host_lookups.h"

#include <QObject>

#include <type_traits>

namespace {

QStringList textLines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// "name; name; " → "name; name".
QString joinedPorts(const QString& ports)
{
    // qMin keeps an empty text empty, since there is nothing to chop; for a text with content the
    // trim leaves the last ';' at the end, and one character goes.
    return ports.trimmed().chopped(qMin(1, ports.trimmed().size()));
}

}  // namespace

// Gives one piece per ARP entry of that MAC, each with "-" as its name until resolvePieces names
// it; a MAC without ARP entries gets no pieces.
PortMacAddresses macAddresses(const QString& mac)
{
    PortMacAddresses addresses{mac, {}};
    for (const ArpEntry* arp : arpTable.entriesOf(mac))
        addresses.pieces << ArpPiece{arp->ip, QStringLiteral("-")};
    return addresses;
}

// Turns a multi-line text into one field: each line is trimmed, empty lines are dropped, and the
// rest are joined by ';'. For example "a\n\n b \n" becomes "a;b".
QString lineField(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')))
        return text.trimmed();
    // Views into the text: a log line builds this field for every trap.
    const QVector<QStringRef> parts = QStringRef(&text).trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString field;
    field.reserve(text.size());
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            field += QLatin1Char(';');
        field += parts[i].trimmed();
    }
    return field;
}

// The VLAN list holds every switch's VLANs, so one entry or none in all stands for the default
// VLAN. The egress text holds one '0' or '1' per port, and ifIndex 3 reads the character at
// position 2. For example, egress "0010" puts the port in that VLAN.
QString portVlanText(const QList<VlanEntry>& vlans, const QString& device, int ifIndex)
{
    if (vlans.size() <= 1)
        return QStringLiteral("1 (default)");
    QStringList lines;
    for (const VlanEntry& vlan : vlans) {
        if (vlan.device != device || ifIndex < 1 || ifIndex > vlan.egress.size()
            || vlan.egress.at(ifIndex - 1) != QLatin1Char('1'))
            continue;
        QString line = QString::number(vlan.vid);
        if (!vlan.name.isEmpty())
            line += QStringLiteral(" (") + vlan.name + QLatin1Char(')');
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The three texts keep one line per MAC, in the same order, so line n of the IP and DNS texts
// belongs to line n of the MAC text. A MAC without pieces gets "-" in both.
PortTexts portTexts(const QList<PortMacAddresses>& macs)
{
    PortTexts t;
    for (const PortMacAddresses& m : macs) {
        t.macText += m.mac + QLatin1Char('\n');
        if (m.pieces.isEmpty()) {
            t.ipText += QLatin1Char('-');
            t.dnsText += QLatin1Char('-');
        } else {
            QStringList ips, names;
            for (const ArpPiece& piece : m.pieces) {
                ips << piece.ip;
                names << piece.dns;
            }
            t.ipText += ips.join(QLatin1String("; "));
            t.dnsText += names.join(QLatin1String("; "));
        }
        t.ipText += QLatin1Char('\n');
        // The ';' count is taken over all of ipText built so far, not just this MAC's line; above
        // 10, the count plus one is recorded for a message.
        const int separators = t.ipText.count(QLatin1Char(';'));
        if (separators > 10)
            t.crowdedCounts << separators + 1;
        t.dnsText += QLatin1Char('\n');
    }
    return t;
}

// A line is white when its first entry-length characters, upper-cased and trimmed, equal a white
// entry, so an entry matches as a prefix and must be upper case. The not-white lines are kept once
// each, ignoring case; black lines are kept for each match. Both texts start every line with '\n'.
ListFindings listFindings(const QString& macText, const QStringList& white, const QStringList& black)
{
    ListFindings f;
    if (macText.trimmed().isEmpty())
        return f;
    QStringList notWhite, blackLines;
    for (const QString& line : textLines(macText)) {
        bool isWhite = false;
        for (const QString& entry : white)
            isWhite = isWhite || line.left(entry.size()).toUpper().trimmed() == entry;
        if (!isWhite && !notWhite.contains(line, Qt::CaseInsensitive))
            notWhite << line;
        for (const QString& entry : black)
            if (line.left(entry.size()).toUpper() == entry)
                blackLines << line;
    }
    f.allWhite = notWhite.isEmpty();
    f.anyBlack = !blackLines.isEmpty();
    for (const QString& line : notWhite)
        f.notWhiteText += QLatin1Char('\n') + line;
    for (const QString& line : blackLines)
        f.blackText += QLatin1Char('\n') + line;
    return f;
}

// Each MAC line is counted once for every line of another port that equals it, and that port's
// name is added once per match. Ports with no MAC text are skipped.
SharedPorts sharedMacPorts(const QString& macText, const QList<OtherPort>& others)
{
    SharedPorts shared;
    if (macText.trimmed().isEmpty())
        return shared;
    for (const QString& line : textLines(macText))
        for (const OtherPort& other : others) {
            if (other.macText.trimmed().isEmpty())
                continue;
            const int matches = textLines(other.macText).count(line);
            shared.count += matches;
            for (int i = 0; i < matches; ++i)
                shared.ports += other.ifName + QStringLiteral("; ");
        }
    shared.ports = joinedPorts(shared.ports);
    return shared;
}

// Only ports whose VLAN text contains this port's, or is contained in it, are compared. Whole IP
// lines must be equal, so "a; b" does not match "a". "-" lines, MACs without an address, never
// count.
SharedPorts sharedIpPorts(const QString& ipText, const QString& vlanText, const QList<OtherPort>& others)
{
    SharedPorts shared;
    if (ipText.trimmed().isEmpty() || vlanText.trimmed().isEmpty())
        return shared;
    for (const QString& line : textLines(ipText))
        for (const OtherPort& other : others) {
            if (other.vlanText.trimmed().isEmpty() || other.ipText.trimmed().isEmpty()
                || !(vlanText.contains(other.vlanText, Qt::CaseInsensitive)
                     || other.vlanText.contains(vlanText, Qt::CaseInsensitive)))
                continue;
            for (const QString& otherLine : textLines(other.ipText))
                if (otherLine == line && line != QLatin1String("-")) {
                    ++shared.count;
                    shared.ports += other.ifName + QStringLiteral("; ");
                }
        }
    shared.ports = joinedPorts(shared.ports);
    return shared;
}

namespace {

// A figure of the port line; empty when the poll has none.
template <typename T>
QString lineFigure(const std::optional<T>& figure)
{
    if (!figure)
        return QString();
    // Six significant digits: 12.3456789 gives "12.3457".
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(*figure, 'g', 6);
    else
        return QString::number(*figure);
}

}  // namespace

// The fields keep a fixed order, and a missing figure leaves its field empty rather than dropping
// it. A silent row writes no speed, even though curCounters still holds an older one.
QString portLine(const MonRow& row, const PortFigures& f)
{
    const CounterChanges& c = f.changes;
    // The speed as this poll answered it.
    const bool speedKnown = !row.silent && row.answered[idxSpeed];
    const QStringList fields{
        row.operUp ? QStringLiteral("1") : QStringLiteral("0"),
        row.device,
        row.ifName,
        lineField(row.vlanText),
        lineFigure(f.pu),
        lineFigure(f.pe),
        lineFigure(f.bc),
        row.socket,
        lineField(row.macText),
        lineField(row.ipText),
        lineField(row.dnsText),
        lineFigure(c.mcastIn),
        lineFigure(c.bcastIn),
        lineFigure(c.ucastIn),
        lineFigure(c.errorIn),
        lineFigure(c.mcastOut),
        lineFigure(c.bcastOut),
        lineFigure(c.ucastOut),
        lineFigure(c.errorOut),
        lineFigure(c.octetIn),
        lineFigure(c.octetOut),
        speedKnown ? QString::number(row.curCounters[idxSpeed]) : QString(),
    };
    return fields.join(QLatin1Char(','));
}

void portDetails(MonRow* row)
{
    QString device, ifName;
    int ifIndex = 0;
    QList<VlanEntry> vlanList;
    QList<PortMacAddresses> addresses;
    QList<OtherPort> others;
    QStringList white, black;
    bool resolve = false;
    bool silent = false;
    {
        // Everything needed is copied here, so that the name lookups below, which may wait about
        // two seconds, run with dataLock released.
        QMutexLocker locker(&dataLock);
        device = row->device;
        ifName = row->ifName;
        silent = row->silent;
        ifIndex = row->ifIndex;
        resolve = resolving_name;
        for (const VlanEntry* vlan : qAsConst(vlans))
            vlanList << *vlan;
        for (const PortMac* portMac : qAsConst(portMacs)) {
            if (portMac->port != ifIndex || portMac->device != device || portMac->mac.isEmpty())
                continue;
            addresses << macAddresses(portMac->mac);
        }
        for (const MonRow* other : qAsConst(monRows))
            if (other != row && other->device == device)
                others << OtherPort{other->ifName, other->macText, other->ipText, other->vlanText};
        for (const MacListEntry* entry : qAsConst(whiteMacs))
            white << entry->mac;
        for (const MacListEntry* entry : qAsConst(blackMacs))
            black << entry->mac;
    }
    // Without name resolution, each piece keeps its address and "-" as its name.
    if (resolve)
        resolvePieces(&addresses);

    const QString vlanText = portVlanText(vlanList, device, ifIndex);
    const PortTexts texts = portTexts(addresses);
    const ListFindings lists = listFindings(texts.macText, white, black);
    const SharedPorts sharedMacs = sharedMacPorts(texts.macText, others);
    const SharedPorts sharedIps = sharedIpPorts(texts.ipText, vlanText, others);

    QStringList messages;
    for (int count : texts.crowdedCounts)
        messages << QObject::tr("On port %1 devices %2 on the same MAC address, IP address found %3")
                        .arg(ifName, device, QString::number(count));
    if (sharedMacs.count != 0)
        messages << QObject::tr("On port %1 devices %2 found duplicate MAC addresses (%3)")
                        .arg(ifName, device, sharedMacs.ports);
    if (sharedIps.count != 0)
        messages << QObject::tr("On port %1 devices %2 found duplicate IP addresses (%3)")
                        .arg(ifName, device, sharedIps.ports);

    int position;
    {
        QMutexLocker locker(&dataLock);
        row->vlanText = vlanText;
        row->macText = texts.macText;
        row->ipText = texts.ipText;
        row->dnsText = texts.dnsText;
        row->allWhite = lists.allWhite;
        row->anyBlack = lists.anyBlack;
        row->notWhiteText = lists.notWhiteText;
        row->blackText = lists.blackText;
        row->macShared = sharedMacs.count != 0;
        row->macSharedPorts = sharedMacs.ports;
        row->ipShared = sharedIps.count != 0;
        row->ipSharedPorts = sharedIps.ports;
        // Taken under the lock with the writes, since monRows may change once the lock is
        // released; indexOf gives -1 for a row no longer in the list.
        position = monRows.indexOf(row);
    }
    // A switch that does not answer tells nothing new of its ports: no messages then.
    if (silent)
        messages.clear();
    for (const QString& message : qAsConst(messages)) {
        debugLog(message);
        eventLog(message);
        emit communic->sendImpot(message, QString(), 2, position);
    }
    // The change is sent for a silent row too, so its cleared texts and flags are shown.
    emit communic->sendChange(position, true, -1);
}
