// The MAC black list, "macblacklist.txt".
#pragma once

#include <QDialog>

namespace Ui {
class dblackmac;
}

class dblackmac : public QDialog {
    Q_OBJECT
public:
    explicit dblackmac(QWidget* parent = nullptr);
    ~dblackmac() override;

    // Public so mwTrap::ssbmac can reach bbblack and twblack; the destructor deletes it.
    Ui::dblackmac* ui;

private slots:
    void on_pbadd_clicked();
    void on_pbdel_clicked();
};
