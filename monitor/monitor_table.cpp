// The monitor table as a whole: first fill, redraw with re-sort, sizing and search.
#include "app/communic.h"
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "monitor/monitor_columns.h"
#include "monitor/row_sort.h"
#include "ui_mwtrap.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QMutexLocker>

void mwTrap::reContMon()
{
    debugLog(QStringLiteral("begin reContMon"));
    ui->twMon->clearContents();
    ui->twMon->setRowCount(0);
    int rows;
    {
        QMutexLocker locker(&dataLock);
        rows = monRows.size();
    }
    // All rows at once: grown one row at a time, the table and its header redo their
    // bookkeeping of every earlier row for each new one.
    ui->twMon->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        reRow(r, false, -1);
    debugLog(QStringLiteral("end reContMon"));
}

void mwTrap::reSortMon(QString key, bool sort, int col)
{
    if (!monIdle)
        return;
    disableMenu();
    requestPoll(-1);
    monIdle = false;
    int rows;
    {
        // A poll stores its figures under the same lock, so the sort never sees one half done.
        QMutexLocker locker(&dataLock);
        if (sort && !key.isEmpty()) {
            sortKey = key;
            sortMonRows(monRows, sortDescending);
        }
        rows = monRows.size();
    }
    for (int r = 0; r < rows; ++r) {
        emit communic->sendStatus(
            QObject::tr("Sorting/Update line %1 of %2").arg(r).arg(rows - 1), 0);
        reRow(r, !sort, col);
    }
    enableMenu();
    {
        QMutexLocker locker(&dataLock);
        pollRequest = false;
    }
    monIdle = true;
    debugLog(QStringLiteral("===sorting==="));
}

void mwTrap::clearHeaderIcons()
{
    for (int c = 0; c < ui->twMon->columnCount(); ++c)
        if (QTableWidgetItem* header = ui->twMon->horizontalHeaderItem(c))
            header->setIcon(QIcon());
}

void mwTrap::sorttablebyname(int logicalIndex)
{
    if (!monIdle)
        return;
    QTableWidgetItem* header = ui->twMon->horizontalHeaderItem(logicalIndex);
    const QString title = header ? header->text() : QString();
    sortDescending = title == lastSortTitle ? !sortDescending : true;
    lastSortTitle = title;
    clearHeaderIcons();
    if (header)
        header->setIcon(QIcon(sortDescending ? QStringLiteral(":image/sort_down_green.png")
                                             : QStringLiteral(":image/sort_up_green.png")));
    const QString key = monSortKey(monColumn(title));
    if (!key.isEmpty())
        reSortMon(key, true, -1);
}

void mwTrap::resizeRows(int logicalIndex, int, int)
{
    autoRowHeight = false;
    if (monIdle && !statPeriod.isEmpty())
        reRow(logicalIndex, false, -1);
    autoRowHeight = true;
}

void mwTrap::resizeCol(int logicalIndex, int, int)
{
    autoRowHeight = false;
    const bool graphColumn =
        (logicalIndex >= 3 && logicalIndex <= 5) || (logicalIndex >= 10 && logicalIndex <= 19);
    if (!statPeriod.isEmpty() && graphColumn)
        reSortMon(QString(), true, logicalIndex);
    autoRowHeight = true;
}

void mwTrap::findCont()
{
    debugLog(QStringLiteral("begin findCont"));
    QTableWidget* table = ui->twMon;
    const int column = searchColumnBox->currentIndex();
    const QString wanted = searchEdit->text();
    const int rows = table->rowCount();
    int start = table->currentRow() + 1;
    if (start >= rows)
        start = 0;
    auto matches = [&](int r) {
        const QTableWidgetItem* item = table->item(r, column);
        return item && !item->text().isEmpty() && item->text().contains(wanted, Qt::CaseInsensitive);
    };
    // From the row after the current one to the end, then once more from the top.
    for (int scanned = 0; scanned < rows - start + rows; ++scanned) {
        const int r = scanned < rows - start ? start + scanned : scanned - (rows - start);
        if (matches(r)) {
            table->selectRow(r);
            break;
        }
    }
    debugLog(QStringLiteral("end findCont"));
}
