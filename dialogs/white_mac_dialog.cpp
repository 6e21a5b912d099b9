#include "dialogs/white_mac_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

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

void mwTrap::sswmac() {}
