#include "dialogs/arp_table_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_arp_table_dialog.h"

DArpTable::DArpTable(QWidget* parent) : QDialog(parent), ui(new Ui::DArpTable)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

DArpTable::~DArpTable()
{
    delete ui;
}

void mwTrap::ssarp() {}
