#include "dialogs/gray_mac_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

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

void mwTrap::ssgmac() {}
