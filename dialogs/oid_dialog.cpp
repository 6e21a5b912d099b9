#include "dialogs/oid_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_oid_dialog.h"

doid::doid(QWidget* parent) : QDialog(parent), ui(new Ui::doid)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

doid::~doid()
{
    delete ui;
}

void mwTrap::ssoid() {}
