// The input hold on its own, away from the network: the busy cursor it shows.
#include "app/input_hold.h"

#include <QGuiApplication>
#include <QtTest>

namespace {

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
};

QTEST_MAIN(TestInputHold)
#include "test_input_hold.moc"
