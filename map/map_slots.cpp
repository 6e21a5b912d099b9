// The slots that open the socket map from the three tables. Each reads the Socket column
// at its fixed position in the form, whatever the header says or where it was dragged.
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "map/map_window.h"
#include "ui_mwtrap.h"

#include <QMessageBox>
#include <QMutexLocker>
#include <QPixmap>

namespace {

enum class MapLookup { Found, NoSocket, NoMap };

// The first position of `socket` and the image of its map, read under the data lock.
MapLookup findSocketMap(const QString& socket, QPixmap* image, int* x, int* y)
{
    QMutexLocker locker(&dataLock);
    for (const SocketPos* position : socketPositions) {
        if (position->socket != socket)
            continue;
        const MapEntry* map = mapList.value(position->map);
        if (!map || !map->pixmap || map->pixmap->isNull())
            return MapLookup::NoMap;
        *image = *map->pixmap;
        *x = position->x;
        *y = position->y;
        return MapLookup::Found;
    }
    return MapLookup::NoSocket;
}

// Shared by the three slots; `slot` names the debug lines.
void showSocketMap(mwTrap* window, QTableWidget* table, int column, const QString& slot)
{
    debugLog(QStringLiteral("begin ") + slot);
    const QTableWidgetItem* cell = table->item(table->currentRow(), column);
    const QString socket = cell ? cell->text() : QString();
    QPixmap image;
    int x = 0;
    int y = 0;
    switch (findSocketMap(socket, &image, &x, &y)) {
    case MapLookup::Found: {
        Map map(nullptr, image, x, y);
        map.exec();
        break;
    }
    case MapLookup::NoSocket:
        QMessageBox::warning(window, mwTrap::tr("Warning"), mwTrap::tr("This socket is not detected on the map"));
        break;
    case MapLookup::NoMap:
        QMessageBox::warning(window, mwTrap::tr("Warning"), mwTrap::tr("This map is not detected"));
        break;
    }
    debugLog(QStringLiteral("end ") + slot);
}

}  // namespace

void mwTrap::on_twMon_doubleClicked()
{
    showSocketMap(this, ui->twMon, 6, QStringLiteral("on_twMon_doubleClicked"));
}

void mwTrap::on_twTrap_doubleClicked()
{
    showSocketMap(this, ui->twTrap, 4, QStringLiteral("on_twTrap_doubleClicked"));
}

void mwTrap::on_twMes_doubleClicked()
{
    showSocketMap(this, ui->twMes, 2, QStringLiteral("on_twMes_doubleClicked"));
}
