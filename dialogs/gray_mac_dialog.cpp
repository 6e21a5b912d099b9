/*
 * Grey MAC list dialog. The add and delete buttons edit the table. ssgmac hands the dialog, its
 * button box, its table and grayMacs to showMacList together with the file name and the two
 * refusal texts.
 */
#include "dialogs/gray_mac_dialog.h"

#include "app/globals.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/table_dialog_rows.h"

#include "ui_gray_mac_dialog.h"

dnshowmac::dnshowmac(QWidget* parent) : QDialog(parent), ui(new Ui::dnshowmac)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dnshowmac::~dnshowmac()
{
    delete ui;
}

void dnshowmac::on_pbadd_clicked()
{
    appendEmptyRow(ui->twnshow);
}

void dnshowmac::on_pbdel_clicked()
{
    deleteCurrentRow(ui->twnshow);
}

void mwTrap::ssgmac()
{
    const QString fileName = QStringLiteral("macgraylist.txt");
    // The place text takes the row number and the column header. The separator text names the
    // comma and the file.
    const CellRefusals refusals{
        dnshowmac::tr("Row %1, column \"%2\""),
        dnshowmac::tr("\"%1\" separates the fields of \"%2\"").arg(QStringLiteral(","), fileName)};
    showMacList(dGrayMac, dGrayMac->ui->bbnshow, dGrayMac->ui->twnshow, fileName, grayMacs,
                QStringLiteral("ssgmac"), refusals);
}
