// The map images of "maplist.txt".
#pragma once

#include <QDialog>

namespace Ui {
class DLoadMap;
}

class DLoadMap : public QDialog {
    Q_OBJECT
public:
    explicit DLoadMap(QWidget* parent = nullptr);
    ~DLoadMap() override;

    // Public so mwTrap::ssmap can fill both lists; owned and deleted by the dialog.
    Ui::DLoadMap* ui;

private slots:
    void on_pbadd_clicked();
    void on_pbdel_clicked();
};
