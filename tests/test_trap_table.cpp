// The trap table: rows of announced traps, discard filters, display modes, "Clean" and
// the bindings table.
#include "app/communic.h"
#include "app/globals.h"
#include "app/mwtrap.h"
#include "support/app_folder.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QClipboard>
#include <QtTest>

namespace {

// Builds a record the way snmp_input fills one, with fixed texts: the four trap OID texts always
// read linkDown whatever `oid` is, so a linkUp record shows linkDown while its trapOid, which the
// filters compare, holds linkUp. `oid` must fit entry->trapOid.
TrapEntry* makeTrap(const QString& sender, const OidVector& oid, int macLines = 0)
{
    auto* entry = new TrapEntry;
    entry->sender = sender;
    entry->trapOidLen = oid.size();
    std::copy(oid.begin(), oid.end(), entry->trapOid);
    const QString forms[] = {QStringLiteral("linkDown"), QStringLiteral("IF-MIB::linkDown"),
                             QStringLiteral(".iso.org.dod.internet.snmpV2.snmpModules.linkDown"),
                             QStringLiteral(".1.3.6.1.6.3.1.1.5.3")};
    // The arrays hold four forms; oidFormCount must not exceed that.
    for (int i = 0; i < oidFormCount; ++i)
        entry->trapOidText[i] = forms[i];
    // A fixed receive time keeps the Time cell's text predictable.
    entry->receiveTime = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7));
    entry->ifIndex = 5;
    entry->ifName = QStringLiteral("Port5");
    entry->socket = QStringLiteral("A-12");
    for (int i = 0; i < macLines; ++i) {
        entry->macText += QStringLiteral("00 11 22 33 44 %1 \n").arg(i, 2, 10, QLatin1Char('0'));
        entry->ipText += QStringLiteral("10.0.0.%1\n").arg(i + 1);
        entry->dnsText += QStringLiteral("-\n");
    }
    // Only the name is set: the tests expect the bindings table to list the other two bindings and
    // not this one, two rows in all.
    TrapBinding trapOid;
    trapOid.oid = snmpTrapOidName;
    TrapBinding ifIndex;
    const QString names[] = {QStringLiteral("ifIndex.5"), QStringLiteral("IF-MIB::ifIndex.5"),
                             QStringLiteral(".iso.3.6.1.2.1.2.2.1.1.5"),
                             QStringLiteral(".1.3.6.1.2.1.2.2.1.1.5")};
    // An OBJECT IDENTIFIER value, printed in the four forms like the names.
    TrapBinding objectId;
    for (int i = 0; i < oidFormCount; ++i) {
        ifIndex.name[i] = names[i];
        ifIndex.value[i] = QStringLiteral("INTEGER: 5");
        objectId.name[i] = QStringLiteral("sysObjectID.0");
        objectId.value[i] = QStringLiteral("OID: ") + forms[i];
    }
    entry->bindings = {trapOid, ifIndex, objectId};
    return entry;
}

// Queues and announces under dataLock as snmp_input does, but emits for every record, not only
// when the announced list was empty.
void announce(TrapEntry* entry)
{
    {
        QMutexLocker locker(&dataLock);
        trapQueue.append(entry);
        announcedTraps.append(entry);
    }
    emit communic->sendText();
}

// Compared whole against a filter's OidVector and a record's trapOid.
const OidVector linkDown{1, 3, 6, 1, 6, 3, 1, 1, 5, 3};
const OidVector linkUp{1, 3, 6, 1, 6, 3, 1, 1, 5, 4};

}  // namespace

class TestTrapTable : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;

    // A missing item gives an empty string, the same as an empty cell;
    // trapWithoutPortHasNoPortCell calls item() itself to tell the two apart.
    QString cell(int row, const QString& title)
    {
        const QTableWidgetItem* item = window->ui->twTrap->item(row, window->tidx(title));
        return item ? item->text() : QString();
    }

private slots:
    void initTestCase()
    {
        qputenv("SNMP_PERSISTENT_DIR", QDir::tempPath().toLocal8Bit());
        // The table's window listens on its own trap port, 11171.
        appfolder::writeSettings(11171);
        // An empty controlled port list: no record matches a monitored port.
        appfolder::writeFile(QStringLiteral("controlports.txt"), {});
        auto boxes = appfolder::closeModalBoxes();
        window = new mwTrap;
    }

    // "Clean" empties the table and the queue, and the filters are freed, so every test starts
    // with no rows, no records and no filters.
    void cleanup()
    {
        window->on_action_clean_triggered();
        QMutexLocker locker(&dataLock);
        freeAll(trapFilters);
    }

    void cleanupTestCase()
    {
        delete window;
        // The window is deleted before its files are removed.
        appfolder::removeFiles({QStringLiteral("setting.txt"), QStringLiteral("controlports.txt")});
    }

    void rowsFollowTheQueue()
    {
        // Two traps queued before the GUI handles the first emission.
        TrapEntry* first = makeTrap(QStringLiteral("127.0.0.2"), linkDown, 1);
        TrapEntry* second = makeTrap(QStringLiteral("127.0.0.3"), linkUp, 3);
        {
            QMutexLocker locker(&dataLock);
            trapQueue << first << second;
            announcedTraps << first << second;
        }
        window->recvText();
        window->recvText();
        QCOMPARE(window->ui->twTrap->rowCount(), 2);
        QCOMPARE(cell(0, "Source"), QStringLiteral("127.0.0.2"));
        QCOMPARE(cell(1, "Source"), QStringLiteral("127.0.0.3"));
        QCOMPARE(cell(0, "Trap"), QStringLiteral("linkDown"));
        QCOMPARE(cell(0, "Time"), QStringLiteral("14.12.2026 - 09:05:07"));
        QCOMPARE(cell(0, "Port"), QStringLiteral("Port5"));
        QCOMPARE(cell(0, "Socket"), QStringLiteral("A-12"));
        // Three MAC lines from makeTrap end in " \n", and the cell is that text without its final
        // newline and the space before it.
        QCOMPARE(cell(1, "MAC"), QStringLiteral("00 11 22 33 44 00 \n00 11 22 33 44 01 \n00 11 22 33 44 02"));
        QCOMPARE(cell(1, "IP"), QStringLiteral("10.0.0.1\n10.0.0.2\n10.0.0.3"));
        // A row three lines high and the MAC column 18 average characters wide.
        QCOMPARE(window->ui->twTrap->rowHeight(1), 3 * window->lineHeight);
        QCOMPARE(window->ui->twTrap->columnWidth(window->tidx("MAC")), 18 * window->avgCharWidth);
        // A further emission with nothing announced adds nothing.
        window->recvText();
        QCOMPARE(window->ui->twTrap->rowCount(), 2);
    }

    // Forty MAC lines would make forty lines, but the row stops at thirty lines high.
    void rowHeightIsCapped()
    {
        announce(makeTrap(QStringLiteral("127.0.0.2"), linkDown, 40));
        QCOMPARE(window->ui->twTrap->rowHeight(0), 30 * window->lineHeight);
    }

    // An ifIndex of 0 leaves no Port item and, with no MAC lines, a row one line high.
    void trapWithoutPortHasNoPortCell()
    {
        TrapEntry* entry = makeTrap(QStringLiteral("127.0.0.2"), linkDown);
        entry->ifIndex = 0;
        announce(entry);
        QVERIFY(!window->ui->twTrap->item(0, window->tidx("Port")));
        QCOMPARE(window->ui->twTrap->rowHeight(0), window->lineHeight);
    }

    // "Copy" takes an empty cell's text, "", but copies nothing from the port cell of a trap
    // that names no port.
    void copyOfEmptyCells_data()
    {
        // "kept" is what the clipboard held before: it stays when nothing is copied.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("copied");
        QTest::newRow("source") << "Source" << "127.0.0.2";
        QTest::newRow("empty socket") << "Socket" << "";
        QTest::newRow("empty MAC") << "MAC" << "";
        QTest::newRow("no port") << "Port" << "kept";
    }

    // Every row uses a record with no port and no socket; pressing the cell chooses what "Copy"
    // takes.
    void copyOfEmptyCells()
    {
        QFETCH(QString, column);
        TrapEntry* entry = makeTrap(QStringLiteral("127.0.0.2"), linkDown);
        entry->ifIndex = 0;
        entry->socket.clear();
        announce(entry);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The clipboard is preset so that a copy of nothing can be told from a copy of an empty
        // text.
        clipboard->setText(QStringLiteral("kept"));
        window->on_twTrap_cellPressed(0, window->tidx(column));
        window->on_action_copytrap_triggered();
        QTEST(clipboard->text(), "copied");
    }

    void discardHidesButKeepsQueued()
    {
        {
            QMutexLocker locker(&dataLock);
            // Fields: source, OID text, action, command (none for discard) and the OID the records
            // are compared against.
            trapFilters.insert(new TrapFilter{QStringLiteral("any"), QStringLiteral("1.3.6.1.6.3.1.1.5.3"),
                                              QStringLiteral("discard"), QString(), linkDown});
        }
        announce(makeTrap(QStringLiteral("127.0.0.2"), linkDown));
        announce(makeTrap(QStringLiteral("127.0.0.3"), linkUp));
        QCOMPARE(window->ui->twTrap->rowCount(), 1);
        QCOMPARE(cell(0, "Source"), QStringLiteral("127.0.0.3"));
        // The discarded record stays in the queue; only its row is left out.
        QCOMPARE(trapQueue.size(), 2);

        // The row of the trap after the discarded one shows its own bindings.
        window->ui->twTrap->selectRow(0);
        QVERIFY(!window->ui->twOID->isHidden());
        // Two binding rows, ifIndex and sysObjectID, from the linkUp record's three bindings.
        QCOMPARE(window->ui->twOID->rowCount(), 2);

        // Without the filter, a rebuild shows it in its queue position.
        {
            QMutexLocker locker(&dataLock);
            freeAll(trapFilters);
        }
        // Switching the display mode rebuilds the table from the queue, where no filter now hides
        // the first record.
        window->on_action_numerical_triggered();
        QCOMPARE(window->ui->twTrap->rowCount(), 2);
        QCOMPARE(cell(0, "Source"), QStringLiteral("127.0.0.2"));
        // Back to the suffix form, which the other tests expect.
        window->on_action_suffix_triggered();
    }

    void filterOfAnotherSourceKeepsTheRow()
    {
        {
            QMutexLocker locker(&dataLock);
            // A discard filter for another source hides nothing here.
            trapFilters.insert(new TrapFilter{QStringLiteral("127.0.0.9"), QStringLiteral("1.3.6.1.6.3.1.1.5.3"),
                                              QStringLiteral("discard"), QString(), linkDown});
            // announce() runs no filter command, and an execute filter does not hide the row.
            trapFilters.insert(new TrapFilter{QStringLiteral("any"), QStringLiteral("1.3.6.1.6.3.1.1.5.3"),
                                              QStringLiteral("execute"), QStringLiteral("empty"), linkDown});
        }
        announce(makeTrap(QStringLiteral("127.0.0.2"), linkDown));
        QCOMPARE(window->ui->twTrap->rowCount(), 1);
    }

    void displayModes_data()
    {
        // The slot is chosen by name, so each row switches to one form and checks the texts it
        // expects.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("trap");
        QTest::addColumn<QString>("binding");
        QTest::newRow("suffix") << "on_action_suffix_triggered" << "linkDown" << "ifIndex.5";
        QTest::newRow("module") << "on_action_module_triggered" << "IF-MIB::linkDown" << "IF-MIB::ifIndex.5";
        QTest::newRow("full") << "on_action_full_triggered"
                              << ".iso.org.dod.internet.snmpV2.snmpModules.linkDown" << ".iso.3.6.1.2.1.2.2.1.1.5";
        QTest::newRow("numeric") << "on_action_numerical_triggered" << ".1.3.6.1.6.3.1.1.5.3"
                                 << ".1.3.6.1.2.1.2.2.1.1.5";
    }

    void displayModes()
    {
        QFETCH(QString, slot);
        QFETCH(QString, trap);
        QFETCH(QString, binding);
        announce(makeTrap(QStringLiteral("127.0.0.2"), linkDown));
        window->ui->twTrap->selectRow(0);
        // invokeMethod returns false when no slot has this name, which fails the row instead of
        // testing nothing.
        QVERIFY(QMetaObject::invokeMethod(window, slot.toLatin1()));
        QCOMPARE(cell(0, "Trap"), trap);
        // The selection survives the rebuild and the bindings follow the mode.
        QCOMPARE(window->ui->twTrap->currentRow(), 0);
        // Row 0 of the bindings table is the ifIndex binding; its value stays "INTEGER: 5" in
        // every form.
        QCOMPARE(window->ui->twOID->item(0, 0)->text(), binding);
        QCOMPARE(window->ui->twOID->item(0, 1)->text(), QStringLiteral("INTEGER: 5"));
        // The sysObjectID value is itself an OID and follows the form chosen.
        QCOMPARE(window->ui->twOID->item(1, 1)->text(), QStringLiteral("OID: ") + trap);
        // New rows come in the same form (with the next batch of rows).
        announce(makeTrap(QStringLiteral("127.0.0.3"), linkDown));
        QTRY_COMPARE(cell(1, "Trap"), trap);
        QVERIFY(window->viewGroup->checkedAction()->isChecked());
        // Back to the suffix form for the tests that follow.
        window->on_action_suffix_triggered();
    }

    void hiddenTableShowsItsRowsWhenItsTabIsChosen()
    {
        // At the start the trap table is on the tab that is not shown.
        QCOMPARE(window->ui->tabTrap->currentIndex(), 1);
        announce(makeTrap(QStringLiteral("127.0.0.2"), linkDown));
        // The first record still becomes a row at once while the tab is hidden.
        QCOMPARE(window->ui->twTrap->rowCount(), 1);
        // Rows that come while another tab is shown wait well past a visible table's batch.
        const QString longSender = QStringLiteral("sender-longer-than-any-other-of-the-test");
        announce(makeTrap(longSender, linkDown, 3));
        // 300 ms is past a visible table's batch interval, and the hidden table still shows no new
        // row.
        QTest::qWait(300);
        announce(makeTrap(QStringLiteral("127.0.0.4"), linkDown));
        QCOMPARE(window->ui->twTrap->rowCount(), 1);

        // Chosen, the tab shows them at once, as one batch of all of them would have.
        window->ui->tabTrap->setCurrentIndex(0);
        QCOMPARE(window->ui->twTrap->rowCount(), 3);
        QCOMPARE(cell(1, "Source"), longSender);
        QCOMPARE(cell(2, "Trap"), QStringLiteral("linkDown"));
        QCOMPARE(window->ui->twTrap->rowHeight(1), 3 * window->lineHeight);
        QCOMPARE(window->ui->twTrap->rowHeight(2), window->lineHeight);
        // The Source column fits the longest sender plus the cell margin.
        QCOMPARE(window->ui->twTrap->columnWidth(window->tidx("Source")),
                 QFontMetrics(window->font()).horizontalAdvance(longSender) + window->cellMargin);
        QCOMPARE(window->ui->twTrap->columnWidth(window->tidx("MAC")), 18 * window->avgCharWidth);

        // On the current tab, a burst's next batch comes after a short interval.
        announce(makeTrap(QStringLiteral("127.0.0.5"), linkDown));
        // 800 ms bounds the interval before the next batch on the shown tab.
        QTRY_COMPARE_WITH_TIMEOUT(window->ui->twTrap->rowCount(), 4, 800);
        // Back to the other tab, where the next tests expect the table to start.
        window->ui->tabTrap->setCurrentIndex(1);
    }

    void cleanEmptiesAndHides()
    {
        // Built now but queued only after the first row is shown.
        TrapEntry* pending = makeTrap(QStringLiteral("127.0.0.2"), linkDown);
        announce(makeTrap(QStringLiteral("127.0.0.2"), linkDown));
        window->ui->twTrap->selectRow(0);
        QVERIFY(!window->ui->twOID->isHidden());
        {
            // Queued and announced, but its emission has not reached the table yet.
            QMutexLocker locker(&dataLock);
            trapQueue.append(pending);
            announcedTraps.append(pending);
        }
        window->on_action_clean_triggered();
        QVERIFY(window->ui->twOID->isHidden());
        QCOMPARE(window->ui->twTrap->rowCount(), 0);
        QVERIFY(trapQueue.isEmpty());
        // The late emission of the cleaned record adds no row.
        window->recvText();
        QCOMPARE(window->ui->twTrap->rowCount(), 0);
    }
};

QTEST_MAIN(TestTrapTable)
#include "test_trap_table.moc"
