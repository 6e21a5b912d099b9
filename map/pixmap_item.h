// The floor plan of the map window: a double click shows the image pixel under the mouse.
#pragma once

#include <QGraphicsPixmapItem>
#include <QPointF>
#include <QString>

class QGraphicsSceneMouseEvent;

// "x : y" for a point in image pixels, each truncated toward zero: the numbers that
// "socketmap.txt" takes.
QString pixelCoordinatesText(const QPointF& position);

class QGraphicsPixmapItemMy : public QGraphicsPixmapItem {
public:
    using QGraphicsPixmapItem::QGraphicsPixmapItem;
    ~QGraphicsPixmapItemMy() override = default;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
};
