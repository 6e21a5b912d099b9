// The trap filters of "filters.txt".
#pragma once

#include <QDialog>

class QModelIndex;

namespace Ui {
class dfilter;
}

class dfilter : public QDialog {
    Q_OBJECT
public:
    explicit dfilter(QWidget* parent = nullptr);
    ~dfilter() override;

    // Public so mwTrap::ssflt can fill the form and read it back; the destructor deletes it.
    Ui::dfilter* ui;

private slots:
    void on_pbAdd_clicked();
    void on_pbDel_clicked();
    // The index is ignored; the slot copies the current row's four cells into the editor fields.
    void on_twFilter_doubleClicked(const QModelIndex& index);
};
