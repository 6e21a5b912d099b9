// The context menus of the three tables and the custom commands of the monitor table.
#include "app/custom_command.h"
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>

namespace {

// True only when the cell has an item with non-empty text; a cell that was never set has no item
// and counts as empty.
bool cellFilled(QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item && !item->text().isEmpty();
}

}  // namespace

// Handles only context-menu events of the three tables; any other event or object returns false
// and goes on to normal handling. Returning true consumes the event, so the table's own context
// menu never shows.
bool mwTrap::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu
        || (watched != ui->twTrap && watched != ui->twMon && watched != ui->twMes))
        return false;

    QMenu menu;
    if (watched == ui->twTrap) {
        // Entries that act on a row appear only when a row is current.
        const bool current = ui->twTrap->currentRow() >= 0;
        if (current)
            menu.addAction(showMapTrapAct);
        menu.addActions({suffixAct, moduleAct, fullAct, numericalAct, cleanTrapAct});
        if (current)
            menu.addAction(copyTrapAct);
    } else if (watched == ui->twMon) {
        const int row = ui->twMon->currentRow();
        if (row >= 0) {
            menu.addAction(showMapMonAct);
            // Port commands appear only when the device and port cells are filled and the monitor
            // thread is idle.
            if (cellFilled(ui->twMon, row, 0) && cellFilled(ui->twMon, row, 1) && monIdle) {
                menu.addActions({portOnAct, portOffAct, updateAct, checkIpAct, cleanMacAct,
                                 clearFdb1Act, clearFdb2Act, restartAct});
                QMenu* custom = menu.addMenu(QIcon(QStringLiteral(":image/custom.png")),
                                             tr("Custom commands"));
                // The group is a child of the submenu, which the stack-held menu owns, so both are
                // freed when the menu is destroyed. Each action's data is its index in
                // customCommands: the third command holds 2 and looks for the icon "3.png".
                auto* group = new QActionGroup(custom);
                for (int i = 0; i < customCommands.size(); ++i) {
                    const QString iconFile = QString::number(i + 1) + QStringLiteral(".png");
                    // Only a regular file: the icon's reading would block on a FIFO.
                    QAction* action = custom->addAction(
                        QFileInfo(iconFile).isFile() ? QIcon(iconFile) : QIcon(), customCommands[i]->name);
                    action->setData(i);
                    group->addAction(action);
                }
                connect(group, SIGNAL(triggered(QAction*)), this, SLOT(on_custom(QAction*)));
            }
            menu.addAction(copyMonAct);
        }
    } else {
        menu.addActions({allMsgAct, newMsgAct, uniMsgAct, redMsgAct, bluMsgAct, yelMsgAct, cleanMsgAct});
        if (ui->twMes->currentRow() >= 0)
            menu.addActions({showMapMesAct, copyMesAct});
    }
    // exec blocks until the menu closes; a chosen action's slot runs through its signal meanwhile.
    menu.exec(QCursor::pos());
    return true;
}

void mwTrap::on_custom(QAction* action)
{
    debugLog(QStringLiteral("begin on_custom"));
    const int row = ui->twMon->currentRow();
    const int index = action->data().toInt();
    QString command;
    CommandPort port;
    {
        QMutexLocker locker(&dataLock);
        if (index >= 0 && index < customCommands.size())
            command = customCommands[index]->command;
        if (row >= 0 && row < monRows.size()) {
            const MonRow* monRow = monRows[row];
            port = {monRow->device, monRow->ifName, monRow->macText, monRow->ipText, monRow->dnsText};
        } else {
            command.clear();
        }
    }
    for (const QStringList& run : customCommandRuns(command, port))
        runArguments(run);
    debugLog(QStringLiteral("end on_custom"));
}
