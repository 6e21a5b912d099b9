// The MIB and map list dialogs, worked as a user would: entries chosen with the arrows,
// then the bytes of "loadmib.txt" and "maplist.txt", the MIBs the library knows and the
// maps in memory.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "config/list_files.h"
#include "dialogs/load_map_dialog.h"
#include "dialogs/mib_dialog.h"
#include "snmp/snmp_library.h"
#include "support/config_bytes.h"
#include "support/dialog_driver.h"
#include "support/monitor_window.h"
#include "support/sim_switch.h"
#include "support/trap_serving.h"
#include "ui_load_map_dialog.h"
#include "ui_mib_dialog.h"
#include "ui_mwtrap.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMutexLocker>
#include <QTranslator>
#include <QtTest>

using namespace configbytes;
using namespace dialogdriver;

namespace {

// Fails the test with the wanted text as its message when no entry matches exactly. Otherwise it
// clicks the centre of the first match inside the list's viewport, the way a user would. That
// click also makes the entry current, which the arrow buttons need before they do anything. The
// QVERIFY returns only from this helper, so a caller goes on with its next step either way.
void clickEntry(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items[0]).center());
}

// Collects the texts of the entries in row order, so comparisons also check the order in which the
// dialog lists them.
QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Builds a one-name MIB module as Latin-1 bytes. The first arg fills %1 and %2, the second fills
// %3. For example, mibText("KESTRIX-A-MIB", "aisleTrap", 1) defines aisleTrap as { iso 3 6 1 4 1
// 99999 1 }, which is enterprise(1) once the module is loaded.
QByteArray mibText(const char* module, const char* name, int arc)
{
    return QStringLiteral("%1 DEFINITIONS ::= BEGIN\n"
                          "%2 OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 %3 }\n"
                          "END\n")
        .arg(QLatin1String(module), QLatin1String(name))
        .arg(arc)
        .toLatin1();
}

// The OID a loaded MIB gives a name, none while no loaded MIB defines it.
OidVector parsed(const QString& name)
{
    OidVector oid;
    snmplib::parseOid(name, &oid);
    return oid;
}

// The numeric form of the OID that mibText gives a name, with iso written as 1: enterprise(3) is
// 1.3.6.1.4.1.99999.3.
OidVector enterprise(OidElem arc)
{
    return {1, 3, 6, 1, 4, 1, 99999, arc};
}

// Holds dataLock while it reads mapList, because the window shares that list. Each map becomes
// "file|WxH", so "plan.bmp", saved at 7 by 5 in init, reads "plan.bmp|7x5".
QStringList mapSnapshot()
{
    QMutexLocker locker(&dataLock);
    QStringList items;
    for (const MapEntry* entry : qAsConst(mapList))
        items << QStringLiteral("%1|%2x%3")
                     .arg(entry->fileName)
                     .arg(entry->pixmap->width())
                     .arg(entry->pixmap->height());
    return items;
}

// QImage::save picks the format from the extension, so ".bmp" and ".png" names give real images of
// those kinds. A failed save fails the test.
void saveImage(const QString& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY2(image.save(name), qPrintable(name));
}
// The two list files the dialogs write. They are removed before each test and at the end, so no
// test sees another's choice.
const QStringList listFiles = {"loadmib.txt", "maplist.txt"};
// Every file in the program's folder that a map test may create. "gone.bmp" is made by only one
// test, and "notes.txt" is there to show that non-image names are not offered.
const QStringList mapFiles = {"plan.bmp", "second.bmp", "broken.bmp", "gone.bmp",
                              QStringLiteral("этаж.png"), "notes.txt"};

}  // namespace

// All cases drive the one main window opened in initTestCase. Its MIB library and map list carry
// over between cases, which is why cases check that a name is unknown before loading its MIB.
class TestListDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void mibLists();
    void mibArrowsAndSave();
    void mibCyrillicAndEmptyList();
    void mibNotSaved_data();
    void mibNotSaved();
    void mibSaveNamesKeptTraps();

    void mapLists();
    void mapSaveKeepsImagesThatLoad();
    void mapNotSaved_data();
    void mapNotSaved();

    void failedSaveKeepsTheChoice_data();
    void failedSaveKeepsTheChoice();

    void unkeptNameRefused_data();
    void unkeptNameRefused();
    void russianTexts();

private:
    // Opened in initTestCase and handed back to monwindow::close in cleanupTestCase.
    mwTrap* window = nullptr;
};

void TestListDialogs::initTestCase()
{
    window = monwindow::open(11175);
    // The window made its own folder the working one; the MIBs lie in "mibs" there.
    QDir().mkdir(QStringLiteral("mibs"));
    // Three real MIBs, one of each shape the found side should list: a ".mib", a ".txt" and a
    // Cyrillic ".mib" name. Each defines its own name at arcs 1, 2 and 3.
    writeBytes(QStringLiteral("mibs/kestrix-a.mib"), mibText("KESTRIX-A-MIB", "aisleTrap", 1));
    writeBytes(QStringLiteral("mibs/kestrix-b.txt"), mibText("KESTRIX-B-MIB", "boilerTrap", 2));
    writeBytes(QStringLiteral("mibs/сеть.mib"), mibText("KESTRIX-C-MIB", "cellarTrap", 3));
    // A ".doc" file and a folder named like a MIB are the two things mibLists expects the found
    // side to leave out.
    writeBytes(QStringLiteral("mibs/notes.doc"), "no MIB\n");
    QDir().mkdir(QStringLiteral("mibs/folder.mib"));
}

void TestListDialogs::cleanupTestCase()
{
    monwindow::close(window);
    // The MIB folder goes as a whole, together with the list and image files of the program's
    // folder.
    QDir(QStringLiteral("mibs")).removeRecursively();
    appfolder::removeFiles(listFiles + mapFiles);
}

// Each test starts without list files or maps, and with the images a map test uses.
void TestListDialogs::init()
{
    // With "maplist.txt" removed, readMapList leaves no map in memory, so each case starts from an
    // empty loaded side.
    appfolder::removeFiles(listFiles + mapFiles);
    readMapList();
    saveImage(QStringLiteral("plan.bmp"), 7, 5);
    saveImage(QStringLiteral("second.bmp"), 3, 2);
    saveImage(QStringLiteral("этаж.png"), 2, 2);
    // Named like a bitmap, so the found side of the map dialog lists it, but it holds no image. A
    // save therefore drops it.
    writeBytes(QStringLiteral("broken.bmp"), "BM but no image\n");
    writeBytes(QStringLiteral("notes.txt"), "no image\n");
}

// ---- MIBs -----------------------------------------------------------------------------------

// The loaded side shows the file's names trimmed, blank lines left out; the found side
// the "*.mib" and "*.txt" files of "mibs".
void TestListDialogs::mibLists()
{
    // Written with padding, a CRLF, a blank line and a line of blanks, and the Cyrillic name in
    // Windows-1251. The dialog should show just the two names, decoded.
    writeBytes(QStringLiteral("loadmib.txt"),
               "  missing.mib \r\n\n   \n" + cp1251(QStringLiteral("сеть.mib")) + "\n");
    QStringList loaded, found;
    // showDialog opens the dialog through the given window slot, runs the lambda while the dialog
    // is up, and returns the texts of any message boxes. This case ignores those texts.
    showDialog(window, &mwTrap::ssmib, [&](QDialog* dialog) {
        Ui::DMib* form = static_cast<DMib*>(dialog)->ui;
        loaded = entries(form->lwloadmib);
        found = entries(form->lwfindmib);
        click(cancelButton(dialog));
    });
    QCOMPARE(loaded, (QStringList{"missing.mib", QStringLiteral("сеть.mib")}));
    // Sorted because directory order is not fixed. "notes.doc" and the folder "folder.mib" must
    // not appear.
    QCOMPARE(sorted(found), (QStringList{"kestrix-a.mib", "kestrix-b.txt",
                                         QStringLiteral("сеть.mib")}));
}

// The arrows do nothing without a current entry; "<-" twice lists a MIB twice; "Save"
// writes the list and loads every MIB in it.
void TestListDialogs::mibArrowsAndSave()
{
    // The listed MIBs do not exist, which shows that a save still succeeds and keeps them in the
    // file.
    writeBytes(QStringLiteral("loadmib.txt"), "missing.mib\nold.mib\n");
    QCOMPARE(parsed(QStringLiteral("aisleTrap")), OidVector());
    QStringList untouched, twice, afterDelete;
    bool noCurrent = false;
    showDialog(window, &mwTrap::ssmib, [&](QDialog* dialog) {
        Ui::DMib* form = static_cast<DMib*>(dialog)->ui;
        // Right after opening, neither side has a current entry, so the following "<-" and "->"
        // clicks must leave the loaded list as the file gave it.
        noCurrent = !form->lwfindmib->currentItem() && !form->lwloadmib->currentItem();
        click(form->pbadd);
        click(form->ppdel);
        untouched = entries(form->lwloadmib);
        clickEntry(form->lwfindmib, QStringLiteral("kestrix-a.mib"));
        click(form->pbadd);
        click(form->pbadd);
        twice = entries(form->lwloadmib);
        // Deleting the first row shows that "->" removes the current entry, not the last one
        // added.
        clickEntry(form->lwloadmib, QStringLiteral("missing.mib"));
        click(form->ppdel);
        afterDelete = entries(form->lwloadmib);
        click(saveButton(dialog));
    });
    QVERIFY(noCurrent);
    QCOMPARE(untouched, (QStringList{"missing.mib", "old.mib"}));
    QCOMPARE(twice, (QStringList{"missing.mib", "old.mib", "kestrix-a.mib", "kestrix-a.mib"}));
    QCOMPARE(afterDelete, (QStringList{"old.mib", "kestrix-a.mib", "kestrix-a.mib"}));
    // The file is rewritten from the loaded side exactly: one LF-ended line per entry, including
    // the duplicate and the missing MIB.
    QCOMPARE(fileBytes(QStringLiteral("loadmib.txt")),
             QByteArray("old.mib\nkestrix-a.mib\nkestrix-a.mib\n"));
    // "Save" loaded the one listed MIB that exists; the missing ones did not stop it.
    QCOMPARE(parsed(QStringLiteral("aisleTrap")), enterprise(1));
}

// A Cyrillic file name survives the round trip and its MIB loads; an empty list then
// empties the file and unloads nothing.
void TestListDialogs::mibCyrillicAndEmptyList()
{
    // Checked first because the library is shared by all cases; the name must not already resolve.
    QCOMPARE(parsed(QStringLiteral("cellarTrap")), OidVector());
    showDialog(window, &mwTrap::ssmib, [&](QDialog* dialog) {
        Ui::DMib* form = static_cast<DMib*>(dialog)->ui;
        clickEntry(form->lwfindmib, QStringLiteral("сеть.mib"));
        click(form->pbadd);
        click(saveButton(dialog));
    });
    // The name is written back in Windows-1251, the encoding the file was read in.
    QCOMPARE(fileBytes(QStringLiteral("loadmib.txt")), cp1251(QStringLiteral("сеть.mib\n")));
    QCOMPARE(parsed(QStringLiteral("cellarTrap")), enterprise(3));

    QStringList shown;
    showDialog(window, &mwTrap::ssmib, [&](QDialog* dialog) {
        Ui::DMib* form = static_cast<DMib*>(dialog)->ui;
        shown = entries(form->lwloadmib);
        clickEntry(form->lwloadmib, QStringLiteral("сеть.mib"));
        click(form->ppdel);
        click(saveButton(dialog));
    });
    QCOMPARE(shown, QStringList{QStringLiteral("сеть.mib")});
    // An empty loaded side writes an empty file, not a blank line.
    QCOMPARE(fileBytes(QStringLiteral("loadmib.txt")), QByteArray());
    // Still resolves after the MIB left the list: saving loads what is listed but unloads nothing.
    QCOMPARE(parsed(QStringLiteral("cellarTrap")), enterprise(3));
}

void TestListDialogs::mibNotSaved_data()
{
    // Fills the "how" column with the ways of leaving a dialog without saving; endUnsaved carries
    // out the chosen one.
    addUnsavedWays(false);
}

// Leaving unsaved keeps the file's bytes and loads no MIB.
void TestListDialogs::mibNotSaved()
{
    QFETCH(QString, how);
    const QByteArray old = "missing.mib\n";
    writeBytes(QStringLiteral("loadmib.txt"), old);

    const QStringList boxes = showDialog(window, &mwTrap::ssmib, [&](QDialog* dialog) {
        Ui::DMib* form = static_cast<DMib*>(dialog)->ui;
        clickEntry(form->lwfindmib, QStringLiteral("kestrix-b.txt"));
        click(form->pbadd);
        endUnsaved(dialog, how);
    });
    QCOMPARE(fileBytes(QStringLiteral("loadmib.txt")), old);
    QCOMPARE(parsed(QStringLiteral("boilerTrap")), OidVector());
    // Leaving unsaved asks nothing and warns of nothing.
    QCOMPARE(boxes, QStringList());
}

// A trap received before a MIB is loaded shows the MIB's names once the dialog is saved,
// in every display mode, in its row and in its bindings; a trap received after the load
// with the same OIDs too.
void TestListDialogs::mibSaveNamesKeptTraps()
{
    // Placed under 99998 rather than 99999, so its names cannot clash with the modules written by
    // mibText.
    writeBytes(QStringLiteral("mibs/kestrix-d.mib"), "KESTRIX-D-MIB DEFINITIONS ::= BEGIN\n"
                                                     "doorTrap OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99998 4 }\n"
                                                     "doorSensor OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99998 5 }\n"
                                                     "END\n");
    // Arguments for a v2c trap with community "public" sent to the window's port. The empty uptime
    // argument is followed by the trap OID 99998.4 and two bindings: 99998.5.1 as string "open",
    // and 99998.5.2 as an OID whose value is the trap OID again.
    const QStringList trap = {"-v2c", "-c", "public", "127.0.0.1:11175", "", "1.3.6.1.4.1.99998.4",
                              "1.3.6.1.4.1.99998.5.1", "s", "open", "1.3.6.1.4.1.99998.5.2", "o",
                              "1.3.6.1.4.1.99998.4"};
    // Sends the trap, then serves the library's sessions until the window has queued the expected
    // number of traps or the limit of 20000 runs out. The count is then checked exactly, so a
    // missing or extra trap fails here.
    const auto receive = [&trap](int queued) {
        QVERIFY(SimSwitch::sendTrap(trap));
        snmplib::serveSessions(20000, [queued] { return trapserving::queuedTraps() >= queued; });
        QCOMPARE(trapserving::queuedTraps(), queued);
    };
    QTableWidget* table = window->ui->twTrap;
    // The column is looked up by its header, so the check does not depend on column order.
    const int trapColumn = window->tidx(QStringLiteral("Trap"));
    receive(1);
    QTRY_COMPARE(table->rowCount(), 1);
    // Before any MIB is loaded, the first trap's OID is shown numerically.
    QVERIFY(table->item(0, trapColumn)->text().endsWith(QStringLiteral("99998.4")));

    showDialog(window, &mwTrap::ssmib, [&](QDialog* dialog) {
        Ui::DMib* form = static_cast<DMib*>(dialog)->ui;
        clickEntry(form->lwfindmib, QStringLiteral("kestrix-d.mib"));
        click(form->pbadd);
        click(saveButton(dialog));
    });
    // The second trap arrives after the load, so both rows must show names: one from a trap kept
    // from before the load, one from a trap received after it.
    receive(2);
    QTRY_COMPARE(table->rowCount(), 2);

    // Each display mode pairs the window slot that selects it with the text expected for the trap
    // OID and for the first binding in that mode.
    const struct {
        void (mwTrap::*slot)();
        QString trap;
        QString binding;
    } modes[] = {
        {&mwTrap::on_action_suffix_triggered, "doorTrap", "doorSensor.1"},
        {&mwTrap::on_action_module_triggered, "KESTRIX-D-MIB::doorTrap", "KESTRIX-D-MIB::doorSensor.1"},
        {&mwTrap::on_action_full_triggered, ".iso.3.6.1.4.1.99998.doorTrap", ".iso.3.6.1.4.1.99998.doorSensor.1"},
        {&mwTrap::on_action_numerical_triggered, ".1.3.6.1.4.1.99998.4", ".1.3.6.1.4.1.99998.5.1"},
    };
    for (const auto& mode : modes) {
        (window->*mode.slot)();
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(table->item(row, trapColumn)->text(), mode.trap);
            // Selecting a row fills the bindings table for that trap, so both the old row and the
            // new one are checked in every mode.
            table->selectRow(row);
            // The rows of sysUpTime.0, then the two bindings of the trap.
            QCOMPARE(window->ui->twOID->item(1, 0)->text(), mode.binding);
            QCOMPARE(window->ui->twOID->item(1, 1)->text(), QStringLiteral("STRING: \"open\""));
            QCOMPARE(window->ui->twOID->item(2, 1)->text(), QStringLiteral("OID: ") + mode.trap);
        }
    }
    // Returns the window to suffix mode with an empty table, and removes the MIB file so later
    // cases find the "mibs" folder as initTestCase left it.
    window->on_action_suffix_triggered();
    window->on_action_clean_triggered();
    QFile::remove(QStringLiteral("mibs/kestrix-d.mib"));
}

// ---- maps -----------------------------------------------------------------------------------

// The loaded side shows the maps in memory in their order (a listed file that is missing
// is not among them); the found side the "*.bmp" files of the program's folder.
void TestListDialogs::mapLists()
{
    writeBytes(QStringLiteral("maplist.txt"), cp1251(QStringLiteral("plan.bmp\nmissing.bmp\nэтаж.png\n")));
    // The loaded side shows maps in memory, not the file's lines, so the file is read into memory
    // first.
    readMapList();
    QStringList loaded, found;
    showDialog(window, &mwTrap::ssmap, [&](QDialog* dialog) {
        Ui::DLoadMap* form = static_cast<DLoadMap*>(dialog)->ui;
        loaded = entries(form->lwloadmap);
        found = entries(form->lwfindmap);
        click(cancelButton(dialog));
    });
    QCOMPARE(loaded, (QStringList{"plan.bmp", QStringLiteral("этаж.png")}));
    // Only "*.bmp" files are offered. "этаж.png" and "notes.txt" stay out even though one is an
    // image, while the non-image "broken.bmp" is offered.
    QCOMPARE(sorted(found), (QStringList{"broken.bmp", "plan.bmp", "second.bmp"}));
}

// Images that do not load (no image, or gone before "Save") are dropped from the file and
// the list; the others keep their order, so the maps after a removed one move down.
void TestListDialogs::mapSaveKeepsImagesThatLoad()
{
    writeBytes(QStringLiteral("maplist.txt"), cp1251(QStringLiteral("plan.bmp\nэтаж.png\n")));
    readMapList();
    // Made only for this case, and removed inside the dialog just before "Save" so that the image
    // is gone when the save loads the list.
    saveImage(QStringLiteral("gone.bmp"), 4, 4);
    QStringList chosen;
    showDialog(window, &mwTrap::ssmap, [&](QDialog* dialog) {
        Ui::DLoadMap* form = static_cast<DLoadMap*>(dialog)->ui;
        for (const char* name : {"broken.bmp", "gone.bmp", "second.bmp"}) {
            clickEntry(form->lwfindmap, QLatin1String(name));
            click(form->pbadd);
        }
        clickEntry(form->lwloadmap, QStringLiteral("plan.bmp"));
        click(form->pbdel);
        chosen = entries(form->lwloadmap);
        QFile::remove(QStringLiteral("gone.bmp"));
        click(saveButton(dialog));
    });
    // Before saving, the loaded side still lists every chosen name, including the two that will
    // fail to load.
    QCOMPARE(chosen,
             (QStringList{QStringLiteral("этаж.png"), "broken.bmp", "gone.bmp", "second.bmp"}));
    // Only the names that loaded are written back; "broken.bmp" and "gone.bmp" are dropped, and
    // "этаж.png" keeps its place ahead of "second.bmp".
    QCOMPARE(fileBytes(QStringLiteral("maplist.txt")), cp1251(QStringLiteral("этаж.png\nsecond.bmp\n")));
    const QStringList maps{QStringLiteral("этаж.png|2x2"), "second.bmp|3x2"};
    QCOMPARE(mapSnapshot(), maps);
    // Rereading the saved file gives the same maps, so the file and memory agree.
    readMapList();
    QCOMPARE(mapSnapshot(), maps);
}

void TestListDialogs::mapNotSaved_data()
{
    addUnsavedWays(false);
}

// Leaving unsaved keeps the file's bytes and the maps in memory.
void TestListDialogs::mapNotSaved()
{
    QFETCH(QString, how);
    const QByteArray old = "plan.bmp\n";
    writeBytes(QStringLiteral("maplist.txt"), old);
    readMapList();

    const QStringList boxes = showDialog(window, &mwTrap::ssmap, [&](QDialog* dialog) {
        Ui::DLoadMap* form = static_cast<DLoadMap*>(dialog)->ui;
        clickEntry(form->lwloadmap, QStringLiteral("plan.bmp"));
        click(form->pbdel);
        clickEntry(form->lwfindmap, QStringLiteral("second.bmp"));
        click(form->pbadd);
        endUnsaved(dialog, how);
    });
    QCOMPARE(fileBytes(QStringLiteral("maplist.txt")), old);
    // The deletion of "plan.bmp" and the addition of "second.bmp" both vanish when leaving
    // unsaved.
    QCOMPARE(mapSnapshot(), QStringList{"plan.bmp|7x5"});
    QCOMPARE(boxes, QStringList());
}

void TestListDialogs::failedSaveKeepsTheChoice_data()
{
    // The same failure is tried on each dialog's list file.
    QTest::addColumn<bool>("maps");
    QTest::newRow("MIB list") << false;
    QTest::newRow("map list") << true;
}

// A save into a file that cannot be replaced is warned of and leaves the dialog open with
// the list as chosen, the file and memory as before; once the file may be replaced, "Save"
// writes the choice, applies it and closes the dialog.
void TestListDialogs::failedSaveKeepsTheChoice()
{
    QFETCH(bool, maps);
    const QString listFile = maps ? QStringLiteral("maplist.txt") : QStringLiteral("loadmib.txt");
    const QString first = maps ? QStringLiteral("plan.bmp") : QStringLiteral("missing.mib");
    const QString added = maps ? QStringLiteral("second.bmp") : QStringLiteral("kestrix-e.mib");
    // Written for both rows although only the MIB row picks it, so the kestrix-e name is present
    // when the MIB dialog opens.
    writeBytes(QStringLiteral("mibs/kestrix-e.mib"), mibText("KESTRIX-E-MIB", "eaveTrap", 5));
    writeBytes(listFile, first.toLatin1() + '\n');
    // For the MIB row "maplist.txt" is absent, so the memory holds no map and mapsBefore is empty.
    readMapList();
    const QStringList mapsBefore = mapSnapshot();
    // Held in a unique_ptr so the lambda can release the lock in the middle of the dialog and
    // retry the save.
    auto lock = std::make_unique<LockedFile>(listFile);
    // The lock may not take hold here, and then the case cannot make the save fail, so it is
    // skipped.
    if (!lock->locked())
        QSKIP("chattr +i is not available here");

    bool openAfterFailure = false;
    QStringList chosen, kept;
    QByteArray bytesAfterFailure;
    QStringList mapsAfterFailure;
    OidVector mibAfterFailure;
    bool closedBySave = false;
    const QStringList boxes =
        showDialog(window, maps ? &mwTrap::ssmap : &mwTrap::ssmib, [&](QDialog* dialog) {
            // Looked up by object name so one lambda serves both dialog classes. The two dialogs
            // share the name "pbadd" for their add button.
            QListWidget* loaded = dialog->findChild<QListWidget*>(maps ? "lwloadmap" : "lwloadmib");
            clickEntry(dialog->findChild<QListWidget*>(maps ? "lwfindmap" : "lwfindmib"), added);
            click(dialog->findChild<QPushButton*>("pbadd"));
            chosen = entries(loaded);
            click(saveButton(dialog));
            openAfterFailure = dialog->isVisible();
            kept = entries(loaded);
            bytesAfterFailure = fileBytes(listFile);
            mapsAfterFailure = mapSnapshot();
            mibAfterFailure = parsed(QStringLiteral("eaveTrap"));
            // Releasing the lock lets the second "Save" replace the file while the dialog still
            // holds the unsaved choice.
            lock.reset();
            click(saveButton(dialog));
            closedBySave = !dialog->isVisible();
            // Closes the dialog if the second save left it open, so showDialog can return and the
            // checks below can report the failure.
            if (!closedBySave)
                click(cancelButton(dialog));
        });
    QFile::remove(QStringLiteral("mibs/kestrix-e.mib"));

    // The boxes must hold the warning for a failed save of this list file.
    checkSaveWarning(boxes, true, listFile);
    QCOMPARE(chosen, (QStringList{first, added}));
    QVERIFY(openAfterFailure);
    QCOMPARE(kept, chosen);
    QCOMPARE(bytesAfterFailure, first.toLatin1() + '\n');
    QVERIFY(closedBySave);
    // The retried save writes both entries, the first from the file and the added one.
    QCOMPARE(fileBytes(listFile), (first + '\n' + added + '\n').toLatin1());
    if (maps) {
        QCOMPARE(mapsAfterFailure, mapsBefore);
        QCOMPARE(mapSnapshot(), (QStringList{"plan.bmp|7x5", "second.bmp|3x2"}));
    } else {
        QCOMPARE(mibAfterFailure, OidVector());
        QCOMPARE(parsed(QStringLiteral("eaveTrap")), enterprise(5));
    }
}

void TestListDialogs::unkeptNameRefused_data()
{
    QTest::addColumn<bool>("maps");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // "ü" has no Windows-1251 form, so "loadmib.txt" cannot store the name. The MIB sits in
    // "mibs", where the found side looks.
    QTest::newRow("MIB named beyond Windows-1251")
        << false << QStringLiteral("mibs/zürich.mib")
        << QStringLiteral("Row 2 of the loaded list: \"loadmib.txt\" cannot keep the character "
                          "\"ü\". Nothing was saved.");
    // A line feed inside the name would split it over two lines of the list file.
    QTest::newRow("MIB named with a line feed")
        << false << QStringLiteral("mibs/two\nlines.txt")
        << QStringLiteral("Row 2 of the loaded list: a line break would end its line in "
                          "\"loadmib.txt\". Nothing was saved.");
    QTest::newRow("map named beyond Windows-1251")
        << true << QStringLiteral("plän.bmp")
        << QStringLiteral("Row 2 of the loaded list: \"maplist.txt\" cannot keep the character "
                          "\"ä\". Nothing was saved.");
}

// A found name that its list file cannot keep is refused by its row: the dialog stays
// open as chosen, and neither the file nor the maps change.
void TestListDialogs::unkeptNameRefused()
{
    QFETCH(bool, maps);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString listFile = maps ? QStringLiteral("maplist.txt") : QStringLiteral("loadmib.txt");
    // The found side lists bare file names, so "mibs/zürich.mib" is clicked as "zürich.mib".
    const QString entry = QFileInfo(name).fileName();
    if (maps)
        saveImage(name, 2, 2);
    else
        writeBytes(name, mibText("KESTRIX-D-MIB", "deckTrap", 4));
    // Both rows start from a one-line file; in the MIB row "plan.bmp" is simply a listed MIB name.
    // The added entry is then row 2, as each message states.
    writeBytes(listFile, "plan.bmp\n");
    readMapList();
    const QStringList mapsBefore = mapSnapshot();

    bool stayedOpen = false;
    QStringList chosen;
    const QStringList boxes =
        showDialog(window, maps ? &mwTrap::ssmap : &mwTrap::ssmib, [&](QDialog* dialog) {
            const QList<QListWidget*> lists = dialog->findChildren<QListWidget*>();
            // findChildren gives no promised order, so the loaded list is picked by its "lwload"
            // name prefix and the other list is taken as the found side.
            QListWidget* loaded = lists[0]->objectName().startsWith("lwload") ? lists[0] : lists[1];
            QListWidget* found = loaded == lists[0] ? lists[1] : lists[0];
            clickEntry(found, entry);
            click(dialog->findChild<QPushButton*>("pbadd"));
            click(saveButton(dialog));
            stayedOpen = dialog->isVisible();
            chosen = entries(loaded);
            click(cancelButton(dialog));
        });
    QFile::remove(name);
    // Exactly one box, carrying the row number, the file and the offending character or line
    // break.
    QCOMPARE(boxes, QStringList{message});
    QVERIFY(stayedOpen);
    // The refused name stays on the loaded side, so the user can remove it and save again.
    QCOMPARE(chosen.last(), entry);
    QCOMPARE(fileBytes(listFile), QByteArray("plan.bmp\n"));
    QCOMPARE(mapSnapshot(), mapsBefore);
}

// ---- the Russian catalogue ------------------------------------------------------------------

// Every text of the two dialogs has its Russian form.
void TestListDialogs::russianTexts()
{
    QTranslator translator;
    installRussian(&translator);
    // Texts are set when a dialog is built, so the dialogs made at start-up are retranslated to
    // pick up the Russian catalogue.
    window->dMib->ui->retranslateUi(window->dMib);
    window->dLoadMap->ui->retranslateUi(window->dLoadMap);
    QStringList mib, map;
    showDialog(window, &mwTrap::ssmib, [&](QDialog* dialog) {
        Ui::DMib* form = static_cast<DMib*>(dialog)->ui;
        mib << dialog->windowTitle() << form->lloadmib->text() << form->lfindmib->text()
            << form->pbadd->text() << form->ppdel->text() << saveButton(dialog)->text()
            << cancelButton(dialog)->text();
        click(cancelButton(dialog));
    });
    showDialog(window, &mwTrap::ssmap, [&](QDialog* dialog) {
        Ui::DLoadMap* form = static_cast<DLoadMap*>(dialog)->ui;
        map << dialog->windowTitle() << form->lloadmap->text() << form->lfindmap->text()
            << form->pbadd->text() << form->pbdel->text() << saveButton(dialog)->text()
            << cancelButton(dialog)->text();
        click(cancelButton(dialog));
    });
    // Removing the catalogue and retranslating again returns both dialogs to their default texts
    // for any case that runs after this one.
    removeRussian(&translator);
    window->dMib->ui->retranslateUi(window->dMib);
    window->dLoadMap->ui->retranslateUi(window->dLoadMap);

    // The window title and the loaded side's label carry the same text.
    QCOMPARE(mib, (QStringList{"Загружаемые MIB", "Загружаемые MIB", "Найденые MIB", "<-", "->",
                               "Сохранить", "Отмена"}));
    QCOMPARE(map, (QStringList{"Загружаемые карты", "Загружаемые карты", "Найденые карты", "<-",
                               "->", "Сохранить", "Отмена"}));
}

QTEST_MAIN(TestListDialogs)
#include "test_list_dialogs.moc"
