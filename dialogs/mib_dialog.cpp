#include "dialogs/mib_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_mib_dialog.h"

DMib::DMib(QWidget* parent) : QDialog(parent), ui(new Ui::DMib)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

DMib::~DMib()
{
    delete ui;
}

void mwTrap::ssmib() {}
