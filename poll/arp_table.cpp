#include "poll/arp_table.h"

#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/line_reader.h"
#include "platform/codec.h"
#include "platform/host_arp.h"
#include "ui_mwtrap.h"

#include <QMessageBox>
#include <QMutexLocker>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>

namespace {

QStringList blankParts(const QString& line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return line.trimmed().toUpper().split(blanks, Qt::SkipEmptyParts);
}

}  // namespace

QString arpMacText(const QString& physical)
{
    return QString(physical).replace(QLatin1Char('-'), QLatin1Char(' ')) + QLatin1Char(' ');
}

QList<QStringList> arpListingRows(const QString& listing)
{
    QList<QStringList> rows;
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QStringList parts = blankParts(line);
        if (parts.size() == 3)
            rows << parts;
    }
    return rows;
}

bool parseArpFileLine(const QString& line, ArpEntry* entry)
{
    const QStringList parts = blankParts(line);
    if (parts.size() != 2)
        return false;
    entry->ip = parts[0];
    entry->mac = arpMacText(parts[1]);
    return true;
}

void on_action_arp_triggered()
{
    debugLog(QStringLiteral("begin on_action_arp_triggered"));
    QList<ArpEntry> entries;
    for (const QStringList& row : arpListingRows(fileCodec()->toUnicode(hostArpListing())))
        entries << ArpEntry{row[0], arpMacText(row[1])};

    // A line of "arp.txt" adds nothing when an entry with the same trimmed pair is
    // already there; the pairs are hashed so that a large file costs linear time.
    QSet<QPair<QString, QString>> known;
    for (const ArpEntry& entry : qAsConst(entries))
        known.insert({entry.ip.trimmed(), entry.mac.trimmed()});
    QStringList lines;
    readConfigLines(QStringLiteral("arp.txt"), &lines);
    for (const QString& line : qAsConst(lines)) {
        ArpEntry entry;
        if (parseArpFileLine(line, &entry) && !known.contains({entry.ip.trimmed(), entry.mac.trimmed()})) {
            known.insert({entry.ip.trimmed(), entry.mac.trimmed()});
            entries << entry;
        }
    }

    {
        QMutexLocker locker(&dataLock);
        freeAll(arpTable);
        for (const ArpEntry& entry : qAsConst(entries))
            arpTable.insert(new ArpEntry(entry));
    }
    debugLog(QStringLiteral("end on_action_arp_triggered"));
}

// The slot of the main window's start-up; the monitor thread calls the function itself.
void mwTrap::on_action_arp_triggered()
{
    ::on_action_arp_triggered();
}

void mwTrap::on_checkip()
{
    if (!monIdle)
        return;
    debugLog(QStringLiteral("begin on_checkip"));
    const int row = ui->twMon->currentRow();
    QStringList ipLines;
    {
        QMutexLocker locker(&dataLock);
        if (row < 0 || row >= monRows.size()) {
            debugLog(QStringLiteral("end on_checkip no row"));
            return;
        }
        ipLines = monRows[row]->ipText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString report;
    for (const QStringList& parts : arpListingRows(fileCodec()->toUnicode(hostArpListing())))
        for (const QString& ip : qAsConst(ipLines))
            if (ip == parts[0])
                report += parts[1] + QStringLiteral(" = ") + parts[0] + QLatin1Char('\n');
    QMessageBox::information(nullptr, QObject::tr("Information"),
                             report.isEmpty() ? QObject::tr("Address not found") : report,
                             QMessageBox::Ok);
    debugLog(QStringLiteral("end on_checkip"));
}

void mwTrap::on_cleanmac()
{
    if (!monIdle)
        return;
    debugLog(QStringLiteral("begin on_cleanmac"));
    {
        QMutexLocker locker(&dataLock);
        freeAll(portMacs);
        for (MonRow* r : qAsConst(monRows))
            r->clearMacTexts();
    }
    ::on_action_arp_triggered();
    debugLog(QStringLiteral("end on_cleanmac"));
}
