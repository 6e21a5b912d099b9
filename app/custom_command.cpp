#include "app/custom_command.h"

#include "app/logs.h"

#include <QProcess>

namespace {

enum Placeholder { Unit, Port, Dns, Ip, BlankMac, ColonMac, DashMac, PlaceholderCount };

const char* const placeholderTexts[PlaceholderCount] = {"%UNIT%", "%PORT%", "%DNS%", "%IP%",
                                                        "%MAC %", "%MAC:%", "%MAC-%"};

// While the line is split, each placeholder stands as one private-use character: it holds
// no blank or quote, so a placeholder stays whole and inside its argument. The list files
// are read in Windows-1251, which cannot hold these characters.
constexpr ushort firstMarker = 0xE000;

QChar marker(int placeholder)
{
    return QChar(ushort(firstMarker + placeholder));
}

int placeholderOf(QChar c)
{
    const int index = c.unicode() - firstMarker;
    return index >= 0 && index < PlaceholderCount ? index : -1;
}

// The line with every placeholder, found from the left, turned into its marker.
QString markPlaceholders(const QString& command)
{
    QString marked;
    for (int i = 0; i < command.size();) {
        int found = -1;
        for (int p = 0; p < PlaceholderCount && found < 0; ++p) {
            if (command.midRef(i).startsWith(QLatin1String(placeholderTexts[p])))
                found = p;
        }
        if (found < 0) {
            marked += command[i++];
            continue;
        }
        marked += marker(found);
        i += int(qstrlen(placeholderTexts[found]));
    }
    return marked;
}

// One pass over each argument: a value put in is never read again, so it can bring in
// neither a placeholder nor an argument.
QStringList filledIn(const QStringList& arguments, const QString (&values)[PlaceholderCount])
{
    QStringList out;
    for (const QString& argument : arguments) {
        QString text;
        for (const QChar c : argument) {
            const int p = placeholderOf(c);
            text += p < 0 ? QString(c) : values[p];
        }
        out.append(text);
    }
    return out;
}

QStringList lines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool filled(const QString& value)
{
    return !value.isEmpty() && value != QLatin1String("-");
}

}  // namespace

QList<QStringList> customCommandRuns(const QString& command, const CommandPort& port)
{
    QList<QStringList> runs;
    if (startsNothing(command))
        return runs;
    const QString marked = markPlaceholders(command);
    bool has[PlaceholderCount];
    for (int p = 0; p < PlaceholderCount; ++p)
        has[p] = marked.contains(marker(p));
    const bool hasMac = has[BlankMac] || has[ColonMac] || has[DashMac];
    const QStringList arguments = QProcess::splitCommand(marked);

    QString values[PlaceholderCount];
    for (int p = 0; p < PlaceholderCount; ++p)
        values[p] = QLatin1String(placeholderTexts[p]);
    values[Unit] = port.device;
    values[Port] = port.ifName;
    const QStringList dns = lines(port.dnsText);
    const QStringList ips = lines(port.ipText);
    const QStringList macs = lines(port.macText);
    if (macs.isEmpty()) {
        // Without a MAC line only unit and port can be filled; the rest stays as written.
        if (has[Unit] || has[Port])
            runs.append(filledIn(arguments, values));
        return runs;
    }
    for (int i = 0; i < macs.size(); ++i) {
        const QString mac = macs[i].trimmed();
        values[Dns] = dns.value(i);
        values[Ip] = ips.value(i);
        values[BlankMac] = mac;
        values[ColonMac] = has[ColonMac] ? QString(mac).replace(QLatin1Char(' '), QLatin1Char(':')) : QString();
        values[DashMac] = has[DashMac] ? QString(mac).replace(QLatin1Char(' '), QLatin1Char('-')) : QString();
        const bool macFilled = filled(mac) && (!has[ColonMac] || filled(values[ColonMac]))
                               && (!has[DashMac] || filled(values[DashMac]));
        if ((has[Dns] && !filled(values[Dns])) || (has[Ip] && !filled(values[Ip])) || (hasMac && !macFilled)
            || (has[Unit] && !filled(port.device)) || (has[Port] && !filled(port.ifName)))
            continue;
        runs.append(filledIn(arguments, values));
    }
    return runs;
}
