#include "app/custom_command.h"

#include <QProcess>

namespace {

QStringList lines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList replaced(QStringList parts, const QList<QPair<QString, QString>>& values)
{
    for (QString& part : parts) {
        for (const auto& value : values)
            part.replace(value.first, value.second);
    }
    return parts;
}

bool filled(const QString& value)
{
    return !value.isEmpty() && value != QLatin1String("-");
}

}  // namespace

QList<QStringList> customCommandRuns(const QString& command, const CommandPort& port)
{
    QList<QStringList> runs;
    if (command.isEmpty())
        return runs;
    const bool hasDns = command.contains(QLatin1String("%DNS%"));
    const bool hasIp = command.contains(QLatin1String("%IP%"));
    const bool hasColonMac = command.contains(QLatin1String("%MAC:%"));
    const bool hasDashMac = command.contains(QLatin1String("%MAC-%"));
    const bool hasMac = hasColonMac || hasDashMac || command.contains(QLatin1String("%MAC %"));
    const bool hasUnit = command.contains(QLatin1String("%UNIT%"));
    const bool hasPort = command.contains(QLatin1String("%PORT%"));

    const QStringList parts = QProcess::splitCommand(command);
    const QList<QPair<QString, QString>> unitAndPort{{QStringLiteral("%UNIT%"), port.device},
                                                     {QStringLiteral("%PORT%"), port.ifName}};
    const QStringList dns = lines(port.dnsText);
    const QStringList ips = lines(port.ipText);
    const QStringList macs = lines(port.macText);
    for (int i = 0; i < macs.size(); ++i) {
        const QString dnsLine = dns.value(i);
        const QString ipLine = ips.value(i);
        const QString mac = macs[i].trimmed();
        const QString colonMac = hasColonMac ? QString(mac).replace(QLatin1Char(' '), QLatin1Char(':')) : QString();
        const QString dashMac = hasDashMac ? QString(mac).replace(QLatin1Char(' '), QLatin1Char('-')) : QString();
        const bool macFilled = filled(mac) && (!hasColonMac || filled(colonMac))
                               && (!hasDashMac || filled(dashMac));
        if ((hasDns && !filled(dnsLine)) || (hasIp && !filled(ipLine)) || (hasMac && !macFilled)
            || (hasUnit && !filled(port.device)) || (hasPort && !filled(port.ifName)))
            continue;
        runs.append(replaced(parts, unitAndPort
                                        + QList<QPair<QString, QString>>{
                                            {QStringLiteral("%DNS%"), dnsLine},
                                            {QStringLiteral("%IP%"), ipLine},
                                            {QStringLiteral("%MAC %"), mac},
                                            {QStringLiteral("%MAC:%"), colonMac},
                                            {QStringLiteral("%MAC-%"), dashMac}}));
    }
    if (macs.isEmpty() && (hasUnit || hasPort))
        runs.append(replaced(parts, unitAndPort));
    return runs;
}
