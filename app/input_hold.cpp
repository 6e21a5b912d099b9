#include "app/input_hold.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QVector>
#include <qpa/qwindowsysteminterface_p.h>

namespace {

using SystemEvents = QWindowSystemInterfacePrivate;
using SystemEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;

template <typename Kind>
SystemEvent* copied(const SystemEvent* event)
{
    return new Kind(*static_cast<const Kind*>(event));
}

// A copy of one of the window system's user-input events, of its own class.
SystemEvent* copyOf(const SystemEvent* event)
{
    switch (event->type) {
    case SystemEvents::Close:
        return copied<SystemEvents::CloseEvent>(event);
    case SystemEvents::Enter:
        return copied<SystemEvents::EnterEvent>(event);
    case SystemEvents::Leave:
        return copied<SystemEvents::LeaveEvent>(event);
    case SystemEvents::Mouse:
    case SystemEvents::FrameStrutMouse:
        return copied<SystemEvents::MouseEvent>(event);
    case SystemEvents::Wheel:
        return copied<SystemEvents::WheelEvent>(event);
    case SystemEvents::Key:
        return copied<SystemEvents::KeyEvent>(event);
    case SystemEvents::Touch:
        return copied<SystemEvents::TouchEvent>(event);
    case SystemEvents::FileOpen:
        return copied<SystemEvents::FileOpenEvent>(event);
    case SystemEvents::Tablet:
        return copied<SystemEvents::TabletEvent>(event);
    case SystemEvents::TabletEnterProximity:
        return copied<SystemEvents::TabletEnterProximityEvent>(event);
    case SystemEvents::TabletLeaveProximity:
        return copied<SystemEvents::TabletLeaveProximityEvent>(event);
    case SystemEvents::PlatformPanel:
        return copied<SystemEvents::PlatformPanelEvent>(event);
    case SystemEvents::ContextMenu:
        return copied<SystemEvents::ContextMenuEvent>(event);
    case SystemEvents::Gesture:
        return copied<SystemEvents::GestureEvent>(event);
    default:
        return copied<SystemEvent>(event);  // EnterWhatsThisMode carries nothing more
    }
}

// Between the window system's queue and the application while a hold lasts: the user's input
// is kept (the queue deletes what it hands over, so a copy), everything else goes on.
class Keeper : public QWindowSystemEventHandler {
public:
    int holds = 0;
    QVector<SystemEvent*> kept;

    bool sendEvent(SystemEvent* event) override
    {
        if (!(event->type & SystemEvents::UserInputEvent))
            return QWindowSystemEventHandler::sendEvent(event);
        kept.append(copyOf(event));
        return true;
    }
};

Keeper& keeper()
{
    static Keeper instance;
    return instance;
}

// The window's cursor belongs to a QGuiApplication; a console application has none to set.
bool hasCursor()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

InputHold::InputHold()
{
    if (keeper().holds++ > 0)
        return;
    SystemEvents::installWindowSystemEventHandler(&keeper());
    if (hasCursor())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

InputHold::~InputHold()
{
    if (--keeper().holds > 0)
        return;
    SystemEvents::removeWindowSystemEventhandler(&keeper());
    if (hasCursor())
        QGuiApplication::restoreOverrideCursor();
    QVector<SystemEvent*>& kept = keeper().kept;
    for (auto event = kept.crbegin(); event != kept.crend(); ++event)
        SystemEvents::windowSystemEventQueue.prepend(*event);
    kept.clear();
    // Woken even when nothing was kept: the waits took the wake-up of the input they left in the
    // window system's queue, which would otherwise wait for the next event of any other kind.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}
