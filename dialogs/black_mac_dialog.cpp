/*
 * Shows the MAC black list: the add and delete buttons edit the table's rows, and ssbmac hands the
 * dialog, its table, "macblacklist.txt", blackMacs and the refusal texts to showMacList.
 */
#include "dialogs/black_mac_dialog.h"

#include "app/globals.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/table_dialog_rows.h"

#include "ui_black_mac_dialog.h"

dblackmac::dblackmac(QWidget* parent) : QDialog(parent), ui(new Ui::dblackmac)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dblackmac::~dblackmac()
{
    delete ui;
}

void dblackmac::on_pbadd_clicked()
{
    appendEmptyRow(ui->twblack);
}

void dblackmac::on_pbdel_clicked()
{
    deleteCurrentRow(ui->twblack);
}

void mwTrap::ssbmac()
{
    const QString fileName = QStringLiteral("macblacklist.txt");
    const CellRefusals refusals{
        dblackmac::tr("Row %1, column \"%2\""),
        dblackmac::tr("\"%1\" separates the fields of \"%2\"").arg(QStringLiteral(","), fileName)};
    showMacList(dBlackMac, dBlackMac->ui->bbblack, dBlackMac->ui->twblack, fileName, blackMacs,
                QStringLiteral("ssbmac"), refusals);
}
