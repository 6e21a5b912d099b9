// The MAC grey list, "macgraylist.txt".
#pragma once

#include <QDialog>

namespace Ui {
class dnshowmac;
}

class dnshowmac : public QDialog {
    Q_OBJECT
public:
    explicit dnshowmac(QWidget* parent = nullptr);
    ~dnshowmac() override;

    // The generated form, public so mwTrap::ssgmac can reach its table and buttons; the destructor
    // deletes it.
    Ui::dnshowmac* ui;

private slots:
    void on_pbadd_clicked();
    void on_pbdel_clicked();
};
