// The custom commands of "custom.txt".
#pragma once

#include <QDialog>

namespace Ui {
class dcustom;
}

class dcustom : public QDialog {
    Q_OBJECT
public:
    explicit dcustom(QWidget* parent = nullptr);
    ~dcustom() override;

    // Public so mwTrap::sscmd can reach bbcmd and twcmd; the destructor deletes it.
    Ui::dcustom* ui;

private slots:
    void on_pbadd_clicked();
    void on_pbdel_clicked();
};
