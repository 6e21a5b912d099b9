// The host ARP table, saved as the static entries of "arp.txt".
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

private slots:
    void on_pbadd_clicked();
    void on_pbdel_clicked();
};
