// The static ARP entries of "arp.txt".
#pragma once

#include <QDialog>

namespace Ui {
class DArpTable;
}

class DArpTable : public QDialog {
    Q_OBJECT
public:
    explicit DArpTable(QWidget* parent = nullptr);
    ~DArpTable() override;

    Ui::DArpTable* ui;
};
