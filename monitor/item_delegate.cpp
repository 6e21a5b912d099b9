/*
 * Paints each valid index with the default styled painting, only with its decoration aligned left;
 * an invalid index is not painted at all.
 */
#include "monitor/item_delegate.h"

MyItemDelegate::MyItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void MyItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem leftAligned(option);
    leftAligned.decorationAlignment = Qt::AlignLeft;
    QStyledItemDelegate::paint(painter, leftAligned, index);
}
