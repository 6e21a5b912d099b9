// Reading the menu a right click opens: the event filter shows it with QMenu::exec, which
// blocks, so the menu is read and closed from a timer while it shows.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace popupmenu {

// Right-clicks `widget` and hands the menu that shows to `read` before closing it; `read`
// is not called when no menu shows.
inline void readOnRightClick(QWidget* widget, const std::function<void(QMenu*)>& read)
{
    QTimer::singleShot(100, [read]() {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        read(menu);
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(widget, &event);
}

// The texts of the entries of the menu a right click on `widget` opens.
inline QStringList entries(QWidget* widget)
{
    QStringList texts;
    readOnRightClick(widget, [&texts](QMenu* menu) {
        for (const QAction* action : menu->actions())
            texts << action->text();
    });
    return texts;
}

}  // namespace popupmenu
