/*
 * Defines the constructors of the thirteen dialogs declared alongside. Each one only builds its
 * generated form into itself. No dialog flags are set and no accept check is installed.
 */
#include "dialogs/settings_dialogs.h"

DGeneral::DGeneral(QWidget* parent) : QDialog(parent)
{
    // The form is a member object. setupUi parents its widgets to the dialog, so they are freed
    // with it and no delete is needed.
    ui.setupUi(this);
}

dalerts::dalerts(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

DArpTable::DArpTable(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

DCtrlPort::DCtrlPort(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

DCoord::DCoord(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

dcustom::dcustom(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

DMib::DMib(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

DLoadMap::DLoadMap(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

dfilter::dfilter(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

dwhitemac::dwhitemac(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

dblackmac::dblackmac(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

dnshowmac::dnshowmac(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}

doid::doid(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
}
