// The monitor table in the main window: cells, colours, marks, row heights and alerts
// of a row; sorting, resizing, search, and the statistics slots.
#include "app/communic.h"
#include "support/monitor_window.h"
#include "support/row_samples.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QComboBox>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

namespace {

using Alerts = QList<QPair<QString, int>>;  // message text + detail, level

}  // namespace

// Opens one window in initTestCase() and shares it with every test, so init() resets the rows,
// messages, period and global switches before each test and no test has to undo its own settings.
class TestMonitorTable : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;
    // The monitor grid inside the window's form; every helper below reads cells from it by row and
    // header title.
    QTableWidget* table = nullptr;

    QTableWidgetItem* item(int row, const QString& title)
    {
        // midx() turns a header title into a column index; the result is null where that row has
        // no item in the column.
        return table->item(row, window->midx(title));
    }
    QString cell(int row, const QString& title)
    {
        const QTableWidgetItem* it = item(row, title);
        return it ? it->text() : QStringLiteral("<none>");
    }
    // The item is used without a null check, so this suits only cells a redraw has created; the
    // colour comes back as "#rrggbb", as in "#80ff80".
    QString background(int row, const QString& title) { return item(row, title)->background().color().name(); }

    // The alerts that the redraw of one row sends.
    Alerts redraw(int row, bool fetch = false, int col = -1)
    {
        // The spy listens only while this one reRow() runs, so the result also holds the alerts of
        // any redraw nested inside it.
        QSignalSpy spy(communic, &Communic::sendImpot);
        window->reRow(row, fetch, col);
        Alerts alerts;
        for (const QList<QVariant>& args : spy) {
            alerts.append({args.at(0).toString() + args.at(1).toString(), args.at(2).toInt()});
            // A mismatched row only prints a warning and does not fail the test; its alert still
            // goes into the result.
            if (args.at(3).toInt() != row)
                qWarning("alert for another row");
        }
        return alerts;
    }

    QStringList units()
    {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << cell(r, "Unit") + "/" + cell(r, "Port");
        return texts;
    }

    // Calls the same slot as a header click, so each call acts as one click on that column.
    void click(const QString& title) { window->sorttablebyname(window->midx(title)); }

private slots:
    void initTestCase()
    {
        window = monwindow::open(11181);
        table = window->ui->twMon;
    }

    void init()
    {
        // Runs before every test: with no period chosen, cells show text rather than graphs;
        // monIdle true lets header clicks sort; pollperiod 300 is the value that appears in
        // statisticsSlots()'s file name.
        monwindow::clearRows(window);
        window->on_action_cleanmsg_triggered();
        window->statPeriod.clear();
        monIdle = true;
        autoRowHeight = true;
        check_mac_white_list = check_mac_black_list = false;
        pollperiod = 300;
    }

    void cleanupTestCase() { monwindow::close(window); }

    void cellsShowFiguresAndTexts()
    {
        MonRow* row = monwindow::addRow(window, "10.0.0.2", 5, "A-12");
        row->vlanText = "office";
        row->macText = "00 11 22 33 44 55 \n";
        row->ipText = "10.0.0.7\n";
        row->dnsText = "pc7\n";
        row->pu = 30;
        row->pe = 0.015;
        row->prevCounters[idxUcastIn] = 4294967295LL;  // wraps once: 5001 over 10 s
        row->curCounters[idxUcastIn] = 5000;
        row->prevCounters[idxOctetOut] = 1000;
        row->curCounters[idxOctetOut] = 400;  // went down: 599 over 10 s
        row->curCounters[idxSpeed] = 100000000;
        // With 10 s between polls, a rate is the counter difference over 10, with the fraction cut
        // off: 5001 / 10 = 500.1 shows "500", and 599 / 10 = 59.9 shows "59".
        rowsamples::pairAll(*row, 10000);
        MonRow* fast = monwindow::addRow(window, "10.0.0.2", 6);
        // 2147483648 is one more than the largest 32-bit signed int; this row's Speed cell stays
        // empty, while row 0's 100000000 is shown as it is.
        fast->curCounters[idxSpeed] = 2147483648LL;
        rowsamples::pairAll(*fast, 10000);

        // Load 30 and error 0.015 stay under the limits (thresholdAlert() crosses the error limit
        // of 0.02), so the row sends no alert.
        QVERIFY(redraw(0).isEmpty());
        redraw(1);
        QCOMPARE(cell(0, "Unit"), QStringLiteral("10.0.0.2"));
        QCOMPARE(cell(0, "Port"), QStringLiteral("gi5"));
        QCOMPARE(cell(0, "VLAN"), QStringLiteral("office"));
        QCOMPARE(cell(0, "Socket"), QStringLiteral("A-12"));
        // Cell texts drop the trailing space and line break of the row's texts.
        QCOMPARE(cell(0, "MAC"), QStringLiteral("00 11 22 33 44 55"));
        QCOMPARE(cell(0, "IP"), QStringLiteral("10.0.0.7"));
        QCOMPARE(cell(0, "DNS"), QStringLiteral("pc7"));
        QCOMPARE(cell(0, "Load %"), QStringLiteral("30"));
        QCOMPARE(cell(0, "Error %"), QStringLiteral("0.015"));
        QCOMPARE(cell(0, "Broadcast %"), QString());
        QCOMPARE(cell(0, "UCastIn"), QStringLiteral("500"));
        QCOMPARE(cell(0, "OctetOut"), QStringLiteral("59"));
        QCOMPARE(cell(0, "ErrorIn"), QString());
        QCOMPARE(cell(0, "Speed"), QStringLiteral("100000000"));
        QCOMPARE(cell(1, "Speed"), QString());
        // Every cell of the row takes the green row colour, not only the Unit cell.
        for (int c = 0; c < table->columnCount(); ++c)
            QCOMPARE(table->item(0, c)->background().color().name(), QStringLiteral("#80ff80"));
        // Columns grow to their texts.
        QVERIFY(table->columnWidth(window->midx("MAC"))
                >= window->fontMetrics().horizontalAdvance("00 11 22 33 44 55") + window->cellMargin);
    }

    // A rate spans the time between its counter's two answers; answers less than a second
    // apart give none, and so does a counter unanswered in one of the two polls: an empty cell.
    void rateIntervals()
    {
        MonRow* row = monwindow::addRow(window, "10.0.0.2", 5);
        // Read as values 0 then 3000 with the polls 2500, 999 and 10000 ms apart: 3000 / 2.5 =
        // 1200 per second; the 999 ms pair is under a second.
        rowsamples::setPair(*row, idxUcastIn, 0, 3000, 2500);
        rowsamples::setPair(*row, idxUcastOut, 0, 3000, 999);
        rowsamples::setPair(*row, idxBcastIn, 0, 3000, 10000);
        row->paired[idxBcastIn] = false;
        row->curCounters[idxSpeed] = 100000000;
        // Speed needs no pair: one answered poll is enough to show it, and clearing answered
        // empties the cell on the next redraw.
        row->answered[idxSpeed] = true;
        redraw(0);
        QCOMPARE(cell(0, "UCastIn"), QStringLiteral("1200"));
        QCOMPARE(cell(0, "UCastOut"), QString());
        QCOMPARE(cell(0, "BCastIn"), QString());
        QCOMPARE(cell(0, "Speed"), QStringLiteral("100000000"));
        row->answered[idxSpeed] = false;
        redraw(0);
        QCOMPARE(cell(0, "Speed"), QString());
    }

    void thresholdAlert()
    {
        MonRow* row = monwindow::addRow(window, "10.0.0.2", 5);
        row->pu = 70;
        row->pe = 0.05;
        const QString text = "On port gi5 devices 10.0.0.2 errors more than 0.02 persent";
        // The event log is named by today's date; it is removed first so that the read below can
        // only find what this redraw wrote.
        const QString logName = QStringLiteral("log-%1.txt").arg(QDate::currentDate().toString("dd-MM-yyyy"));
        QFile::remove(logName);
        eventLogOn = true;
        QCOMPARE(redraw(0), (Alerts{{text, 1}}));
        eventLogOn = false;
        QFile log(logName);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The logged line is the alert text followed by the row's pu, pe and bc figures.
        QVERIFY(QString::fromLatin1(log.readAll()).endsWith(text + " (pu = 70, pe = 0.05, bc = 0)\n"));
        log.close();
        QFile::remove(logName);
        // Error 0.05 is over the 0.02 limit, so the row turns yellow and sends a level-1 alert.
        QCOMPARE(background(0, "Unit"), QStringLiteral("#eeee80"));
        // A redraw of one column still sends the row's alert once.
        QCOMPARE(redraw(0, false, window->midx("Error %")), (Alerts{{text, 1}}));

        row->adminUp = false;
        // An administratively down port still raises the error alert; its Port cell turns black
        // with white text.
        QCOMPARE(redraw(0), (Alerts{{text, 1}}));
        QCOMPARE(background(0, "Port"), QStringLiteral("#000000"));
        QCOMPARE(item(0, "Port")->foreground().color(), QColor(Qt::white));
        row->adminUp = true;
        row->operUp = false;
        // With only operUp false the alert is gone and the Port cell turns gray with no foreground
        // set, so the white text of the case before is not left behind.
        QVERIFY(redraw(0).isEmpty());
        QCOMPARE(background(0, "Port"), QColor(Qt::gray).name());
        QVERIFY(item(0, "Port")->data(Qt::ForegroundRole).isNull());
    }

    void macAndIpMarks()
    {
        check_mac_white_list = check_mac_black_list = true;
        MonRow* row = monwindow::addRow(window, "10.0.0.2", 5);
        row->macText = "52 54 00 11 22 33 \nAA BB CC DD EE FF \n";
        row->macShared = true;
        row->ipShared = true;
        // Both list checks are on, yet allWhite and anyBlack are untouched here, so only the
        // shared flags act: MAC and IP turn red and no alert is sent.
        QVERIFY(redraw(0).isEmpty());
        QCOMPARE(background(0, "MAC"), QColor(Qt::red).name());
        QCOMPARE(background(0, "IP"), QColor(Qt::red).name());

        row->macText = "00 11 22 33 44 55 \nAA BB CC DD EE FF \n";
        row->allWhite = false;
        row->notWhiteText = "\nBB 00 00 00 00 01 \nAA 00 00 00 00 02 ";
        row->anyBlack = true;
        row->blackText = "\nAA BB CC DD EE FF ";
        // With the first address changed, the same two-line text now raises the level-3 alert
        // about more than one real MAC, and the MAC cell turns cyan.
        const Alerts alerts = redraw(0);
        QCOMPARE(background(0, "MAC"), QColor(Qt::cyan).name());
        // The alert order is address count, white list, black list; the white-list text lists its
        // addresses sorted and joined with "; ", whatever their order and leading line break in
        // notWhiteText.
        QCOMPARE(alerts,
                 (Alerts{{"On port gi5 devices 10.0.0.2 found more that one of the real MAC address", 3},
                         {"On port gi5 of the devices 10.0.0.2 detected MAC address is not included in the "
                          "white list: AA 00 00 00 00 02; BB 00 00 00 00 01", 1},
                         {"On port gi5 of the devices 10.0.0.2 detected MAC address included in the black "
                          "list: AA BB CC DD EE FF", 2}}));
    }

    void rowHeights()
    {
        MonRow* row = monwindow::addRow(window, "10.0.0.2", 5);
        for (int i = 0; i < 40; ++i)
            row->macText += QStringLiteral("00 11 22 33 44 %1 \n").arg(i, 2, 10, QLatin1Char('0'));
        redraw(0);
        // Growth stops at 30 lines: 40 lines of MAC text give 30 * lineHeight.
        QCOMPARE(table->rowHeight(0), 30 * window->lineHeight);

        row->macText = "00 11 22 33 44 55 \n00 11 22 33 44 66 \n";
        row->vlanText = "a\nb\nc\nd";
        // Starting from the default height shows growth to the tallest cell: VLAN's 4 lines beat
        // MAC's 2.
        table->setRowHeight(0, window->defaultRowHeight);
        redraw(0);
        QCOMPARE(table->rowHeight(0), 4 * window->lineHeight);
        table->setRowHeight(0, 10 * window->lineHeight);
        redraw(0);
        // A row already taller than its content is not shrunk: 4 lines needed, 10 kept.
        QCOMPARE(table->rowHeight(0), 10 * window->lineHeight);

        row->macText = "00 11 22 33 44 55 \n";
        row->vlanText = "office";
        autoRowHeight = false;
        redraw(0);
        QCOMPARE(table->rowHeight(0), 10 * window->lineHeight);
        autoRowHeight = true;
        redraw(0);
        // With autoRowHeight off the redraw leaves the height alone; turned back on, one-line
        // content returns the row to defaultRowHeight.
        QCOMPARE(table->rowHeight(0), window->defaultRowHeight);
    }

    // A row-height change redraws the row again from inside its redraw; one sample still
    // raises its alerts once, and the broadcast latch only arms on it.
    void nestedRedrawRaisesNothing()
    {
        // A period makes Load % a graph cell, whose picture depends on the row height.
        window->statPeriod = QStringLiteral("-1h");
        MonRow* row = monwindow::addRow(window, "10.0.0.2", 5);
        row->pu = 90;
        row->prevCounters[idxBcastIn] = 1000;
        row->curCounters[idxBcastIn] = 3000;  // 200 per second: over red
        rowsamples::pairAll(*row, 10000);
        row->macText = "00 11 22 33 44 55 \n52 54 00 11 22 33 \n";
        // pu 90 is over the 80 named in this text, so a level-2 usage alert joins the broadcast
        // one.
        const QString usage = "On port gi5 devices 10.0.0.2 port usage over 80 persent";
        const QString storm = "On port gi5 devices 10.0.0.2 multiple incoming broadcast packets";
        // From the default height, the two MAC lines make the redraw grow the row: one section
        // resize, which redraws the row from inside reRow().
        table->setRowHeight(0, window->defaultRowHeight);
        QSignalSpy resized(table->verticalHeader(), &QHeaderView::sectionResized);
        QCOMPARE(redraw(0), (Alerts{{storm, 2}, {usage, 2}}));
        QCOMPARE(resized.count(), 1);
        QVERIFY(row->bcastLatch);
        // The second sample finds the latch armed and adds a level-1 broadcast alert ahead of the
        // same level-2 pair.
        QCOMPARE(redraw(0), (Alerts{{storm, 1}, {storm, 2}, {usage, 2}}));
        // A graph cell shows its picture, of the cell's size, and no text.
        const QPixmap graph = item(0, "Load %")->data(Qt::DecorationRole).value<QPixmap>();
        // The picture is one pixel wider and one shorter than the cell; a 90-pixel column gives
        // 91, as resizingRedrawsGraphColumns() checks.
        QCOMPARE(graph.size(), QSize(table->columnWidth(window->midx("Load %")) + 1, table->rowHeight(0) - 1));
        QCOMPARE(cell(0, "Load %"), QString());
    }

    void sortingByHeaders()
    {
        monwindow::addRow(window, "10.0.0.9", 3)->pu = 5;
        monwindow::addRow(window, "10.0.0.10", 7)->pu = 50;
        monwindow::addRow(window, "10.0.0.10", 2)->pu = 5;
        monwindow::addRow(window, "Switch", 4)->pu = 50;
        monwindow::addRow(window, "switch", 1)->pu = 20;
        window->reContMon();

        click("Unit");
        QCOMPARE(units(), (QStringList{"switch/gi1", "Switch/gi4", "10.0.0.9/gi3", "10.0.0.10/gi7",
                                       "10.0.0.10/gi2"}));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Sorting/Update line 4 of 4"));
        // After the sort the window is idle again and no poll request is left pending.
        QVERIFY(monIdle);
        QVERIFY(!pollRequest);
        QVERIFY(!table->horizontalHeaderItem(window->midx("Unit"))->icon().isNull());
        // A second click on the same column turns the order ascending; gi7 stays ahead of gi2.
        click("Unit");
        QCOMPARE(units(), (QStringList{"10.0.0.10/gi7", "10.0.0.10/gi2", "10.0.0.9/gi3", "Switch/gi4",
                                       "switch/gi1"}));
        // Equal loads keep the order they had, in both directions.
        click("Load %");
        // A new column starts descending: loads 50, 50, 20, 5, 5, each tie in the order the Unit
        // sort left it, and the Unit header loses its icon.
        QCOMPARE(units(), (QStringList{"10.0.0.10/gi7", "Switch/gi4", "switch/gi1", "10.0.0.10/gi2",
                                       "10.0.0.9/gi3"}));
        QVERIFY(table->horizontalHeaderItem(window->midx("Unit"))->icon().isNull());
        click("Load %");
        // Ascending loads 5, 5, 20, 50, 50; ties again keep their previous order.
        QCOMPARE(units(), (QStringList{"10.0.0.10/gi2", "10.0.0.9/gi3", "switch/gi1", "10.0.0.10/gi7",
                                       "Switch/gi4"}));
        click("Port");
        QCOMPARE(units(), (QStringList{"10.0.0.10/gi7", "Switch/gi4", "10.0.0.9/gi3", "10.0.0.10/gi2",
                                       "switch/gi1"}));
        {
            // The sort reorders the shared monRows list too, not only the table; the lock keeps
            // the monitor thread out while it is read.
            QMutexLocker locker(&dataLock);
            QCOMPARE(monRows.first()->ifIndex, 7);
        }

        // While the monitor thread is busy a click changes nothing, not even the icon.
        monIdle = false;
        const QIcon before = table->horizontalHeaderItem(window->midx("Port"))->icon();
        click("Unit");
        QCOMPARE(units().first(), QStringLiteral("10.0.0.10/gi7"));
        QVERIFY(table->horizontalHeaderItem(window->midx("Unit"))->icon().isNull());
        // Comparing cache keys shows the Port icon was not even replaced by an equal one.
        QCOMPARE(table->horizontalHeaderItem(window->midx("Port"))->icon().cacheKey(), before.cacheKey());
        monIdle = true;
    }

    void resizingRedrawsGraphColumns()
    {
        monwindow::addRow(window, "10.0.0.2", 5);
        monwindow::addRow(window, "10.0.0.3", 6);
        window->reContMon();
        // Marks the cells of a column; a redraw replaces them with unmarked ones.
        auto mark = [this](const QString& title) {
            // UserRole is set only here, so a valid UserRole means the item has not been replaced
            // since.
            for (int r = 0; r < 2; ++r)
                item(r, title)->setData(Qt::UserRole, true);
        };
        auto marked = [this](const QString& title) {
            // Counts the marked cells of a column, 0 to 2; each bool adds 0 or 1.
            return item(0, title)->data(Qt::UserRole).isValid()
                   + item(1, title)->data(Qt::UserRole).isValid();
        };
        mark("OctetOut");
        mark("DNS");
        mark("Unit");
        table->setColumnWidth(window->midx("OctetOut"), 120);
        QCOMPARE(marked("OctetOut"), 2);  // no period chosen

        window->statPeriod = QStringLiteral("-1h");
        // DNS is not a graph column, so its marks survive a resize even with a period chosen.
        table->setColumnWidth(window->midx("DNS"), 140);
        QCOMPARE(marked("DNS"), 2);
        table->setColumnWidth(window->midx("OctetOut"), 90);
        // With a period, resizing a graph column replaces both of its cells, while Unit's marks
        // stay: only the resized column is redrawn.
        QCOMPARE(marked("OctetOut"), 0);
        QCOMPARE(marked("Unit"), 2);
        QCOMPARE(item(1, "OctetOut")->data(Qt::DecorationRole).value<QPixmap>().width(), 91);
    }

    void search_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected");
        // DNS texts of rows 0 to 5 are "pc-a", "", "pc-b", "", "pc-c", ""; from row 4, "pc-B"
        // finds nothing below, wraps and matches row 2 regardless of case.
        QTest::newRow("wraps to the top") << 4 << "pc-B" << 2;
        QTest::newRow("no current row starts at 0") << -1 << "PC-" << 0;
        QTest::newRow("only match is the current row") << 2 << "pc-b" << 2;
        // Empty text skips the empty row 3 and stops at row 4, the next non-empty DNS cell.
        QTest::newRow("empty text: next non-empty cell") << 2 << "" << 4;
        // Row 3 itself has an empty DNS cell; with no match it stays selected.
        QTest::newRow("no match keeps the selection") << 3 << "nowhere" << 3;
    }

    void search()
    {
        const QStringList dns = {"pc-a", "", "pc-b", "", "pc-c", ""};
        for (int i = 0; i < dns.size(); ++i)
            monwindow::addRow(window, "10.0.0.2", i + 1)->dnsText = dns.at(i);
        window->reContMon();
        QFETCH(int, current);
        QFETCH(QString, text);
        // Clearing the selection and current cell first keeps one data row's state from reaching
        // the next.
        table->clearSelection();
        table->setCurrentCell(-1, -1);
        if (current >= 0)
            table->selectRow(current);
        // The column box's index equals the column index from midx().
        window->searchColumnBox->setCurrentIndex(window->midx("DNS"));
        window->searchEdit->setText(text);
        window->findCont();
        QTEST(table->currentRow(), "selected");
        // One row is selected afterwards, whether the search moved or not.
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    }

    void statisticsSlots()
    {
        MonRow* row = monwindow::addRow(window, "10.0.0.5", 8);
        row->pu = 12;
        window->reContMon();
        // The file name joins the unit, the pollperiod of 300 from init() and port 8; it is
        // removed first so its existence after sendRRD() shows the slot created it.
        const QString fileName = QStringLiteral("stat/10.0.0.5-300-8.rrd");
        QFile::remove(fileName);
        emit communic->sendRRD(0);
        QVERIFY(QFile::exists(fileName));

        row->statSeries[0] = {1.0, 2.0};
        window->aper_0();
        // Choosing no period keeps the hand-set series, checks its own action and returns Load %
        // to text.
        QVERIFY(window->statPeriod.isEmpty());
        QVERIFY(window->aper0Act->isChecked());
        QCOMPARE(row->statSeries[0], (QList<double>{1.0, 2.0}));
        QCOMPARE(cell(0, "Load %"), QStringLiteral("12"));

        window->aper_2();
        QCOMPARE(window->statPeriod, QStringLiteral("-2h"));
        QVERIFY(window->aper2Act->isChecked());
        // Choosing "-2h" unchecks the no-period action, so the period actions behave as one
        // exclusive group.
        QVERIFY(!window->aper0Act->isChecked());
        // Refetched from the new file: two hours of steps, no data yet.
        QVERIFY(row->statSeries[0].size() >= 23);
        // The new file has no values yet, so the last point is NaN, yet a graph picture is still
        // set.
        QVERIFY(std::isnan(row->statSeries[0].last()));
        QVERIFY(!item(0, "Load %")->data(Qt::DecorationRole).isNull());
        QFile::remove(fileName);
    }
};

QTEST_MAIN(TestMonitorTable)
#include "test_monitor_table.moc"
