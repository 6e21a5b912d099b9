// The OID settings of "oid.txt".
#pragma once

#include <QDialog>

namespace Ui {
class doid;
}

class doid : public QDialog {
    Q_OBJECT
public:
    explicit doid(QWidget* parent = nullptr);
    ~doid() override;

    Ui::doid* ui;

private slots:
    // Puts the 28 built-in values into the fields; memory and file change only on "Save".
    void on_pbDefault_clicked();
};
