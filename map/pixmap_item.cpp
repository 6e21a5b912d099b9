#include "map/pixmap_item.h"

#include <QGraphicsSceneMouseEvent>
#include <QMessageBox>
#include <QObject>

QString pixelCoordinatesText(const QPointF& position)
{
    return QString::number(int(position.x())) + QStringLiteral(" : ") + QString::number(int(position.y()));
}

void QGraphicsPixmapItemMy::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // The item's own coordinates are the image's pixels, whatever the view's stretch.
    QMessageBox::information(nullptr, QObject::tr("Coordinates"), pixelCoordinatesText(event->pos()));
}
