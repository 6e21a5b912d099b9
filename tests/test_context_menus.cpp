// Custom commands with their placeholders, and the tables' context menus.
#include "app/custom_command.h"
#include "app/globals.h"
#include "app/mwtrap.h"
#include "support/app_folder.h"
#include "support/config_bytes.h"
#include "support/popup_menu.h"
#include "ui_mwtrap.h"

#include <QMenu>
#include <QtTest>

using Runs = QList<QStringList>;
// Registers CommandPort as a metatype so it can be a column of runs_data.
Q_DECLARE_METATYPE(CommandPort)

class TestContextMenus : public QObject {
    Q_OBJECT

    // For each entry of the monitor menu's "Custom commands", whether it shows an icon.
    QList<bool> customIcons(QTableWidget* table)
    {
        QList<bool> icons;
        // The callback gets the menu a right click on the table shows; only entries of its "Custom
        // commands" submenu are recorded, in menu order.
        popupmenu::readOnRightClick(table, [&icons](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->menu() && action->text() == QLatin1String("Custom commands"))
                    for (QAction* entry : action->menu()->actions())
                        icons << !entry->icon().isNull();
            }
        });
        return icons;
    }

private slots:
    void runs_data()
    {
        // One line per MAC in each text; "-" marks an unknown IP or DNS, so here only the first
        // MAC has an address.
        const CommandPort twoMacs{"10.0.0.2", "Port5", "00 11 22 33 44 55 \n00 11 22 33 44 66 \n",
                                "10.0.0.7\n-\n", "-\n-\n"};
        const CommandPort noMacs{"10.0.0.2", "Port5", "", "", ""};
        QTest::addColumn<QString>("command");
        QTest::addColumn<CommandPort>("port");
        QTest::addColumn<Runs>("runs");
        // %IP% yields one run per MAC with a known address; the second MAC's "-" yields none.
        QTest::newRow("ip only where known") << "ping -n 4 %IP%" << twoMacs
                                             << Runs{{"ping", "-n", "4", "10.0.0.7"}};
        QTest::newRow("ip and dashed mac")
            << "arping %IP% %MAC-%" << CommandPort{"10.0.0.2", "Port5", "00 11 22 33 44 55 \n", "10.0.0.7\n", "-\n"}
            << Runs{{"arping", "10.0.0.7", "00-11-22-33-44-55"}};
        // %MAC:% and %MAC % give the MAC with colons or blanks and without the trailing blank, one
        // run per MAC.
        QTest::newRow("colon and blank mac") << "show %MAC:% \"%MAC %\"" << twoMacs
                                             << Runs{{"show", "00:11:22:33:44:55", "00 11 22 33 44 55"},
                                                     {"show", "00:11:22:33:44:66", "00 11 22 33 44 66"}};
        // With no placeholder the command still runs once per MAC, so no MACs means no run.
        QTest::newRow("no placeholder runs per mac") << "beep" << twoMacs << Runs{{"beep"}, {"beep"}};
        QTest::newRow("no placeholder, no mac") << "beep" << noMacs << Runs{};
        // Without MACs %UNIT% is filled, but %IP% is left as literal text.
        QTest::newRow("unit without macs") << "telnet %UNIT% %IP%" << noMacs
                                           << Runs{{"telnet", "10.0.0.2", "%IP%"}};
        // A DNS of "-" for every MAC yields no run.
        QTest::newRow("dns unknown") << "nslookup %DNS%" << twoMacs << Runs{};
        QTest::newRow("empty") << "" << twoMacs << Runs{};
        // A value never splits or joins arguments.
        QTest::newRow("value with blanks stays one argument")
            << "log \"port %PORT%\" %PORT%" << CommandPort{"10.0.0.2", "Gi 0/1 \"x\"", "", "", ""}
            << Runs{{"log", "port Gi 0/1 \"x\"", "Gi 0/1 \"x\""}};
    }

    void runs()
    {
        QFETCH(QString, command);
        QFETCH(CommandPort, port);
        QFETCH(Runs, runs);
        QCOMPARE(customCommandRuns(command, port), runs);
    }

    void monitorMenuFollowsIdleAndRow()
    {
        qputenv("SNMP_PERSISTENT_DIR", QDir::tempPath().toLocal8Bit());
        appfolder::writeSettings(11172);
        appfolder::writeFile(QStringLiteral("controlports.txt"), {QStringLiteral("127.0.0.2,5,A-1")});
        auto boxes = appfolder::closeModalBoxes();
        mwTrap window;
        QTableWidget* table = window.ui->twMon;
        // With no current cell the monitor table's menu has no entries.
        table->setCurrentCell(-1, -1);
        QCOMPARE(popupmenu::entries(table), QStringList());

        if (table->rowCount() == 0)
            table->setRowCount(1);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("127.0.0.2")));
        table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Port5")));
        table->setCurrentCell(0, 0);
        // While monIdle is false only "Show map" and "Copy" are offered; once true, port actions
        // and custom commands appear, with "Copy" still last.
        monIdle = false;
        QCOMPARE(popupmenu::entries(table), (QStringList{"Show map", "Copy"}));
        monIdle = true;
        const QStringList entries = popupmenu::entries(table);
        QVERIFY(entries.contains("Enable port"));
        QVERIFY(entries.contains("Custom commands"));
        QCOMPARE(entries.last(), QStringLiteral("Copy"));

        // The trap table's menu has five entries, and the message table's menu has no "Custom
        // commands".
        QCOMPARE(popupmenu::entries(window.ui->twTrap).size(), 5);
        QVERIFY(!popupmenu::entries(window.ui->twMes).contains("Custom commands"));

        // A command's icon is read only from a regular file: "1.png" is a FIFO here.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(QStringLiteral("2.png")));
        {
            QMutexLocker locker(&dataLock);
            // Two commands, so the submenu has two entries; their order gives the expected icon
            // list.
            customCommands << new CustomCommand{"first", "beep"} << new CustomCommand{"second", "beep"};
        }
        QList<bool> icons;
        // fifoOpenedDuring reports whether the FIFO was opened while the menu was built; it must
        // not be, and only the second entry shows an icon.
        QVERIFY(!configbytes::fifoOpenedDuring(QStringLiteral("1.png"), [&] { icons = customIcons(table); }));
        QCOMPARE(icons, (QList<bool>{false, true}));
        {
            QMutexLocker locker(&dataLock);
            // Frees the commands under the lock, as they were added.
            freeAll(customCommands);
        }
        QFile::remove(QStringLiteral("2.png"));
        // Resets monIdle and removes the written files so later tests start from the defaults.
        monIdle = false;
        appfolder::removeFiles({QStringLiteral("setting.txt"), QStringLiteral("controlports.txt")});
    }
};

QTEST_MAIN(TestContextMenus)
#include "test_context_menus.moc"
