#include "dialogs/custom_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_custom_dialog.h"

dcustom::dcustom(QWidget* parent) : QDialog(parent), ui(new Ui::dcustom)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dcustom::~dcustom()
{
    delete ui;
}

void mwTrap::sscmd() {}
