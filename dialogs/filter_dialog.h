// The trap filters of "filters.txt".
#pragma once

#include <QDialog>

namespace Ui {
class dfilter;
}

class dfilter : public QDialog {
    Q_OBJECT
public:
    explicit dfilter(QWidget* parent = nullptr);
    ~dfilter() override;

    Ui::dfilter* ui;
};
