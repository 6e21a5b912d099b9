#include "dialogs/black_mac_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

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

void mwTrap::ssbmac() {}
