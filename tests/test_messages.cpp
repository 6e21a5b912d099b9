// The messages tab: stored alerts with their levels and the tab icon, the filters,
// "Clean", a message's port across re-sorts, and the three copy actions.
#include "app/communic.h"
#include "support/monitor_window.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

class TestMessages : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;
    // The messages table, twMes.
    QTableWidget* table = nullptr;

    QString cell(int row, int column)
    {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    QStringList messages()
    {
        QStringList texts;
        // Column 1 holds the message text.
        for (int r = 0; r < table->rowCount(); ++r)
            texts << cell(r, 1);
        return texts;
    }
    void send(const QString& msg, int level = 1, int row = 0, const QString& detail = QString())
    {
        // row is the monitor row whose socket, MAC, IP and DNS the message shows.
        emit communic->sendImpot(msg, detail, level, row);
    }
    // The Messages tab is index 2; an icon on it means there are messages not yet seen.
    bool tabMarked() { return !window->ui->tabTrap->tabIcon(2).isNull(); }

private slots:
    void initTestCase()
    {
        window = monwindow::open(11182);
        table = window->ui->twMes;
    }

    void init()
    {
        // Every test starts with two monitor rows, the "All" filter and an empty message list.
        monwindow::clearRows(window);
        MonRow* port = monwindow::addRow(window, "10.0.0.2", 5, "A-12");
        // Three line feeds in the MAC text, so a message for this row is four lines high.
        port->macText = "00 11 22 33 44 55 \n00 11 22 33 44 66 \n00 11 22 33 44 77 \n";
        port->ipText = "10.0.0.7\n-\n-\n";
        port->dnsText = "pc7\n-\n-\n";
        monwindow::addRow(window, "10.0.0.3", 9, "B-01");
        window->allMsgAct->trigger();
        window->on_action_cleanmsg_triggered();
        monIdle = true;
    }

    void cleanupTestCase() { monwindow::close(window); }

    void rowsShowThePortAndTheLevel()
    {
        send("yellow", 1);
        send("red", 2, 1);
        send("blue", 3);
        // Level 7 has no colour of its own; only levels 1 to 3 are coloured.
        send("odd", 7);
        QCOMPARE(messages(), (QStringList{"yellow", "red", "blue", "odd"}));
        QCOMPARE(cell(0, 2), QStringLiteral("A-12"));
        // The trailing line feed of each of the row's texts is dropped in the cell.
        QCOMPARE(cell(0, 3), QStringLiteral("00 11 22 33 44 55 \n00 11 22 33 44 66 \n00 11 22 33 44 77"));
        QCOMPARE(cell(0, 4), QStringLiteral("10.0.0.7\n-\n-"));
        QCOMPARE(cell(0, 5), QStringLiteral("pc7\n-\n-"));
        QCOMPARE(cell(1, 2), QStringLiteral("B-01"));
        QVERIFY(QDateTime::fromString(cell(0, 0), "dd.MM.yyyy - hh:mm:ss:zzz").isValid());
        // Levels 1, 2 and 3 give yellow, red and cyan on all six cells of a row.
        const QColor colours[] = {Qt::yellow, Qt::red, Qt::cyan};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c)
                QCOMPARE(table->item(r, c)->background().color(), colours[r]);
        QCOMPARE(table->item(3, 0)->background().style(), Qt::NoBrush);
        // One line more than the line feeds of the MAC text; none still gives two.
        QCOMPARE(table->rowHeight(0), 4 * window->lineHeight);
        QCOMPARE(table->rowHeight(1), 2 * window->lineHeight);

        QVERIFY(tabMarked());
        // Clicking another tab leaves the icon; only clicking the Messages tab clears it.
        window->on_tabTrap_tabBarClicked(1);
        QVERIFY(tabMarked());
        window->on_tabTrap_tabBarClicked(2);
        QVERIFY(!tabMarked());
    }

    void levelFilters()
    {
        // Each filter rebuilds the table from the stored messages, so a later "All" brings back
        // every one in arrival order.
        window->yelMsgAct->trigger();
        send("first", 1);
        send("storm", 2);
        send("second", 1);
        QCOMPARE(messages(), (QStringList{"first", "second"}));
        window->redMsgAct->trigger();
        QCOMPARE(messages(), (QStringList{"storm"}));
        // Choosing a filter unchecks the others.
        QVERIFY(!window->allMsgAct->isChecked());
        window->allMsgAct->trigger();
        QCOMPARE(messages(), (QStringList{"first", "storm", "second"}));
    }

    void newMessages_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("since the last repetition") << QStringList{"A", "B", "C", "A", "B", "C", "A", "D"}
                                                   << QStringList{"B", "C", "A", "D"};
        QTest::newRow("nothing repeats") << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C"};
    }

    void newMessages()
    {
        QFETCH(QStringList, texts);
        window->newMsgAct->trigger();
        for (const QString& text : texts)
            send(text);
        // The same rows after switching away and back show the filter is rebuilt from the stored
        // list, not only applied as messages arrive.
        QTEST(messages(), "shown");
        window->allMsgAct->trigger();
        window->newMsgAct->trigger();
        QTEST(messages(), "shown");
    }

    void uniqueMessages()
    {
        window->uniMsgAct->trigger();
        const QString white = "On port gi5 of the devices 10.0.0.2 detected MAC address is not included in the white list: ";
        send("load", 1);
        const QString firstTime = cell(0, 0);
        // Time stamps go to the millisecond, so a 5 ms wait makes the repeated message's time
        // differ.
        QTest::qWait(5);
        send("load", 1);
        QCOMPARE(messages(), (QStringList{"load"}));
        QVERIFY(cell(0, 0) != firstTime);

        // Details of the same text merge into one row: "AA; CC" after AA and BB adds only CC,
        // giving "AA; BB; CC".
        send(white, 1, 0, "AA");
        send(white, 1, 0, "BB");
        send(white, 1, 0, "AA; CC");
        QCOMPARE(messages(), (QStringList{"load", white + "AA; BB; CC"}));
        window->allMsgAct->trigger();
        // All five messages stay stored; the unique filter only merges what it shows.
        QCOMPARE(table->rowCount(), 5);
        window->uniMsgAct->trigger();
        QCOMPARE(messages(), (QStringList{"load", white + "AA; BB; CC"}));
    }

    void cleanStartsAfresh()
    {
        send("A");
        send("B", 2);
        // Clean empties the table and the stored list and removes the tab icon.
        window->on_action_cleanmsg_triggered();
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(!tabMarked());
        {
            QMutexLocker locker(&dataLock);
            QVERIFY(messageList.isEmpty());
        }
        // "A" shows again because the list the "new" filter works from was emptied by Clean.
        window->newMsgAct->trigger();
        send("A");
        send("C");
        QCOMPARE(messages(), (QStringList{"A", "C"}));
    }

    // A message stays with the port that raised it when the rows are re-sorted.
    void messageKeepsItsPort()
    {
        window->reContMon();
        send("from A-12", 2, 0);
        window->lastSortTitle.clear();
        // After sorting by Port, A-12 sits at monitor row 1, yet the message sent for row 0 still
        // shows A-12.
        window->sorttablebyname(window->midx("Port"));
        {
            QMutexLocker locker(&dataLock);
            QCOMPARE(monRows.at(1)->socket, QStringLiteral("A-12"));
        }
        window->redMsgAct->trigger();
        QCOMPARE(messages(), (QStringList{"from A-12"}));
        QCOMPARE(cell(0, 2), QStringLiteral("A-12"));
    }

    void copyPressedCells()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // With no cell pressed, none of the three copy actions touches the clipboard.
        clipboard->setText("untouched");
        window->on_action_copymes_triggered();
        window->on_action_copymon_triggered();
        window->on_action_copytrap_triggered();
        QCOMPARE(clipboard->text(), QStringLiteral("untouched"));

        send("copied message");
        // Pressing a cell records it; the copy action then copies that cell's text.
        window->on_twMes_cellPressed(0, 1);
        window->on_action_copymes_triggered();
        QCOMPARE(clipboard->text(), QStringLiteral("copied message"));

        window->reContMon();
        // Monitor row 1 is the B-01 port.
        window->on_twMon_cellPressed(1, window->midx("Socket"));
        window->on_action_copymon_triggered();
        QCOMPARE(clipboard->text(), QStringLiteral("B-01"));

        window->ui->twTrap->setRowCount(1);
        window->ui->twTrap->setItem(0, 0, new QTableWidgetItem("127.0.0.5"));
        window->on_twTrap_cellPressed(0, 0);
        window->on_action_copytrap_triggered();
        QCOMPARE(clipboard->text(), QStringLiteral("127.0.0.5"));
        // A pressed cell without an item copies nothing.
        window->on_twTrap_cellPressed(0, 3);
        window->on_action_copytrap_triggered();
        QCOMPARE(clipboard->text(), QStringLiteral("127.0.0.5"));
        window->ui->twTrap->setRowCount(0);
    }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
