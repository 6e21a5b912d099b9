// The thirteen settings dialogs, each with its generated form.
#pragma once

#include <QDialog>

#include "ui_general_dialog.h"
#include "ui_alerts_dialog.h"
#include "ui_arp_table_dialog.h"
#include "ui_ctrl_port_dialog.h"
#include "ui_coord_dialog.h"
#include "ui_custom_dialog.h"
#include "ui_mib_dialog.h"
#include "ui_load_map_dialog.h"
#include "ui_filter_dialog.h"
#include "ui_white_mac_dialog.h"
#include "ui_black_mac_dialog.h"
#include "ui_gray_mac_dialog.h"
#include "ui_oid_dialog.h"

// Each class here holds its generated form by value. The form is built and freed together with the
// dialog, and no destructor is declared.
class DGeneral : public QDialog {
    Q_OBJECT
public:
    // The constructor only runs setupUi on the form.
    explicit DGeneral(QWidget* parent = nullptr);

private:
    // Private, so the widgets are reachable only from the class's own members.
    Ui::DGeneral ui;
};

// Same pattern: a form held by value and a constructor that only sets it up.
class dalerts : public QDialog {
    Q_OBJECT
public:
    explicit dalerts(QWidget* parent = nullptr);

private:
    Ui::dalerts ui;
};

class DArpTable : public QDialog {
    Q_OBJECT
public:
    explicit DArpTable(QWidget* parent = nullptr);

private:
    Ui::DArpTable ui;
};

class DCtrlPort : public QDialog {
    Q_OBJECT
public:
    explicit DCtrlPort(QWidget* parent = nullptr);

private:
    Ui::DCtrlPort ui;
};

class DCoord : public QDialog {
    Q_OBJECT
public:
    explicit DCoord(QWidget* parent = nullptr);

private:
    Ui::DCoord ui;
};

class dcustom : public QDialog {
    Q_OBJECT
public:
    explicit dcustom(QWidget* parent = nullptr);

private:
    Ui::dcustom ui;
};

// Same pattern; this class declares no add or remove slots.
class DMib : public QDialog {
    Q_OBJECT
public:
    explicit DMib(QWidget* parent = nullptr);

private:
    Ui::DMib ui;
};

class DLoadMap : public QDialog {
    Q_OBJECT
public:
    explicit DLoadMap(QWidget* parent = nullptr);

private:
    Ui::DLoadMap ui;
};

// Same pattern; this class declares no slots for its table.
class dfilter : public QDialog {
    Q_OBJECT
public:
    explicit dfilter(QWidget* parent = nullptr);

private:
    Ui::dfilter ui;
};

class dwhitemac : public QDialog {
    Q_OBJECT
public:
    explicit dwhitemac(QWidget* parent = nullptr);

private:
    Ui::dwhitemac ui;
};

class dblackmac : public QDialog {
    Q_OBJECT
public:
    explicit dblackmac(QWidget* parent = nullptr);

private:
    Ui::dblackmac ui;
};

// Same pattern as the other classes, with the form held privately by value.
class dnshowmac : public QDialog {
    Q_OBJECT
public:
    explicit dnshowmac(QWidget* parent = nullptr);

private:
    Ui::dnshowmac ui;
};

// Same pattern; this class declares no slot for restoring default values.
class doid : public QDialog {
    Q_OBJECT
public:
    explicit doid(QWidget* parent = nullptr);

private:
    Ui::doid ui;
};
