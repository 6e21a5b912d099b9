// The operator's input queued as a window system queues it: delivered when the GUI thread next
// looks at its input, not at once as QTest's own clicks are.
#pragma once

#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

namespace queuedinput {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// A left click on `widget` at `at`.
inline void click(QWidget* widget, const QPoint& at)
{
    QWidget* top = widget->window();
    const QPointF local = widget->mapTo(top, at);
    const QPointF global = widget->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<Queued>(top->windowHandle(), local, global, Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(top->windowHandle(), local, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
}

// A key pressed and released in the window `top`.
inline void key(QWidget* top, Qt::Key key, const QString& text)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<Queued>(top->windowHandle(), type, key, Qt::NoModifier, text);
}

}  // namespace queuedinput
