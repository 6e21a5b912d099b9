// The input hold on its own, away from the network: the busy cursor it shows, and the
// window's close that a wait left in the window system's queue, delivered as soon as the hold
// ends, not when some later event happens to wake the event loop.
#include "app/input_hold.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

// Counts the closes of its window and refuses them, so that the window stays for the next case.
class CloseWatch : public QWidget {
public:
    int closes = 0;
    std::function<void()> closed;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        event->ignore();
        if (closed)
            closed();
    }
};

int cursorShape()
{
    return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : -1;
}

}  // namespace

class TestInputHold : public QObject {
    Q_OBJECT

private slots:
    // Nested holds show one busy cursor, gone with the outer one.
    void busyCursorWhileHeld()
    {
        QCOMPARE(cursorShape(), -1);
        {
            const InputHold outer;
            QCOMPARE(cursorShape(), int(Qt::WaitCursor));
            {
                const InputHold inner;
                QCOMPARE(cursorShape(), int(Qt::WaitCursor));
            }
            QCOMPARE(cursorShape(), int(Qt::WaitCursor));
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void closeAfterTheHold_data()
    {
        QTest::addColumn<bool>("kept");
        // The waits process events without the user's input: the close stays in the window
        // system's queue, and the hold never sees it.
        QTest::newRow("left queued by the wait") << false;
        // A slot that processes every event meanwhile hands it to the hold, which keeps it.
        QTest::newRow("kept by the hold") << true;
    }

    // A close of the window queued during a hold is delivered once the hold ends, at once,
    // while the loop's only other event is a timer 3 s later; the busy cursor is gone by then.
    void closeAfterTheHold()
    {
        QFETCH(bool, kept);
        CloseWatch window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        {
            const InputHold held;
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window.windowHandle());
            QCoreApplication::processEvents(kept ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            QCOMPARE(window.closes, 0);
        }
        QEventLoop loop;
        QElapsedTimer since;
        since.start();
        qint64 closedMs = -1;
        int cursorAtClose = 0;
        window.closed = [&] {
            closedMs = since.elapsed();
            cursorAtClose = cursorShape();
            loop.quit();
        };
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(window.closes, 1);
        QVERIFY2(closedMs >= 0 && closedMs < 1000, qPrintable(QString::number(closedMs)));
        QCOMPARE(cursorAtClose, -1);
    }
};

QTEST_MAIN(TestInputHold)
#include "test_input_hold.moc"
