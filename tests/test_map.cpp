// The socket map window and the slots that open it from the three tables.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "map/map_window.h"
#include "map/pixmap_item.h"
#include "support/app_folder.h"
#include "support/monitor_window.h"
#include "ui_mwtrap.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPainter>
#include <QtTest>

#include <functional>

// Registers SocketPos with the meta-type system so lists of it can be data columns in
// openingSlots_data.
Q_DECLARE_METATYPE(SocketPos)

namespace {

// A small floor plan: two rooms side by side.
QPixmap drawPlan(int width, int height)
{
    // For 400×300 the rectangles are (2, 2, 196, 296) and (200, 2, 196, 296): two rooms with a
    // 3-pixel pen.
    QPixmap plan(width, height);
    plan.fill(Qt::white);
    QPainter painter(&plan);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(2, 2, width / 2 - 4, height - 4);
    painter.drawRect(width / 2, 2, width / 2 - 4, height - 4);
    return plan;
}

QGraphicsView* viewOf(Map* map)
{
    // Looks the view up by its object name, gvMap.
    return map->findChild<QGraphicsView*>(QStringLiteral("gvMap"));
}

QGraphicsEllipseItem* circleOf(Map* map)
{
    // Returns the first ellipse in the scene, or nullptr when there is none; openedMaps uses the
    // result without a check.
    for (QGraphicsItem* item : viewOf(map)->scene()->items()) {
        if (auto* circle = qgraphicsitem_cast<QGraphicsEllipseItem*>(item))
            return circle;
    }
    return nullptr;
}

// Shows the map as the opening slot does and waits for the queued resize after the show.
void showOnScreen(Map* map)
{
    map->show();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    // QTRY_COMPARE polls, because the size is reached only after the show.
    QTRY_COMPARE(map->size(), QSize(799, 599));
}

}  // namespace

class TestMap : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;
    // A 400×300 plan shared by the tests; the expected circles are in its pixels.
    QPixmap plan = drawPlan(400, 300);

    // Texts of message boxes shown since the last openedMaps call; filled by eventFilter.
    QStringList shownBoxes;

    // Boxes are noted as they show, whichever timer closes them.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show events of message boxes are noted; returning false lets each event carry on as
        // usual.
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                shownBoxes << box->text();
        }
        return false;
    }

    // Runs the slot; returns the circle's rectangle of each map window it opened, and the
    // texts of the boxes it showed, in `boxes`.
    QList<QRectF> openedMaps(const std::function<void()>& slot, QStringList* boxes)
    {
        // The timer fires inside the nested event loop of each modal window the slot opens, so
        // every Map is caught while it is the active modal widget.
        QList<QRectF> circles;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&circles]() {
            QWidget* modal = QApplication::activeModalWidget();
            // A Map's circle is recorded before the window is closed, one entry for each map
            // opened.
            if (auto* map = qobject_cast<Map*>(modal))
                circles << circleOf(map)->rect();
            // Closing with done(0) ends the modal loop so the slot can go on to its next window or
            // return.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(0);
        });
        closer.start(20);
        // Cleared before the slot runs, so only boxes shown by this slot are reported.
        shownBoxes.clear();
        slot();
        *boxes = shownBoxes;
        return circles;
    }

    QList<QRectF> openedMaps(void (mwTrap::*slot)(), QStringList* boxes)
    {
        // Wraps a pointer to an mwTrap slot so it can be run on this test's window.
        return openedMaps([this, slot]() { (window->*slot)(); }, boxes);
    }

    void setPositions(const QList<SocketPos>& positions, const QList<QPixmap>& images)
    {
        // The globals are replaced under dataLock; a list's index is the map number a SocketPos
        // refers to.
        QMutexLocker locker(&dataLock);
        freeAll(socketPositions);
        for (const SocketPos& position : positions)
            socketPositions.append(new SocketPos(position));
        // Each entry's pixmap is deleted before freeAll disposes of the entries themselves.
        for (MapEntry* entry : mapList)
            delete entry->pixmap;
        freeAll(mapList);
        for (const QPixmap& image : images)
            mapList.append(new MapEntry{new QPixmap(image), QStringLiteral("plan.png")});
    }

    static void setCell(QTableWidget* table, int column, const QString& text)
    {
        // Adds row 0 when the table is empty, then makes the written cell current, since the
        // opening slots read the current cell.
        if (table->rowCount() == 0)
            table->setRowCount(1);
        table->setItem(0, column, new QTableWidgetItem(text));
        table->setCurrentCell(0, column);
    }

private slots:
    void initTestCase()
    {
        // Installed on the whole application so message boxes from any window are noted.
        qApp->installEventFilter(this);
        window = monwindow::open(11185);
        monwindow::addRow(window, QStringLiteral("127.0.0.2"), 5, QStringLiteral("A12"));
    }

    void cleanupTestCase()
    {
        // Empty lists free every position and map entry left by the tests.
        setPositions({}, {});
        monwindow::close(window);
    }

    void circleOnThePlan_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::newRow("inside") << QPoint(300, 200);
        // At (5, 5) the 20×20 circle spans (-5, -5) to (15, 15), past the plan's edge.
        QTest::newRow("partly outside") << QPoint(5, 5);
    }

    void circleOnThePlan()
    {
        QFETCH(QPoint, position);
        Map map(nullptr, plan, position.x(), position.y());
        QCOMPARE(map.windowTitle(), QStringLiteral("Socket location"));
        QGraphicsEllipseItem* circle = circleOf(&map);
        QVERIFY(circle);
        // The circle is 20 pixels across, centred on the position: (300, 200) gives (290, 190, 20,
        // 20).
        QCOMPARE(circle->rect(), QRectF(position.x() - 10, position.y() - 10, 20, 20));
        QCOMPARE(circle->pen().color(), QColor(Qt::red));
        QCOMPARE(circle->pen().width(), 5);
        QCOMPARE(circle->brush().style(), Qt::NoBrush);
        // The scene covers exactly the plan, 400×300.
        QCOMPARE(viewOf(&map)->sceneRect(), QRectF(0, 0, 400, 300));

        // Stretched in width and height apart: the centre stays on its image pixel.
        showOnScreen(&map);
        for (const QSize size : {QSize(799, 599), QSize(500, 700)}) {
            map.resize(size);
            const QRect viewport = viewOf(&map)->viewport()->rect();
            const QPointF centre = viewOf(&map)->mapFromScene(QPointF(position));
            // The expected view point is 2 + position × scale on each axis, where scale is the
            // viewport size less 4, divided by the plan size; a viewport 404 wide gives scale 1,
            // so x 300 is expected at 302.
            const qreal scaleX = (viewport.width() - 4) / 400.0, scaleY = (viewport.height() - 4) / 300.0;
            // Allows 1.5 pixels either way on each axis.
            QVERIFY2(qAbs(centre.x() - (2 + position.x() * scaleX)) <= 1.5, qPrintable(QString::number(centre.x())));
            QVERIFY2(qAbs(centre.y() - (2 + position.y() * scaleY)) <= 1.5, qPrintable(QString::number(centre.y())));
        }
    }

    void coordinatesText_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("text");
        QTest::newRow("fractions dropped") << QPointF(120.7, 45.2) << "120 : 45";
        // Both coordinates are cut toward zero: -0.5 gives 0, and 399.99 gives 399.
        QTest::newRow("toward zero") << QPointF(-0.5, 399.99) << "0 : 399";
    }

    void coordinatesText()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, text);
        QCOMPARE(pixelCoordinatesText(point), text);
    }

    // A real double click on the view, at two window sizes.
    void doubleClickShowsImagePixel()
    {
        // A 200×100 plan; the clicked scene point (120.7, 45.2) should read back as that image
        // pixel at both window sizes.
        Map map(nullptr, drawPlan(200, 100), 50, 50);
        showOnScreen(&map);
        for (const QSize size : {QSize(799, 599), QSize(1000, 400)}) {
            map.resize(size);
            QGraphicsView* view = viewOf(&map);
            QStringList boxes;
            // openedMaps is used here only for its timer and the box texts; the box the double
            // click shows is closed by the timer.
            openedMaps([view]() {
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(120.7, 45.2)));
            }, &boxes);
            QCOMPARE(boxes, QStringList{"120 : 45"});
        }
    }

    void openingSlots_data()
    {
        const QPixmap other = drawPlan(200, 100);
        QTest::addColumn<QString>("socket");
        QTest::addColumn<QList<SocketPos>>("positions");
        QTest::addColumn<int>("maps");
        QTest::addColumn<QList<QRectF>>("circles");
        QTest::addColumn<QStringList>("warnings");
        const QString noSocket = QStringLiteral("This socket is not detected on the map");
        const QString noMap = QStringLiteral("This map is not detected");
        // The first entry's socket differs; the match is at index 1, on map 1 of two, so the
        // circle sits at (300, 200) on that plan.
        QTest::newRow("found") << "A12" << QList<SocketPos>{{"B1", 0, 1, 1}, {"A12", 1, 300, 200}} << 2
                               << QList<QRectF>{{290, 190, 20, 20}} << QStringList();
        // Of two matches only the first is opened: (40, 50) gives (30, 40, 20, 20).
        QTest::newRow("first of two") << "A12" << QList<SocketPos>{{"A12", 0, 40, 50}, {"A12", 0, 300, 200}} << 1
                                      << QList<QRectF>{{30, 40, 20, 20}} << QStringList();
        // Socket names compare exactly: neither "a12" nor "A12 " matches "A12".
        QTest::newRow("case counts") << "A12" << QList<SocketPos>{{"a12", 0, 1, 1}, {"A12 ", 0, 1, 1}} << 1
                                     << QList<QRectF>() << QStringList{noSocket};
        QTest::newRow("empty socket") << "" << QList<SocketPos>{{"A12", 0, 1, 1}} << 1 << QList<QRectF>()
                                      << QStringList{noSocket};
        // Map 3 with three images, and map -1 below, are both out of range and get the missing-map
        // warning.
        QTest::newRow("map past the list") << "A12" << QList<SocketPos>{{"A12", 3, 1, 1}} << 3 << QList<QRectF>()
                                           << QStringList{noMap};
        QTest::newRow("negative map") << "A12" << QList<SocketPos>{{"A12", -1, 1, 1}} << 3 << QList<QRectF>()
                                      << QStringList{noMap};
        // A negative count makes one null QPixmap, which counts as a map that is not there.
        QTest::newRow("image not loaded") << "A12" << QList<SocketPos>{{"A12", 0, 1, 1}} << -1 << QList<QRectF>()
                                          << QStringList{noMap};
    }

    // The same lookup from each table's Socket column: 6 of the monitor table, 4 of the trap
    // table, 2 of the messages table.
    void openingSlots()
    {
        QFETCH(QString, socket);
        QFETCH(QList<SocketPos>, positions);
        QFETCH(int, maps);
        QFETCH(QList<QRectF>, circles);
        QFETCH(QStringList, warnings);
        QList<QPixmap> images;
        // The sign of maps picks null or real images and its size picks the count: -1 gives one
        // null image.
        for (int i = 0; i < qAbs(maps); ++i)
            images << (maps < 0 ? QPixmap() : plan);
        setPositions(positions, images);
        // The Socket column of each table and the double-click slot that reads it.
        const struct {
            QTableWidget* table;
            int column;
            void (mwTrap::*slot)();
        } tables[] = {{window->ui->twMon, 6, &mwTrap::on_twMon_doubleClicked},
                      {window->ui->twTrap, 4, &mwTrap::on_twTrap_doubleClicked},
                      {window->ui->twMes, 2, &mwTrap::on_twMes_doubleClicked}};
        // Each case runs all three slots, and each must give the same circles and warnings.
        for (const auto& entry : tables) {
            setCell(entry.table, entry.column, socket);
            QStringList shown;
            QCOMPARE(openedMaps(entry.slot, &shown), circles);
            QCOMPARE(shown, warnings);
        }
    }

    void noRowOrCell()
    {
        setPositions({{"A12", 0, 1, 1}}, {plan});
        QStringList shown;
        // With no current cell the monitor slot finds no socket and warns.
        window->ui->twMon->setCurrentCell(-1, -1);
        QCOMPARE(openedMaps(&mwTrap::on_twMon_doubleClicked, &shown), QList<QRectF>());
        QCOMPARE(shown, QStringList{"This socket is not detected on the map"});
        // The row exists but has no item in the Socket column, which also gives the socket
        // warning.
        window->ui->twMes->setRowCount(1);
        delete window->ui->twMes->takeItem(0, 2);
        window->ui->twMes->setCurrentCell(0, 0);
        QCOMPARE(openedMaps(&mwTrap::on_twMes_doubleClicked, &shown), QList<QRectF>());
        QCOMPARE(shown, QStringList{"This socket is not detected on the map"});
    }

    // A double click on a row and "Show map" reach the slot.
    void doubleClickAndShowMapOpen()
    {
        setPositions({{"A12", 0, 300, 200}}, {plan});
        setCell(window->ui->twTrap, 4, QStringLiteral("A12"));
        QTableWidget* traps = window->ui->twTrap;
        QStringList boxes;
        const QList<QRectF> circles = openedMaps([this, traps]() {
            // The signal reaches the double-click slot and the action opens the map again, so two
            // identical circles are expected.
            emit traps->doubleClicked(traps->model()->index(0, 4));
            window->showMapTrapAct->trigger();
        }, &boxes);
        QCOMPARE(circles, (QList<QRectF>{{290, 190, 20, 20}, {290, 190, 20, 20}}));
        QCOMPARE(boxes, QStringList());
    }
};

QTEST_MAIN(TestMap)
#include "test_map.moc"
