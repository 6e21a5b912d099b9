// Draws the monitor table's cells, with their decoration aligned left.
#pragma once

#include <QStyledItemDelegate>

class MyItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
};
