#include "poll/arp_table.h"

#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/line_reader.h"
#include "platform/codec.h"
#include "platform/host_arp.h"
#include "ui_mwtrap.h"

#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QSet>
#include <QTextCodec>

namespace {

// The blanks of a line: the ASCII white space.
bool isBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// The line trimmed and split at runs of blanks, each part upper-cased. Only its ends lose
// other white space (a no-break space inside stays in its part).
QStringList blankParts(const QString& line)
{
    int first = 0;
    int end = line.size();
    while (first < end && line[first].isSpace())
        ++first;
    while (end > first && line[end - 1].isSpace())
        --end;
    QStringList parts;
    int start = -1;
    for (int i = first; i <= end; ++i) {
        const bool blank = i == end || isBlank(line[i]);
        if (!blank && start < 0) {
            start = i;
        } else if (blank && start >= 0) {
            parts << line.mid(start, i - start).toUpper();
            start = -1;
        }
    }
    return parts;
}

// One merge at a time: the GUI thread's and the monitor thread's may meet.
QMutex mergeLock;

// What the table was last built from, and its generation right after: a merge of the same
// listing and file has nothing to change while nothing else has changed the table since.
struct MergeSources {
    QByteArray listing;
    QByteArray file;
    quint64 generation = 0;
};
MergeSources lastMerge;  // under mergeLock

}  // namespace

QString arpMacText(const QString& physical)
{
    QString mac(physical.size() + 1, QLatin1Char(' '));
    for (int i = 0; i < physical.size(); ++i) {
        if (physical[i] != QLatin1Char('-'))
            mac[i] = physical[i];
    }
    return mac;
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
    const QMutexLocker merging(&mergeLock);
    const QByteArray listing = hostArpListing();
    QByteArray file;
    readConfigBytes(QStringLiteral("arp.txt"), &file);
    if (listing == lastMerge.listing && file == lastMerge.file) {
        QMutexLocker locker(&dataLock);
        if (arpTable.generation() == lastMerge.generation) {
            debugLog(QStringLiteral("end on_action_arp_triggered unchanged"));
            return;
        }
    }

    // The new table is built aside, its index too, and swapped in: the lock is held for the
    // swap alone, however long the file.
    ArpTable fresh;
    // A line of "arp.txt" adds nothing when an entry with the same trimmed pair is
    // already there; the pairs are hashed so that a large file costs linear time.
    QSet<QPair<QString, QString>> known;
    for (const QStringList& row : arpListingRows(fileCodec()->toUnicode(listing))) {
        auto* entry = new ArpEntry{row[0], arpMacText(row[1])};
        known.insert({entry->ip.trimmed(), entry->mac.trimmed()});
        fresh.insert(entry);
    }
    for (const QString& line : configLines(file)) {
        ArpEntry entry;
        if (!parseArpFileLine(line, &entry))
            continue;
        const QPair<QString, QString> pair{entry.ip.trimmed(), entry.mac.trimmed()};
        if (known.contains(pair))
            continue;
        known.insert(pair);
        fresh.insert(new ArpEntry(entry));
    }
    fresh.reindex();
    {
        QMutexLocker locker(&dataLock);
        arpTable.swap(fresh);
        lastMerge = {listing, file, arpTable.generation()};
    }
    // The old records are out of every thread's reach: their readers copy what they need
    // under the lock.
    qDeleteAll(fresh);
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
