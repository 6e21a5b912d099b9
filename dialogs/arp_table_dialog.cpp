/*
 * Edits the host ARP table as rows of IP and MAC and saves them to "arp.txt". ssarp copies
 * arpTable under dataLock and hands the rows to runTableDialog with the file's separator rules. On
 * Save, spaces in each MAC become "-", each row is written as "ip mac", and saveRows rebuilds
 * arpTable from entries whose MAC passes through arpMacText.
 */
#include "dialogs/arp_table_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/table_dialog_rows.h"
#include "poll/arp_table.h"

#include "ui_arp_table_dialog.h"

namespace {

// The reader splits a line at any blank; the spaces of a MAC become "-" when it is saved.
const QStringList otherBlanks{QStringLiteral("\t"), QStringLiteral("\v"), QStringLiteral("\f")};
// Per column, the separators a cell may not hold: the IP refuses every blank, and the MAC refuses
// all blanks except the space, which the save step replaces.
const TableFile arpFile{
    QStringLiteral("arp.txt"), {QStringList{QStringLiteral(" ")} + otherBlanks, otherBlanks}, true};

}  // namespace

DArpTable::DArpTable(QWidget* parent) : QDialog(parent), ui(new Ui::DArpTable)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

DArpTable::~DArpTable()
{
    delete ui;
}

void DArpTable::on_pbadd_clicked()
{
    appendEmptyRow(ui->twarp);
}

void DArpTable::on_pbdel_clicked()
{
    deleteCurrentRow(ui->twarp);
}

void mwTrap::ssarp()
{
    debugLog(QStringLiteral("begin ssarp"));
    QList<QStringList> rows;
    {
        QMutexLocker locker(&dataLock);
        for (const ArpEntry* entry : qAsConst(arpTable))
            rows << QStringList{entry->ip, entry->mac};
    }
    // Learnt entries are saved too, and come back as static ones at every refresh.
    const CellRefusals refusals{
        DArpTable::tr("Row %1, column \"%2\""),
        DArpTable::tr("a blank separates the fields of \"%1\"").arg(arpFile.fileName)};
    runTableDialog(dArpTable, dArpTable->ui->bbarp, dArpTable->ui->twarp, rows, arpFile, refusals,
                   [this](QList<QStringList> saved) {
                       // saved is a copy, so the replacement changes only what is written: "00 1a
                       // 2b" becomes "00-1a-2b".
                       for (QStringList& row : saved)
                           row[1].replace(QLatin1Char(' '), QLatin1Char('-'));
                       return saveRows(
                           dArpTable, arpFile.fileName, saved,
                           [](const QStringList& row) {
                               // One space separates the fields, matching the reader's split at
                               // any blank.
                               return row[0] + QLatin1Char(' ') + row[1];
                           },
                           [](const QStringList& row) {
                               return new ArpEntry{row[0], arpMacText(row[1])};
                           },
                           arpTable);
                   });
    debugLog(QStringLiteral("end ssarp"));
}
