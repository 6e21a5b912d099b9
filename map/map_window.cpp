#include "map/map_window.h"

#include "map/pixmap_item.h"
#include "ui_map_window.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QPen>
#include <QPixmap>

Map::Map(QWidget* parent, const QPixmap& pixmap, int x, int y) : QDialog(parent), ui(new Ui::Map)
{
    ui->setupUi(this);
    // Queued: the resize it makes must come once the window is on screen, after the show.
    connect(this, &Map::windowShowed, this, &Map::onWindowShowed, Qt::QueuedConnection);
    scene = new QGraphicsScene(0, 0, pixmap.width(), pixmap.height());
    ui->gvMap->setScene(scene);
    ui->gvMap->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->gvMap->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picture = new QGraphicsPixmapItemMy;
    picture->setPixmap(pixmap);
    scene->addItem(picture);
    circle = new QGraphicsEllipseItem(x - 10, y - 10, 20, 20);
    QPen pen(Qt::red);
    pen.setWidth(5);
    circle->setPen(pen);
    scene->addItem(circle);
}

Map::~Map()
{
    delete circle;
    delete picture;
    delete scene;
    delete ui;
}

void Map::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    emit windowShowed();
}

void Map::onWindowShowed()
{
    resize(width() - 1, height() - 1);
}

void Map::resizeEvent(QResizeEvent*)
{
    // Width and height stretch independently, so the circle stays on its spot of the plan.
    ui->gvMap->fitInView(picture, Qt::IgnoreAspectRatio);
}
