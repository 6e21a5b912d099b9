#include "dialogs/general_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_general_dialog.h"

DGeneral::DGeneral(QWidget* parent) : QDialog(parent), ui(new Ui::DGeneral)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

DGeneral::~DGeneral()
{
    delete ui;
}

void mwTrap::ssgen() {}
