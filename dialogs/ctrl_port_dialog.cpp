#include "dialogs/ctrl_port_dialog.h"

#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_ctrl_port_dialog.h"

DCtrlPort::DCtrlPort(QWidget* parent) : QDialog(parent), ui(new Ui::DCtrlPort)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

DCtrlPort::~DCtrlPort()
{
    delete ui;
}

void mwTrap::sspor() {}
