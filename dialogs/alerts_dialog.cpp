#include "dialogs/alerts_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_alerts_dialog.h"

dalerts::dalerts(QWidget* parent) : QDialog(parent), ui(new Ui::dalerts)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dalerts::~dalerts()
{
    delete ui;
}

void mwTrap::ssale() {}
