// The MIB files of "loadmib.txt".
#pragma once

#include <QDialog>

namespace Ui {
class DMib;
}

class DMib : public QDialog {
    Q_OBJECT
public:
    explicit DMib(QWidget* parent = nullptr);
    ~DMib() override;

    Ui::DMib* ui;

private slots:
    void on_pbadd_clicked();
    // Removes the current entry from the loaded-MIB list; the name is used as it stands.
    void on_ppdel_clicked();
};
