/*
 * The MAC white list dialog: its Add and Delete buttons edit the table twwhite in place, and
 * mwTrap::sswmac shows it with the whiteMacs rows and saves it to "macwhitelist.txt".
 */
#include "dialogs/white_mac_dialog.h"

#include "app/globals.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/table_dialog_rows.h"

#include "ui_white_mac_dialog.h"

dwhitemac::dwhitemac(QWidget* parent) : QDialog(parent), ui(new Ui::dwhitemac)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dwhitemac::~dwhitemac()
{
    delete ui;
}

void dwhitemac::on_pbadd_clicked()
{
    appendEmptyRow(ui->twwhite);
}

void dwhitemac::on_pbdel_clicked()
{
    deleteCurrentRow(ui->twwhite);
}

void mwTrap::sswmac()
{
    const QString fileName = QStringLiteral("macwhitelist.txt");
    // Both texts are translated in this dialog's context; the place keeps its %1 and %2 for the
    // refused cell, while the separator text is completed here.
    const CellRefusals refusals{
        dwhitemac::tr("Row %1, column \"%2\""),
        dwhitemac::tr("\"%1\" separates the fields of \"%2\"").arg(QStringLiteral(","), fileName)};
    showMacList(dWhiteMac, dWhiteMac->ui->bbwhite, dWhiteMac->ui->twwhite, fileName, whiteMacs,
                QStringLiteral("sswmac"), refusals);
}
