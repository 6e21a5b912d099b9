#include "dialogs/coord_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_coord_dialog.h"

DCoord::DCoord(QWidget* parent) : QDialog(parent), ui(new Ui::DCoord)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

DCoord::~DCoord()
{
    delete ui;
}

void mwTrap::sssoc() {}
