// The alert limits of "alerts.txt".
#pragma once

#include <QDialog>

namespace Ui {
class dalerts;
}

class dalerts : public QDialog {
    Q_OBJECT
public:
    explicit dalerts(QWidget* parent = nullptr);
    ~dalerts() override;

    Ui::dalerts* ui;
};
