// The trap filter dialog, worked as a user would: rows typed into the editors and added,
// copied back by a double click, deleted; then the bytes of "filters.txt" and the filters
// in memory.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "config/list_files.h"
#include "dialogs/filter_dialog.h"
#include "snmp/snmp_library.h"
#include "support/config_bytes.h"
#include "support/dialog_driver.h"
#include "support/monitor_window.h"
#include "ui_filter_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMutexLocker>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

using namespace configbytes;
using namespace dialogdriver;

namespace {

// Replaces the editor's text with `text` by key events, so the dialog gets its edits as a user's;
// text for which needsPasting holds goes to pasteInto, and the clearing below is then skipped.
void typeInto(QLineEdit* edit, const QString& text)
{
    if (needsPasting(text)) {
        pasteInto(edit, text);
        return;
    }
    edit->setFocus();
    // Select all and then Delete empty the editor first. Without this, the letters would be
    // inserted at the cursor next to the text left by an earlier row.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // keyClicks() knows only ASCII; key events that carry the letter serve Cyrillic too.
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

// Moves the combo by Down and Up key presses instead of setting the index. For example, going from
// 0 to 1 takes one Down, and if the index is already `index` no key is pressed.
void chooseIndex(QComboBox* box, int index)
{
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// Mouse events for a table go to its viewport, so the click lands on the centre of the row's cell
// in column 0.
void clickRow(QTableWidget* table, int row)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, 0)).center());
}

// The first row whose cell in `column` reads `text`, −1 when none.
int rowWith(const QTableWidget* table, int column, const QString& text)
{
    // item() is checked before text(), since a cell that was never filled has no item.
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, column) && table->item(row, column)->text() == text)
            return row;
    // Returned for an empty table as well as when no cell matches.
    return -1;
}

// A first click makes the row current, as the double click of a user does.
void doubleClickRow(QTableWidget* table, int row)
{
    // Both clicks use this one point, so they hit the same row.
    const QPoint point = table->visualRect(table->model()->index(row, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, point);
}

// Shared by several data rows, so the typed OID and the expected file and memory texts spell the
// same numeric form.
const QString linkUp = QStringLiteral("1.3.6.1.6.3.1.1.5.4");
const QString coldStart = QStringLiteral("1.3.6.1.6.3.1.1.5.1");

// One row as it is entered through the dialog's four editors. `action` is the combo index that
// chooseIndex selects.
struct FilterInput {
    QString sender;
    QString oid;
    int action;  // 0 discard, 1 execute
    QString command;
};

// One row typed into the editors and added.
void addFilterRow(dfilter* dialog, const FilterInput& input)
{
    typeInto(dialog->ui->leSender, input.sender);
    typeInto(dialog->ui->leOID, input.oid);
    chooseIndex(dialog->ui->cbFilter, input.action);
    typeInto(dialog->ui->leCommand, input.command);
    // The row joins the table only through this click, after all four editors hold their values.
    click(dialog->ui->pbAdd);
}

// Gives each row as its cells joined by '|', with an empty field for a cell without an item. A
// four-column row then reads like "any|1.3.6.1.6.3.1.1.5.4|discard|".
QStringList filterRows(const QTableWidget* table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString numeric(const OidVector& oid)
{
    QStringList parts;
    for (OidElem element : oid)
        parts << QString::number(element);
    return parts.join(QLatin1Char('.'));
}

// The filters in memory, each with its OID as parsed, in no particular order.
QStringList filterSnapshot()
{
    // The whole walk over trapFilters runs under dataLock, which is released when `locker` leaves
    // scope.
    QMutexLocker locker(&dataLock);
    QStringList items;
    // qAsConst keeps the range-for from detaching the shared container.
    for (const TrapFilter* filter : qAsConst(trapFilters))
        items << QStringList{filter->source, filter->oidText, filter->action, filter->command,
                             numeric(filter->oid)}
                     .join(QLatin1Char('|'));
    // Sorting removes the order of memory from the comparison. Identical filters stay separate
    // entries, so two equal rows give two records.
    return sorted(items);
}

}  // namespace

// Needed so that addColumn, QFETCH and QList<FilterInput> can carry this struct as test data.
Q_DECLARE_METATYPE(FilterInput)

class TestFilterDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void filterSave_data();
    void filterSave();
    void filterEditRows();
    void filterLeftUnsaved_data();
    void filterLeftUnsaved();
    void filterRefused_data();
    void filterRefused();
    void filterSaveFails();
    void russianTexts();

private:
    // Opened once in initTestCase and shared by every test, each of which shows the filter dialog
    // through mwTrap::ssflt.
    mwTrap* window = nullptr;
};

void TestFilterDialog::initTestCase()
{
    window = monwindow::open(11176);
    // The window made its own folder the working one; the library finds MIBs in "mibs".
    QDir().mkdir(QStringLiteral("mibs"));
    // A MIB that defines kestrixAlarm lets the "name from a loaded MIB" row resolve to numbers.
    // "linkDown" has no definition here, so the refusal rows can use it.
    writeBytes(QStringLiteral("mibs/kestrix-f.mib"),
               "KESTRIX-F-MIB DEFINITIONS ::= BEGIN\n"
               "kestrixAlarm OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 7 }\n"
               "END\n");
    // Loaded once, before any dialog parses an OID, so every test sees the same names.
    snmplib::readMib(QStringLiteral("mibs/kestrix-f.mib"));
}

void TestFilterDialog::cleanupTestCase()
{
    // The window is closed first; the mibs folder and filters.txt that the tests left in the
    // working folder are removed after it.
    monwindow::close(window);
    QDir(QStringLiteral("mibs")).removeRecursively();
    appfolder::removeFiles({QStringLiteral("filters.txt")});
}

// Each test starts without "filters.txt" and so without filters.
void TestFilterDialog::init()
{
    appfolder::removeFiles({QStringLiteral("filters.txt")});
    // Reading again after the removal also empties the filters in memory, so a test does not start
    // with another test's saved filters.
    readFilterFile();
}

// Each row gives the typed rows, the expected lines of filters.txt, and the expected records in
// memory as source|OID text|action|command|numeric OID.
void TestFilterDialog::filterSave_data()
{
    QTest::addColumn<QList<FilterInput>>("typed");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("filters");

    const QString linkDown = QStringLiteral("1.3.6.1.6.3.1.1.5.3");
    // Both the file and memory show the defaults "any" and "empty" in place of the empty fields.
    QTest::newRow("empty sender and command: any, empty")
        << QList<FilterInput>{{"", linkDown, 1, ""}}
        << QStringList{"any,1.3.6.1.6.3.1.1.5.3,execute,empty"}
        << QStringList{"any|1.3.6.1.6.3.1.1.5.3|execute|empty|1.3.6.1.6.3.1.1.5.3"};
    // With discard the typed command is dropped, and the line ends in an empty field after its
    // last comma.
    QTest::newRow("discard ignores the command")
        << QList<FilterInput>{{"127.0.0.5", linkUp, 0, "notify.sh"}}
        << QStringList{"127.0.0.5,1.3.6.1.6.3.1.1.5.4,discard,"}
        << QStringList{"127.0.0.5|1.3.6.1.6.3.1.1.5.4|discard||1.3.6.1.6.3.1.1.5.4"};
    QTest::newRow("Cyrillic command")
        << QList<FilterInput>{{"any", coldStart, 1, QStringLiteral("звонок \"Тревога\"")}}
        << QStringList{QStringLiteral("any,1.3.6.1.6.3.1.1.5.1,execute,звонок \"Тревога\"")}
        << QStringList{QStringLiteral(
               "any|1.3.6.1.6.3.1.1.5.1|execute|звонок \"Тревога\"|1.3.6.1.6.3.1.1.5.1")};
    // Duplicates are kept and not merged: two lines and two filters.
    QTest::newRow("two identical rows, two filters")
        << QList<FilterInput>{{"any", linkUp, 0, ""}, {"any", linkUp, 0, ""}}
        << QStringList{"any,1.3.6.1.6.3.1.1.5.4,discard,", "any,1.3.6.1.6.3.1.1.5.4,discard,"}
        << QStringList{"any|1.3.6.1.6.3.1.1.5.4|discard||1.3.6.1.6.3.1.1.5.4",
                       "any|1.3.6.1.6.3.1.1.5.4|discard||1.3.6.1.6.3.1.1.5.4"};
    // oidText keeps the name as typed, while the parsed OID holds the numbers the loaded MIB gives
    // it.
    QTest::newRow("name from a loaded MIB")
        << QList<FilterInput>{{"any", "kestrixAlarm", 0, ""}}
        << QStringList{"any,kestrixAlarm,discard,"}
        << QStringList{"any|kestrixAlarm|discard||1.3.6.1.4.1.99999.7"};
}

// The typed rows are written in the reader's form, become the filters in memory (those a
// restart reads), and are what the next showing lists.
void TestFilterDialog::filterSave()
{
    QFETCH(QList<FilterInput>, typed);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, filters);

    // The lambda drives the dialog while it is open; every step inside it must end the dialog,
    // here with Save.
    showDialog(window, &mwTrap::ssflt, [&](QDialog* dialog) {
        auto* filter = static_cast<dfilter*>(dialog);
        for (const FilterInput& input : typed)
            addFilterRow(filter, input);
        click(saveButton(dialog));
    });
    QCOMPARE(fileBytes(QStringLiteral("filters.txt")), linesBytes(lines));
    QCOMPARE(filterSnapshot(), filters);
    // Reading the written file back must give the same records, so a save and a later read agree.
    readFilterFile();
    QCOMPARE(filterSnapshot(), filters);

    QStringList shown;
    showDialog(window, &mwTrap::ssflt, [&](QDialog* dialog) {
        shown = filterRows(static_cast<dfilter*>(dialog)->ui->twFilter);
        click(cancelButton(dialog));
    });
    QStringList expected;
    // Fields 0 to 3 drop the numeric OID, which has no column in the table. For example,
    // "any|…5.4|discard||1.3.6.1.6.3.1.1.5.4" becomes "any|…5.4|discard|".
    for (const QString& record : filters)
        expected << record.section(QLatin1Char('|'), 0, 3);
    QCOMPARE(sorted(shown), sorted(expected));
}

// Rows from memory are copied back into the editors by a double click; the user changes
// a filter by adding the edited row and deleting the old one.
void TestFilterDialog::filterEditRows()
{
    // Two of these lines have only three fields, so the read must fill in the missing command.
    writeBytes(QStringLiteral("filters.txt"),
               "any,1.3.6.1.6.3.1.1.5.3,execute,ping.sh\n127.0.0.5,1.3.6.1.6.3.1.1.5.4,discard\n"
               "any,1.3.6.1.6.3.1.1.5.1,execute\n");
    readFilterFile();

    QStringList shown;
    QStringList combo;
    int currentBeforeDelete = 0;
    int rowsAfterDelete = 0;
    QStringList discardEditors, executeEditors;
    showDialog(window, &mwTrap::ssflt, [&](QDialog* dialog) {
        Ui::dfilter* form = static_cast<dfilter*>(dialog)->ui;
        shown = filterRows(form->twFilter);
        combo = QStringList{form->cbFilter->itemText(0), form->cbFilter->itemText(1)};
        // Read before any click. The expected -1 means pbDel has no current row here, which is why
        // rowsAfterDelete stays 3.
        currentBeforeDelete = form->twFilter->currentRow();
        click(form->pbDel);
        rowsAfterDelete = form->twFilter->rowCount();

        auto editors = [&]() {
            return QStringList{form->leSender->text(), form->leOID->text(),
                               QString::number(form->cbFilter->currentIndex()),
                               form->leCommand->text()};
        };
        // Execute is chosen first, so the double click on the discard row shows that it writes the
        // combo back to 0.
        chooseIndex(form->cbFilter, 1);
        doubleClickRow(form->twFilter, rowWith(form->twFilter, 0, "127.0.0.5"));
        discardEditors = editors();
        doubleClickRow(form->twFilter, rowWith(form->twFilter, 3, "ping.sh"));
        executeEditors = editors();
        typeInto(form->leCommand, QStringLiteral("ping2.sh"));
        click(form->pbAdd);
        // The old row is found again by its command, which after the edit only that row still has.
        clickRow(form->twFilter, rowWith(form->twFilter, 3, "ping.sh"));
        click(form->pbDel);
        click(saveButton(dialog));
    });

    // The execute row with no command in the file shows "empty", and the discard row an empty
    // cell.
    QCOMPARE(sorted(shown), (QStringList{"127.0.0.5|1.3.6.1.6.3.1.1.5.4|discard|",
                                         "any|1.3.6.1.6.3.1.1.5.1|execute|empty",
                                         "any|1.3.6.1.6.3.1.1.5.3|execute|ping.sh"}));
    QCOMPARE(combo, (QStringList{"Discard", "Execute"}));
    QCOMPARE(currentBeforeDelete, -1);
    QCOMPARE(rowsAfterDelete, 3);
    QCOMPARE(discardEditors, (QStringList{"127.0.0.5", "1.3.6.1.6.3.1.1.5.4", "0", ""}));
    QCOMPARE(executeEditors, (QStringList{"any", "1.3.6.1.6.3.1.1.5.3", "1", "ping.sh"}));
    const QList<QByteArray> written = fileBytes(QStringLiteral("filters.txt")).split('\n');
    // An empty last piece means the file ends with a line feed.
    QCOMPARE(written.last(), QByteArray());
    QStringList lines;
    for (const QByteArray& line : written.mid(0, written.size() - 1))
        lines << QString::fromLatin1(line);
    QCOMPARE(sorted(lines), (QStringList{"127.0.0.5,1.3.6.1.6.3.1.1.5.4,discard,",
                                         "any,1.3.6.1.6.3.1.1.5.1,execute,empty",
                                         "any,1.3.6.1.6.3.1.1.5.3,execute,ping2.sh"}));
    QCOMPARE(filterSnapshot(),
             (QStringList{"127.0.0.5|1.3.6.1.6.3.1.1.5.4|discard||1.3.6.1.6.3.1.1.5.4",
                          "any|1.3.6.1.6.3.1.1.5.1|execute|empty|1.3.6.1.6.3.1.1.5.1",
                          "any|1.3.6.1.6.3.1.1.5.3|execute|ping2.sh|1.3.6.1.6.3.1.1.5.3"}));
}

void TestFilterDialog::filterLeftUnsaved_data()
{
    // The `how` column lists the ways of leaving the dialog without saving.
    addUnsavedWays(false);
}

// Rows added and deleted, editors typed into: nothing of it survives leaving unsaved.
void TestFilterDialog::filterLeftUnsaved()
{
    QFETCH(QString, how);
    const QByteArray old = "any,1.3.6.1.6.3.1.1.5.4,execute,beep.sh\n";
    writeBytes(QStringLiteral("filters.txt"), old);
    readFilterFile();
    const QStringList memory = filterSnapshot();

    showDialog(window, &mwTrap::ssflt, [&](QDialog* dialog) {
        Ui::dfilter* form = static_cast<dfilter*>(dialog)->ui;
        // A delete, an add and typed editors are all made before leaving, so that every one of
        // them must be dropped.
        clickRow(form->twFilter, 0);
        click(form->pbDel);
        addFilterRow(static_cast<dfilter*>(dialog), {"127.0.0.9", coldStart, 1, "x.sh"});
        endUnsaved(dialog, how);
    });
    QCOMPARE(fileBytes(QStringLiteral("filters.txt")), old);
    QCOMPARE(filterSnapshot(), memory);

    QStringList shown, editors;
    showDialog(window, &mwTrap::ssflt, [&](QDialog* dialog) {
        Ui::dfilter* form = static_cast<dfilter*>(dialog)->ui;
        shown = filterRows(form->twFilter);
        editors = QStringList{form->leSender->text(), form->leOID->text(),
                              QString::number(form->cbFilter->currentIndex()),
                              form->leCommand->text()};
        click(cancelButton(dialog));
    });
    // The reopened dialog lists only the row from the file. Its editors hold "any", an empty OID,
    // index 0 and no command, not what was typed before.
    QCOMPARE(shown, QStringList{"any|1.3.6.1.6.3.1.1.5.4|execute|beep.sh"});
    QCOMPARE(editors, (QStringList{"any", "", "0", ""}));
}

void TestFilterDialog::filterRefused_data()
{
    QTest::addColumn<FilterInput>("bad");
    QTest::addColumn<QString>("message");

    // "Row 2" because the row read from the file is row 1 and the bad row is added after it; %1 is
    // the column title.
    const QString comma = QStringLiteral(
        "Row 2, column \"%1\": \",\" separates the fields of \"filters.txt\". Nothing was saved.");
    QTest::newRow("comma in the source")
        << FilterInput{"127.0.0.5,127.0.0.6", linkUp, 0, ""} << comma.arg("Source");
    QTest::newRow("comma in the OID")
        << FilterInput{"any", "1.3.6.1,6.3.1.1.5.4", 0, ""} << comma.arg("Trap OID");
    QTest::newRow("comma in the command")
        << FilterInput{"any", linkUp, 1, "notify a,b"} << comma.arg("Command");
    QTest::newRow("line feed in the command")
        << FilterInput{"any", linkUp, 1, "notify.sh\nrm -rf x"}
        << QStringLiteral("Row 2, column \"Command\": a line break would end its line in "
                          "\"filters.txt\". Nothing was saved.");
    QTest::newRow("carriage return in the sender")
        << FilterInput{"127.0.0.5\r", linkUp, 0, ""}
        << QStringLiteral("Row 2, column \"Source\": a line break would end its line in "
                          "\"filters.txt\". Nothing was saved.");
    // The star has no Windows-1251 code, while the Cyrillic command in filterSave does have codes.
    QTest::newRow("command Windows-1251 cannot hold")
        << FilterInput{"any", linkUp, 1, "notify ★"}
        << QStringLiteral("Row 2, column \"Command\": \"filters.txt\" cannot keep the character "
                          "\"★\". Nothing was saved.");
    QTest::newRow("name no loaded MIB defines")
        << FilterInput{"any", "linkDown", 0, ""}
        << QStringLiteral("Row 2, column \"Trap OID\": \"linkDown\" is neither a numeric OID nor "
                          "a name from a loaded MIB. Nothing was saved.");
    // An empty OID is refused, unlike an empty sender or command, which get "any" and "empty".
    QTest::newRow("empty OID")
        << FilterInput{"any", "", 1, "x.sh"}
        << QStringLiteral("Row 2, column \"Trap OID\": \"\" is neither a numeric OID nor a name "
                          "from a loaded MIB. Nothing was saved.");
}

// A row the reader would split wrongly or drop is refused: the dialog stays open with the
// rows as typed and the bad one selected; once it is deleted, "Save" saves the rest.
void TestFilterDialog::filterRefused()
{
    QFETCH(FilterInput, bad);
    QFETCH(QString, message);
    const QByteArray old = "any,1.3.6.1.6.3.1.1.5.1,discard\n";
    writeBytes(QStringLiteral("filters.txt"), old);
    readFilterFile();
    const QStringList memory = filterSnapshot();

    bool stayedOpen = false;
    QStringList typedRows;
    int selected = -1;
    QByteArray bytesWhileOpen;
    QStringList memoryWhileOpen;
    // showDialog returns the texts of the message boxes shown while the lambda ran.
    const QStringList boxes = showDialog(window, &mwTrap::ssflt, [&](QDialog* dialog) {
        Ui::dfilter* form = static_cast<dfilter*>(dialog)->ui;
        addFilterRow(static_cast<dfilter*>(dialog), bad);
        click(saveButton(dialog));
        // Read right after the refused Save, which must leave the dialog open.
        stayedOpen = dialog->isVisible();
        typedRows = filterRows(form->twFilter);
        selected = form->twFilter->currentRow();
        bytesWhileOpen = fileBytes(QStringLiteral("filters.txt"));
        memoryWhileOpen = filterSnapshot();
        // The bad row is still selected, so pbDel removes it, and the second Save succeeds.
        click(form->pbDel);
        click(saveButton(dialog));
    });
    QCOMPARE(boxes, QStringList{message});
    QVERIFY(stayedOpen);
    QCOMPARE(typedRows.size(), 2);
    QCOMPARE(typedRows[1].section(QLatin1Char('|'), 0, 1), bad.sender + "|" + bad.oid);
    QCOMPARE(selected, 1);
    QCOMPARE(bytesWhileOpen, old);
    QCOMPARE(memoryWhileOpen, memory);
    // The rewrite gives the old three-field line its fourth, empty field and trailing comma.
    QCOMPARE(fileBytes(QStringLiteral("filters.txt")),
             QByteArray("any,1.3.6.1.6.3.1.1.5.1,discard,\n"));
}

// A file that cannot be replaced keeps its bytes, the user is told, the filters in memory
// stay as they were (as the file is), and the dialog stays open with the rows as typed.
void TestFilterDialog::filterSaveFails()
{
    const QByteArray old = "any,1.3.6.1.6.3.1.1.5.1,discard\n";
    writeBytes(QStringLiteral("filters.txt"), old);
    readFilterFile();
    const QStringList memory = filterSnapshot();
    // If the attribute cannot be set, the failing write cannot be produced, so the test is
    // skipped.
    LockedFile lock(QStringLiteral("filters.txt"));
    if (!lock.locked())
        QSKIP("chattr +i is not available here");
    // Root ignores file modes, not this attribute.
    QVERIFY(!QFile(QStringLiteral("filters.txt")).open(QIODevice::WriteOnly | QIODevice::Append));

    bool stayedOpen = false;
    QStringList typedRows, rowsAfter, memoryWhileOpen;
    const QStringList boxes = showDialog(window, &mwTrap::ssflt, [&](QDialog* dialog) {
        Ui::dfilter* form = static_cast<dfilter*>(dialog)->ui;
        addFilterRow(static_cast<dfilter*>(dialog), {"any", linkUp, 0, ""});
        typedRows = filterRows(form->twFilter);
        click(saveButton(dialog));
        stayedOpen = dialog->isVisible();
        rowsAfter = filterRows(form->twFilter);
        memoryWhileOpen = filterSnapshot();
        click(cancelButton(dialog));
    });
    checkSaveWarning(boxes, true, QStringLiteral("filters.txt"));
    QCOMPARE(fileBytes(QStringLiteral("filters.txt")), old);
    QVERIFY(stayedOpen);
    QCOMPARE(typedRows.size(), 2);
    // A failed save leaves the table exactly as typed, so the user can try again.
    QCOMPARE(rowsAfter, typedRows);
    QCOMPARE(memoryWhileOpen, memory);
    QCOMPARE(filterSnapshot(), memory);
    // Confirms that the file's three-field line was read with an empty command.
    QCOMPARE(memory, QStringList{"any|1.3.6.1.6.3.1.1.5.1|discard||1.3.6.1.6.3.1.1.5.1"});
}
// ---- the Russian catalogue ------------------------------------------------------------------

// Every text of the dialog, the refusal too, has its Russian form.
void TestFilterDialog::russianTexts()
{
    QTranslator translator;
    installRussian(&translator);
    // The dialog already exists, so its texts change only through retranslateUi once the
    // translator is installed.
    window->dFilter->ui->retranslateUi(window->dFilter);
    QStringList texts;
    const QStringList refusal = showDialog(window, &mwTrap::ssflt, [&](QDialog* dialog) {
        Ui::dfilter* form = static_cast<dfilter*>(dialog)->ui;
        texts << dialog->windowTitle() << form->pbAdd->text() << form->pbDel->text()
              << saveButton(dialog)->text() << cancelButton(dialog)->text()
              << form->cbFilter->itemText(0) << form->cbFilter->itemText(1);
        for (int column = 0; column < form->twFilter->columnCount(); ++column)
            texts << form->twFilter->horizontalHeaderItem(column)->text();
        // An unknown name forces the refusal, so its translated text can be captured.
        addFilterRow(static_cast<dfilter*>(dialog), {"any", "linkDown", 0, ""});
        click(saveButton(dialog));
        click(cancelButton(dialog));
    });
    removeRussian(&translator);
    // Removing the translator and retranslating again leaves the dialog in English texts.
    window->dFilter->ui->retranslateUi(window->dFilter);

    QCOMPARE(texts, (QStringList{"Таблица фильтров", "Добавить", "Удалить", "Сохранить", "Отмена",
                                 "Не показывать", "Выполнить", "Источник", "Трап OID", "Фильтр",
                                 "Команда"}));
    // "Строка 1": init removed filters.txt, so the bad row is the only row, unlike "Row 2" in
    // filterRefused.
    QCOMPARE(refusal, QStringList{QStringLiteral(
                          "Строка 1, столбец \"Трап OID\": \"linkDown\" не числовой OID и не имя "
                          "из загруженной MIB. Ничего не сохранено.")});
}

QTEST_MAIN(TestFilterDialog)
#include "test_filter_dialog.moc"
