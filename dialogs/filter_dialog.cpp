#include "dialogs/filter_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_filter_dialog.h"

dfilter::dfilter(QWidget* parent) : QDialog(parent), ui(new Ui::dfilter)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dfilter::~dfilter()
{
    delete ui;
}

void mwTrap::ssflt() {}
