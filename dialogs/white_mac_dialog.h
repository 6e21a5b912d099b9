// The MAC white list, "macwhitelist.txt".
#pragma once

#include <QDialog>

namespace Ui {
class dwhitemac;
}

class dwhitemac : public QDialog {
    Q_OBJECT
public:
    explicit dwhitemac(QWidget* parent = nullptr);
    ~dwhitemac() override;

    // Public so that mwTrap::sswmac can hand the button box and the table to showMacList.
    Ui::dwhitemac* ui;

private slots:
    void on_pbadd_clicked();
    void on_pbdel_clicked();
};
