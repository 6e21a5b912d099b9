// The socket map: a floor plan stretched to the window, with a red circle on the socket.
// One is made for each showing and run modally by the slot that opens it.
#pragma once

#include <QDialog>

class QGraphicsEllipseItem;
class QGraphicsPixmapItemMy;
class QGraphicsScene;
class QPixmap;

namespace Ui {
class Map;
}

class Map : public QDialog {
    Q_OBJECT

public:
    // `pixmap` stays the caller's; the picture keeps a shared copy. x and y: the socket in
    // image pixels.
    Map(QWidget* parent, const QPixmap& pixmap, int x, int y);
    ~Map() override;

signals:
    void windowShowed();

public slots:
    void onWindowShowed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QGraphicsScene* scene;
    QGraphicsPixmapItemMy* picture;
    QGraphicsEllipseItem* circle;
    Ui::Map* ui;
};
