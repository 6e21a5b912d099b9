// The monitored ports of "controlports.txt".
#pragma once

#include <QDialog>

namespace Ui {
class DCtrlPort;
}

class DCtrlPort : public QDialog {
    Q_OBJECT
public:
    explicit DCtrlPort(QWidget* parent = nullptr);
    ~DCtrlPort() override;

    Ui::DCtrlPort* ui;
    // A Save of this run: the file holds the list from then on, while the monitor polls the
    // ports it started with.
    bool saved = false;

private slots:
    void on_pbadd_clicked();
    void on_pbdel_clicked();
};
