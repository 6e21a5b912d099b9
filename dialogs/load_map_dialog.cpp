#include "dialogs/load_map_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_load_map_dialog.h"

DLoadMap::DLoadMap(QWidget* parent) : QDialog(parent), ui(new Ui::DLoadMap)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

DLoadMap::~DLoadMap()
{
    delete ui;
}

void mwTrap::ssmap() {}
