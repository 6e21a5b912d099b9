// The general settings of "setting.txt".
#pragma once

#include <QDialog>

namespace Ui {
class DGeneral;
}

class DGeneral : public QDialog {
    Q_OBJECT
public:
    explicit DGeneral(QWidget* parent = nullptr);
    ~DGeneral() override;

    Ui::DGeneral* ui;
};
