// The socket positions of "socketmap.txt".
#pragma once

#include <QDialog>

namespace Ui {
class DCoord;
}

class DCoord : public QDialog {
    Q_OBJECT
public:
    explicit DCoord(QWidget* parent = nullptr);
    ~DCoord() override;

    // Public so mwTrap::sssoc can reach bbsock and twsock; the destructor deletes it.
    Ui::DCoord* ui;

private slots:
    void on_pbadd_clicked();
    void on_pbdel_clicked();
};
