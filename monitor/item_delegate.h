// Draws the monitor table's cells, with their decoration aligned left, so that a bar
// graph starts at the cell's left edge.
#pragma once

#include <QStyledItemDelegate>

class MyItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MyItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
