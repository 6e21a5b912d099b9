// The trap listener's port taken by another receiver: a warning, and the window opens.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "support/app_folder.h"
#include "ui_mwtrap.h"

#include <QUdpSocket>
#include <QtTest>

class TestTrapListener : public QObject {
    Q_OBJECT

private slots:
    void busyPortWarnsAndGoesOn()
    {
        // Keeps the SNMP library's persistent files in the temporary directory.
        qputenv("SNMP_PERSISTENT_DIR", QDir::tempPath().toLocal8Bit());
        QUdpSocket other;
        // Holding the port here is what makes the window's listener find it busy.
        QVERIFY(other.bind(QHostAddress::AnyIPv4, 11173));
        // The settings name the same port the socket above holds.
        appfolder::writeSettings(11173);
        appfolder::writeFile(QStringLiteral("controlports.txt"), {});
        auto boxes = appfolder::closeModalBoxes();
        {
            // Scoped, so the window is destroyed before its files are removed below.
            mwTrap window;
            window.show();
            // Exactly one box, with this text, is expected.
            QCOMPARE(*boxes, QStringList{QStringLiteral("SNMP port id busy\nTrap will not work")});
            QVERIFY(window.isVisible());
            // After the warning the trap tab is still expected to show index 1.
            QCOMPARE(window.ui->tabTrap->currentIndex(), 1);
        }
        appfolder::removeFiles({QStringLiteral("setting.txt"), QStringLiteral("controlports.txt")});
    }
};

QTEST_MAIN(TestTrapListener)
#include "test_trap_listener.moc"
