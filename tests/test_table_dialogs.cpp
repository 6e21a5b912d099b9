// The table dialogs (ARP, monitored ports, coordinates, custom commands) and the three MAC
// list dialogs, driven as a user would: "Add", typed cells, "Delete", "Save", "Cancel",
// Escape and the close button, against the files and the in-memory lists.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "config/list_files.h"
#include "dialogs/coord_dialog.h"
#include "platform/host_arp.h"
#include "poll/arp_table.h"
#include "support/app_folder.h"
#include "support/config_bytes.h"
#include "support/dialog_driver.h"
#include "support/modal_driver.h"
#include "support/monitor_window.h"
#include "ui_coord_dialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutexLocker>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <functional>

using Rows = QList<QStringList>;

namespace {

// Cells of a row are joined with this bar, both for table contents and for memory records, so that
// a dialog's table and the in-memory list compare as plain string lists.
const QString bar = QStringLiteral("|");

// ---- the dialogs under test: their slot, file, memory and reader --------------------------

QStringList repeated(int count, const QString& text)
{
    // Builds `count` copies of `text`; a count of zero gives an empty list. The tests use it for a
    // row of identical cells, for example four "1" cells for the coordinates table's four columns.
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << text;
    return items;
}

// Takes its list by value and sorts that copy, so the caller's list keeps its order.
QStringList sorted(QStringList items)
{
    items.sort();
    return items;
}

// Walks the set under dataLock and formats each entry as "mac|description". The result is sorted
// because a set's iteration order means nothing and would make comparisons flaky.
QStringList macTexts(const QSet<MacListEntry*>& list)
{
    QMutexLocker locker(&dataLock);
    QStringList items;
    for (const MacListEntry* entry : list)
        items << entry->mac + bar + entry->description;
    return sorted(items);
}

// Frees every entry under dataLock, then calls the reader to fill the set from its file again. The
// inner scope releases the lock before the reader runs, so this function does not hold dataLock
// during that call.
void rereadMacs(QSet<MacListEntry*>& list, void (*reader)())
{
    {
        QMutexLocker locker(&dataLock);
        freeAll(list);
    }
    reader();
}

// One row of the test matrix: ties a window slot to the file its dialog saves, a line that file's
// reader keeps, a view of the records in memory, and a way to load them again.
struct Subject {
    QString fileName;
    // A line of the file that the reader keeps.
    QString sample;
    // The records in memory, each as its row's cells joined by "|" (a set's sorted).
    std::function<QStringList()> memory;
    // What the next start reads from the file.
    std::function<void()> reread;
};

// Built once, on the first call, and keyed by the window's slot names. As a QMap it iterates its
// keys in sorted order, which fixes the order of the data rows made from it. ARP and the three MAC
// lists are sets, so their memory views are sorted; ports, coordinates and commands are lists, so
// their views keep list order.
const QMap<QString, Subject>& subjects()
{
    static const QMap<QString, Subject> all{
        {"ssarp",
         {"arp.txt", "pc 00-01-02-03-04-05",
          [] {
              // Each memory view locks dataLock while it reads the shared container.
              QMutexLocker locker(&dataLock);
              QStringList items;
              for (const ArpEntry* entry : qAsConst(arpTable))
                  items << entry->ip + bar + entry->mac;
              return sorted(items);
          },
          [] { on_action_arp_triggered(); }}},
        {"sspor",
         {"controlports.txt", "127.0.0.2,5,A-1",
          [] {
              QMutexLocker locker(&dataLock);
              QStringList items;
              for (const MonRow* row : qAsConst(monRows))
                  items << row->device + bar + QString::number(row->ifIndex) + bar + row->socket;
              // Kept in monRows order rather than sorted, because the saving tests compare the
              // monitored ports in the order the table shows them.
              return items;
          },
          [] { ctrlPortList(); }}},
        {"sssoc",
         {"socketmap.txt", "A-1,0,10,20",
          [] {
              QMutexLocker locker(&dataLock);
              QStringList items;
              for (const SocketPos* pos : qAsConst(socketPositions))
                  items << QStringList{pos->socket, QString::number(pos->map),
                                       QString::number(pos->x), QString::number(pos->y)}
                               .join(bar);
              return items;
          },
          [] { readSocketMap(); }}},
        {"sscmd",
         {"custom.txt", "Ping==ping %IP%",
          [] {
              QMutexLocker locker(&dataLock);
              QStringList items;
              for (const CustomCommand* command : qAsConst(customCommands))
                  items << command->name + bar + command->command;
              return items;
          },
          [] { readCustomCommands(); }}},
        {"sswmac",
         {"macwhitelist.txt", "00-1a,x", [] { return macTexts(whiteMacs); },
          [] { rereadMacs(whiteMacs, read_white_mac); }}},
        {"ssbmac",
         {"macblacklist.txt", "00-1b,y", [] { return macTexts(blackMacs); },
          [] { rereadMacs(blackMacs, read_black_mac); }}},
        {"ssgmac",
         {"macgraylist.txt", "00-1c,z", [] { return macTexts(grayMacs); },
          [] { rereadMacs(grayMacs, read_gray_mac); }}},
    };
    return all;
}

// The subject of a slot, by reference (the map's operator[] gives a copy).
const Subject& subjectOf(const QString& slot)
{
    return *subjects().constFind(slot);
}

// The slots whose memory is a set: their rows come in no particular order.
bool unordered(const QString& slot)
{
    // True for "ssarp" and for the three slots ending in "mac" ("sswmac", "ssbmac", "ssgmac"): the
    // slots whose records live in sets.
    return slot == QLatin1String("ssarp") || slot.endsWith(QLatin1String("mac"));
}

QString filePath(const QString& name)
{
    // Each list file lives in the folder of the test executable.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

QByteArray fileBytes(const QString& name)
{
    QFile file(filePath(name));
    // A file that cannot be opened reads as this marker. It differs from every expected content,
    // an empty file included, so a missing file fails the comparison instead of passing as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QByteArray linesBytes(const QStringList& lines)
{
    // Encodes each line with configbytes::cp1251 and ends it with a single '\n'. This gives the
    // exact bytes a saved file is expected to hold; an empty list gives an empty array.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += configbytes::cp1251(line) + '\n';
    return bytes;
}

// ---- a user at the dialog ----------------------------------------------------------------

QTableWidget* tableOf(QDialog* dialog)
{
    // Each dialog is reached through the first QTableWidget among its children.
    return dialog->findChild<QTableWidget*>();
}

QPushButton* pushButton(QDialog* dialog, const char* name)
{
    // Finds the "pbadd" or "pbdel" button by its object name.
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

QPushButton* boxButton(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    // Finds the Save (Ok) or Cancel button through the dialog's button box.
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

// Key presses that carry their text, so that Cyrillic is typed too.
void typeText(QWidget* widget, const QString& text)
{
    // Events are sent straight to the widget with no event loop in between. Key_unknown carries
    // the character only as event text, so the line edit inserts any letter, Cyrillic included.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Opens the cell's editor, replaces its text and presses Enter.
void typeCell(QTableWidget* table, int row, int column, const QString& text)
{
    // The current cell is moved first. Then editItem opens the delegate's editor, which
    // indexWidget hands back as a QLineEdit.
    table->setCurrentCell(row, column);
    table->editItem(table->item(row, column));
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(row, column)));
    QVERIFY(editor);
    // dialogdriver decides which texts go in by pasting rather than by typed key events.
    if (dialogdriver::needsPasting(text)) {
        dialogdriver::pasteInto(editor, text);
    } else {
        // Selecting all first makes the typed text replace whatever the cell held.
        editor->selectAll();
        typeText(editor, text);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text from the event loop.
    QCoreApplication::processEvents();
    // This confirms that the commit reached the item, so a later check never reads a stale cell.
    QCOMPARE(table->item(row, column)->text(), text);
}

// "Add" once per row, then its non-empty cells typed.
void addRows(QDialog* dialog, const Rows& rows)
{
    // Add appends at the end (rowButtons checks this), so rowCount() - 1 is always the row just
    // added. Empty cells are skipped and keep the empty items that Add created, for example the ""
    // cells of a blank row.
    QTableWidget* table = tableOf(dialog);
    for (const QStringList& cells : rows) {
        QTest::mouseClick(pushButton(dialog, "pbadd"), Qt::LeftButton);
        for (int column = 0; column < cells.size(); ++column)
            if (!cells[column].isEmpty())
                typeCell(table, table->rowCount() - 1, column, cells[column]);
    }
}

// Selects the first row and presses "Delete", `count` times.
void deleteFirstRows(QDialog* dialog, int count)
{
    // Row 0 is selected again each time, because every Delete moves the remaining rows up. For
    // example, a count of 1 on a two-line file leaves only its second line.
    for (int i = 0; i < count; ++i) {
        tableOf(dialog)->setCurrentCell(0, 0);
        QTest::mouseClick(pushButton(dialog, "pbdel"), Qt::LeftButton);
    }
}

QStringList tableTexts(QTableWidget* table)
{
    // A cell without an item reads as empty. Rows are joined with the bar so they compare directly
    // with a Subject's memory view.
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells.join(bar);
    }
    return rows;
}

// Closes every message box that opens while it lives, keeping their texts (taken as each
// box is shown, whoever closes it).
class BoxCloser : public QObject {
public:
    // The filter is installed on the whole application, so it sees every widget's events. The
    // timer fires every 20 ms and closes whichever message box is the active modal widget with
    // done(0). This ends the box's modal loop, so a Save that shows a warning returns control to
    // the test.
    BoxCloser()
    {
        qApp->installEventFilter(this);
        QObject::connect(&timer, &QTimer::timeout, []() {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(0);
        });
        timer.start(20);
    }

    // A text is recorded on the box's Show event, so it is counted even when the timer or the
    // dialog closes the box before the test looks.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                texts << box->text();
        // Returns false, so every event still reaches its target; the filter only observes.
        return false;
    }

    QStringList texts;

private:
    QTimer timer;
};

// The three ways a user rejects a dialog, used as a data column in rejects.
enum class Close { Cancel, Escape, CloseButton };

// Cancel clicks the box's Cancel button, Escape sends the key to the dialog, and CloseButton calls
// close(), which a QDialog treats as a reject.
void rejectBy(QDialog* dialog, Close how)
{
    switch (how) {
    case Close::Cancel:
        QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        break;
    case Close::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Close::CloseButton:
        dialog->close();
        break;
    }
}

// A file that even root cannot replace: immutable where the file system allows it, else a
// folder in its place. Undone by the destructor.
struct LockedFile {
    // The absolute path next to the executable, kept so that the destructor and the test can check
    // the same path.
    QString path;
    bool immutable = false;

    explicit LockedFile(const QString& name) : path(filePath(name))
    {
        // The file counts as immutable only when chattr exits with 0 and the file then refuses to
        // open for appending. Both conditions are needed: chattr can succeed on file systems that
        // ignore the attribute.
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0
                    && !QFile(path).open(QIODevice::WriteOnly | QIODevice::Append);
        // Fallback: the file is removed and a folder of the same name takes its place, so a save
        // cannot write a regular file at that path.
        if (!immutable) {
            QFile::remove(path);
            QDir().mkdir(path);
        }
    }
    // Clears the attribute or removes the folder, whichever the constructor set up, so the next
    // test starts with a usable path.
    ~LockedFile()
    {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        else
            QDir().rmdir(path);
    }
};

}  // namespace

// Registers Close with the meta-type system, which QTest::addColumn<Close> and QFETCH need.
Q_DECLARE_METATYPE(Close)

class TestTableDialogs : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;

    // Runs the showing slot and acts on its dialog; the dialog is rejected should `act`
    // stop early, so that a failed check never leaves the slot waiting.
    void show(const QString& slot, const std::function<void(QDialog*)>& act)
    {
        // The callback is registered before the slot runs, because the slot does not return until
        // its modal dialog closes. The callback acts on the dialog while the slot is still waiting
        // in exec.
        bool shown = false;
        modal::whenShown([&](QDialog* dialog) {
            shown = true;
            act(dialog);
            // A failed QCOMPARE or QVERIFY returns from `act` early; this reject then closes the
            // dialog so the slot can return.
            if (dialog->isVisible())
                dialog->reject();
        });
        // invokeMethod returns false when the window has no slot of that name. `shown` then proves
        // that the slot actually opened a dialog.
        QVERIFY(QMetaObject::invokeMethod(window, slot.toLatin1().constData()));
        QVERIFY2(shown, qPrintable(slot));
    }

    // The file holds `lines` and memory what the reader gives of it.
    void startWith(const QString& slot, const QStringList& lines)
    {
        // The file is written first and then read, so memory holds exactly what the reader keeps
        // of `lines`.
        const Subject& subject = subjectOf(slot);
        appfolder::writeFile(subject.fileName, lines);
        subject.reread();
    }

    // The file holds its one sample line, and memory its record.
    const Subject& startWithSample(const QString& slot)
    {
        const Subject& subject = subjectOf(slot);
        // Memory then holds one record, which rejects and failedSave rely on (failedSave checks
        // the size is 1).
        startWith(slot, {subject.sample});
        return subject;
    }

    void addSubjectRows()
    {
        // One data row per subject, named after its slot, in the map's sorted key order.
        QTest::addColumn<QString>("slot");
        for (const QString& slot : subjects().keys())
            QTest::newRow(qPrintable(slot)) << slot;
    }

private slots:
    void initTestCase()
    {
        // The host ARP source answers nothing, so the ARP set is filled from arp.txt alone;
        // arpSavesLearntEntries shows that its answers are otherwise added to memory.
        setHostArpSource([] { return QByteArray(); });
        window = monwindow::open(11173);
    }

    void cleanupTestCase()
    {
        // Closes the window, deletes all seven list files from the executable's folder, and clears
        // the ARP source hook.
        monwindow::close(window);
        QStringList names;
        for (const Subject& subject : subjects())
            names << subject.fileName;
        appfolder::removeFiles(names);
        setHostArpSource(nullptr);
    }

    void init()
    {
        // QtTest runs init before each test function and each data row. Every file is emptied and
        // read back, so no test sees records left by another.
        for (const QString& slot : subjects().keys())
            startWith(slot, {});
    }

    // ---- forms --------------------------------------------------------------------------------

    void forms_data()
    {
        // One data row per dialog, giving its class, title, fixed size, layout object names,
        // headers and default column width.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("names");  // grid, horizontal, table, vertical, box
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("columnWidth");
        // The three MAC list dialogs share a size and headers; only their class, title and object
        // names differ.
        const QSize macSize(500, 350);
        const QStringList macHeaders{"MAC", "Description"};
        QTest::newRow("arp") << "ssarp" << "DArpTable" << "ARP Table" << QSize(500, 350)
                             << QStringList{"gridLayout", "hlarp", "twarp", "vlarp", "bbarp"}
                             << QStringList{"Hostname", "MAC address"} << 150;
        QTest::newRow("ports") << "sspor" << "DCtrlPort" << "Table of monitored ports"
                               << QSize(600, 350)
                               << QStringList{"glport", "hlport", "twport", "vlport", "bbport"}
                               << QStringList{"Unit", "Port number", "Socket"} << 140;
        QTest::newRow("coordinates")
            << "sssoc" << "DCoord" << "Coordinate table" << QSize(550, 350)
            << QStringList{"glsock", "hlsock", "twsock", "vlsock", "bbsock"}
            << QStringList{"Socket", "Map number", "X coordinate", "Y coordinate"} << 95;
        QTest::newRow("custom") << "sscmd" << "dcustom" << "Custom commands" << QSize(543, 287)
                                << QStringList{"gridLayout", "hlcmd", "twcmd", "vlcmd", "bbcmd"}
                                << QStringList{"Name", "Command"} << 200;
        QTest::newRow("white") << "sswmac" << "dwhitemac" << "Whitelist MAC" << macSize
                               << QStringList{"gridLayout", "hlwhite", "twwhite", "vlwhite", "bbwhite"}
                               << macHeaders << 150;
        QTest::newRow("black") << "ssbmac" << "dblackmac" << "Blacklist MAC" << macSize
                               << QStringList{"gridLayout", "hlblack", "twblack", "vlblack", "bbblack"}
                               << macHeaders << 150;
        QTest::newRow("gray") << "ssgmac" << "dnshowmac" << "GrayList MAC" << macSize
                              << QStringList{"gridLayout", "hlnshow", "twnshow", "vlnshow", "bbnshow"}
                              << macHeaders << 150;
    }

    void forms()
    {
        QFETCH(QString, slot);
        QFETCH(QString, dialogClass);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(QStringList, names);
        QFETCH(QStringList, headers);
        QFETCH(int, columnWidth);
        // Each check in the lambda runs while the dialog is modal.
        show(slot, [&](QDialog* dialog) {
            // Compares both the class reported by the meta-object and the object name with the
            // data's class name.
            QCOMPARE(dialog->metaObject()->className(), dialogClass.toLatin1().constData());
            QCOMPARE(dialog->objectName(), dialogClass);
            QCOMPARE(dialog->windowTitle(), title);
            QCOMPARE(dialog->size(), size);
            QVERIFY(!dialog->windowIcon().isNull());
            // Checked with exact equality, so any extra hint set on the dialog fails the test.
            QCOMPARE(dialog->windowFlags(), Qt::Dialog | Qt::WindowTitleHint
                                                | Qt::WindowSystemMenuHint
                                                | Qt::WindowCloseButtonHint);

            // Each part is found by the object name from the data row. The comparisons below then
            // fix the nesting: grid, horizontal layout, then the table beside a vertical column
            // holding the button box, Add and Delete.
            auto* grid = dialog->findChild<QGridLayout*>(names[0]);
            auto* horizontal = dialog->findChild<QHBoxLayout*>(names[1]);
            auto* table = dialog->findChild<QTableWidget*>(names[2]);
            auto* vertical = dialog->findChild<QVBoxLayout*>(names[3]);
            auto* box = dialog->findChild<QDialogButtonBox*>(names[4]);
            QVERIFY(grid && horizontal && table && vertical && box);
            QCOMPARE(dialog->layout(), grid);
            QCOMPARE(grid->itemAtPosition(0, 0)->layout(), horizontal);
            QCOMPARE(horizontal->itemAt(0)->widget(), table);
            QCOMPARE(horizontal->itemAt(1)->layout(), vertical);
            QCOMPARE(vertical->itemAt(0)->widget(), box);
            QCOMPARE(vertical->itemAt(1)->widget(), pushButton(dialog, "pbadd"));
            QCOMPARE(vertical->itemAt(2)->widget(), pushButton(dialog, "pbdel"));
            QCOMPARE(pushButton(dialog, "pbadd")->text(), QStringLiteral("Add"));
            QCOMPARE(pushButton(dialog, "pbdel")->text(), QStringLiteral("Delete"));

            QCOMPARE(table->columnCount(), headers.size());
            for (int column = 0; column < headers.size(); ++column)
                QCOMPARE(table->horizontalHeaderItem(column)->text(), headers[column]);
            // The default section width; coordinateHeadersFit relies on the coordinates' 95 as the
            // width a fitting header keeps.
            QCOMPARE(table->horizontalHeader()->defaultSectionSize(), columnWidth);
            QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
            QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
            QVERIFY(!table->horizontalHeader()->highlightSections());
            // The table must accept some edit trigger, otherwise typeCell could not open an
            // editor.
            QVERIFY(table->editTriggers() != QAbstractItemView::NoEditTriggers);

            QCOMPARE(box->orientation(), Qt::Vertical);
            QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            QCOMPARE(boxButton(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("Save"));
            QCOMPARE(boxButton(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
            // Closing through Cancel leaves the file and memory as init left them.
            rejectBy(dialog, Close::Cancel);
        });
    }

    // Every text of the seven forms and their refusals has its Russian form in the catalogue.
    void catalogue_data()
    {
        // One row per (context, source, expected Russian) triple, looked up in the compiled
        // catalogue.
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("russian");
        const QList<QStringList> texts{
            {"DArpTable", "ARP Table", "Таблица Arp"},
            {"DArpTable", "Hostname", "Имя хоста"},
            {"DArpTable", "MAC address", "MAC адрес"},
            {"DArpTable", "a blank separates the fields of \"%1\"", "пробел разделяет поля файла \"%1\""},
            {"DCtrlPort", "Table of monitored ports", "Таблица контролируемых портов"},
            {"DCtrlPort", "Unit", "Устройство"},
            {"DCtrlPort", "Port number", "Номер порта"},
            {"DCtrlPort", "Socket", "Розетка"},
            {"DCoord", "Coordinate table", "Таблица координат"},
            {"DCoord", "Socket", "Розетка"},
            {"DCoord", "Map number", "Номер карты"},
            {"DCoord", "X coordinate", "Координата X"},
            {"DCoord", "Y coordinate", "Координата Y"},
            {"dcustom", "Custom commands", "Команды пользователя"},
            {"dcustom", "Name", "Наименование"},
            {"dcustom", "Command", "Команда"},
            {"dwhitemac", "Whitelist MAC", "Белый список MAC"},
            {"dblackmac", "Blacklist MAC", "Черный список MAC"},
            {"dnshowmac", "GrayList MAC", "Серый список MAC"},
            {"mwTrap", "a line break would end its line in \"%1\"",
             "перевод строки оборвал бы её строку в файле \"%1\""},
            {"mwTrap", "\"%1\" cannot keep the character \"%2\"",
             "файл \"%1\" не может сохранить символ \"%2\""},
            {"mwTrap", "Row %1 of the loaded list", "Строка %1 загружаемого списка"},
            {"mwTrap", "it is empty while the other cells of its row are filled",
             "она пуста, а другие ячейки её строки заполнены"},
        };
        for (const QStringList& text : texts)
            QTest::newRow(qPrintable(text[0] + " " + text[1])) << text[0] << text[1] << text[2];
        // These texts are added for all seven dialog contexts: Add, Delete and the row/column
        // prefix of refusals. MAC headers are added only for contexts ending in "mac", and the
        // separator refusal for all but DArpTable, whose file uses a blank and has its own text
        // above.
        for (const char* context : {"DArpTable", "DCtrlPort", "DCoord", "dcustom", "dwhitemac",
                                    "dblackmac", "dnshowmac"}) {
            const QString name = QLatin1String(context);
            QTest::newRow(qPrintable(name + " Add")) << name << "Add" << "Добавить";
            QTest::newRow(qPrintable(name + " Delete")) << name << "Delete" << "Удалить";
            QTest::newRow(qPrintable(name + " row"))
                << name << "Row %1, column \"%2\"" << "Строка %1, столбец \"%2\"";
            if (name.endsWith(QLatin1String("mac"))) {
                QTest::newRow(qPrintable(name + " MAC")) << name << "MAC" << "MAC";
                QTest::newRow(qPrintable(name + " Description")) << name << "Description" << "Описание";
            }
            if (name != QLatin1String("DArpTable"))
                QTest::newRow(qPrintable(name + " separator"))
                    << name << "\"%1\" separates the fields of \"%2\""
                    << "\"%1\" разделяет поля файла \"%2\"";
        }
    }

    void catalogue()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, russian);
        QTranslator translator;
        // Loads the compiled catalogue from the application's resources; a failed load stops the
        // row at once.
        QVERIFY(translator.load(QStringLiteral(":/Kestrix.qm")));
        // translate returns an empty string for an unknown (context, source) pair, so a missing
        // entry fails this comparison rather than passing silently.
        QCOMPARE(translator.translate(context.toLatin1().constData(), source.toUtf8().constData()),
                 russian);
    }

    // ---- saving -------------------------------------------------------------------------------

    // The monitor polls the ports it started with, so the dialog shows them until a Save;
    // from then on it shows the file, and a second Save keeps the first one's rows. First
    // of the tests that save the ports: the dialog keeps its Save for the whole run.
    void portsShowTheirSave()
    {
        const QString slot = QStringLiteral("sspor");
        const Subject& subject = startWithSample(slot);
        const QStringList monitored = subject.memory();
        appfolder::writeFile(subject.fileName, {"127.0.0.9,1,edited elsewhere"});
        BoxCloser boxes;

        show(slot, [&](QDialog* dialog) {
            QCOMPARE(tableTexts(tableOf(dialog)), monitored);
            // One row is added; Save must write memory's port followed by this one, dropping the
            // "edited elsewhere" line.
            addRows(dialog, {{"127.0.0.3", "7", "B-2"}});
            QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(fileBytes(subject.fileName), linesBytes({"127.0.0.2,5,A-1", "127.0.0.3,7,B-2"}));
        show(slot, [&](QDialog* dialog) {
            QCOMPARE(tableTexts(tableOf(dialog)), (QStringList{"127.0.0.2|5|A-1", "127.0.0.3|7|B-2"}));
            // Editing the first row of the second showing changes "A-1" to "A-9". The file after
            // this Save shows that the first Save's rows were the ones shown and kept.
            typeCell(tableOf(dialog), 0, 2, QStringLiteral("A-9"));
            QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(fileBytes(subject.fileName), linesBytes({"127.0.0.2,5,A-9", "127.0.0.3,7,B-2"}));
        // Neither Save raised a message box.
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(subject.memory(), monitored);
    }

    void saves_data()
    {
        // Each row gives the file before, how many first rows to delete, the rows to type, and the
        // file and memory expected afterwards.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("initial");  // the file before, read into memory
        QTest::addColumn<int>("deleted");          // first rows deleted before typing
        QTest::addColumn<Rows>("typed");           // rows added and typed ("" left empty)
        QTest::addColumn<QStringList>("lines");    // the file after
        QTest::addColumn<QStringList>("memory");   // memory after, and after a restart

        // Traced: " сервер " is trimmed and upper-cased to "СЕРВЕР", and " 00 aa bb cc dd ee "
        // becomes "00-AA-BB-CC-DD-EE" in the file. The ARP reader keeps the MAC with blanks and a
        // trailing blank, hence "00 AA BB CC DD EE ". The blank second row writes nothing.
        QTest::newRow("arp: host and MAC trimmed and upper-cased, blanks to dashes")
            << "ssarp" << QStringList{"printer 00-1a-2b-3c-4d-5e"} << 0
            << Rows{{" сервер ", " 00 aa bb cc dd ee "}, {"", ""}}
            << QStringList{"PRINTER 00-1A-2B-3C-4D-5E", "СЕРВЕР 00-AA-BB-CC-DD-EE"}
            << QStringList{"PRINTER|00 1A 2B 3C 4D 5E ", "СЕРВЕР|00 AA BB CC DD EE "};
        QTest::newRow("arp: empty table, empty file and set")
            << "ssarp" << QStringList{"printer 00-1a-2b-3c-4d-5e"} << 1 << Rows{} << QStringList{}
            << QStringList{};
        QTest::newRow("ports: as typed, trimmed; a row of blanks dropped")
            << "sspor" << QStringList{"127.0.0.2,5,A-1"} << 0
            << Rows{{"127.0.0.3", " 7 ", "Розетка 2"}, {"", " ", ""}}
            << QStringList{"127.0.0.2,5,A-1", "127.0.0.3,7,Розетка 2"}
            << QStringList{"127.0.0.2|5|A-1", "127.0.0.3|7|Розетка 2"};
        // "x" in the map column reaches the file as typed, but the reader stores it as the number
        // 0; " 40" is trimmed to "40".
        QTest::newRow("coordinates: a letter written as typed, stored as 0")
            << "sssoc" << QStringList{"A-1,0,10,20"} << 0 << Rows{{"Б-2", "x", "30", " 40"}}
            << QStringList{"A-1,0,10,20", "Б-2,x,30,40"}
            << QStringList{"A-1|0|10|20", "Б-2|0|30|40"};
        QTest::newRow("custom: deleted and added, in table order")
            << "sscmd" << QStringList{"Ping==ping -n 4 %IP%", "Telnet==telnet %UNIT%"} << 1
            << Rows{{"Трасса", "tracert %IP%"}}
            << QStringList{"Telnet==telnet %UNIT%", "Трасса==tracert %IP%"}
            << QStringList{"Telnet|telnet %UNIT%", "Трасса|tracert %IP%"};
        QTest::newRow("white: upper-cased, an empty row dropped")
            << "sswmac" << QStringList{"00-1a-2b,printer"} << 0
            << Rows{{"00-1a-2b-3c", "принтер"}, {"", ""}}
            << QStringList{"00 1A 2B,PRINTER", "00-1A-2B-3C,ПРИНТЕР"}
            << QStringList{"00 1A 2B 3C|ПРИНТЕР", "00 1A 2B|PRINTER"};
        // Colons are not turned into dashes in the file, and both "00-11,Y" rows are kept: saving
        // does not merge duplicates.
        QTest::newRow("black: colons kept, the same MAC twice")
            << "ssbmac" << QStringList{} << 0 << Rows{{"00:1a:2b", "x"}, {"00-11", "y"}, {"00-11", "y"}}
            << QStringList{"00:1A:2B,X", "00-11,Y", "00-11,Y"}
            << QStringList{"00 11|Y", "00 11|Y", "00:1A:2B|X"};
        QTest::newRow("gray: empty table, empty file and set")
            << "ssgmac" << QStringList{"00-1a,phones"} << 1 << Rows{} << QStringList{}
            << QStringList{};
    }

    void saves()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, initial);
        QFETCH(int, deleted);
        QFETCH(Rows, typed);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, memory);
        // Each row starts from its `initial` file, and `before` records memory as read from it.
        const Subject& subject = subjectOf(slot);
        startWith(slot, initial);
        const QStringList before = subject.memory();
        BoxCloser boxes;

        show(slot, [&](QDialog* dialog) {
            deleteFirstRows(dialog, deleted);
            addRows(dialog, typed);
            QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        // A clean Save shows no message box at all.
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(fileBytes(subject.fileName), linesBytes(lines));
        // The monitored ports change only at the next start.
        QCOMPARE(subject.memory(), slot == QLatin1String("sspor") ? before : memory);
        // The monitored ports' dialog shows what was saved, the others what memory holds.
        QStringList expected = subject.memory();
        if (slot == QLatin1String("sspor"))
            expected = QStringList(lines).replaceInStrings(QStringLiteral(","), bar);
        show(slot, [&](QDialog* dialog) {
            const QStringList shown = tableTexts(tableOf(dialog));
            // A set-backed table may list its rows in any order, so both sides are sorted before
            // comparing.
            QCOMPARE(unordered(slot) ? sorted(shown) : shown, expected);
            rejectBy(dialog, Close::Cancel);
        });
        // Reading the file again stands for a restart; afterwards memory must equal the row's
        // `memory` column for every slot, ports included.
        subject.reread();
        QCOMPARE(subject.memory(), memory);
    }

    // The dialog shows the whole set, so what "arp -a" taught is saved as static entries.
    void arpSavesLearntEntries()
    {
        // While this source is set, reading arp.txt also takes in the host's one dynamic entry,
        // 10.0.0.9. The source is emptied again right after, so later reads add nothing.
        setHostArpSource([] {
            return QByteArray("\r\nInterface: 10.0.0.5 --- 0x3\r\n"
                              "  Internet Address      Physical Address      Type\r\n"
                              "  10.0.0.9              00-0a-0b-0c-0d-0e     dynamic\r\n");
        });
        startWith(QStringLiteral("ssarp"), {QStringLiteral("printer 00-1a-2b-3c-4d-5e")});
        setHostArpSource([] { return QByteArray(); });
        show(QStringLiteral("ssarp"), [](QDialog* dialog) {
            // Two rows: the file's printer and the entry learnt from the host.
            QCOMPARE(tableOf(dialog)->rowCount(), 2);
            QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        });
        // The file holds only ASCII here, so Latin-1 decoding is exact. Lines are sorted because
        // the set writes them in no fixed order.
        QCOMPARE(sorted(QString::fromLatin1(fileBytes(QStringLiteral("arp.txt")))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)),
                 (QStringList{"10.0.0.9 00-0A-0B-0C-0D-0E", "PRINTER 00-1A-2B-3C-4D-5E"}));
        subjectOf(QStringLiteral("ssarp")).reread();
        QCOMPARE(subjectOf(QStringLiteral("ssarp")).memory(),
                 (QStringList{"10.0.0.9|00 0A 0B 0C 0D 0E ", "PRINTER|00 1A 2B 3C 4D 5E "}));
    }

    // Cancel, Escape and the close button change nothing, and the next showing shows memory.
    void rejects_data()
    {
        // Each slot is rejected once, cycling through Cancel, Escape and the close button.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<Close>("how");
        QTest::newRow("arp, Cancel") << "ssarp" << Close::Cancel;
        QTest::newRow("ports, Escape") << "sspor" << Close::Escape;
        QTest::newRow("coordinates, close button") << "sssoc" << Close::CloseButton;
        QTest::newRow("custom, Cancel") << "sscmd" << Close::Cancel;
        QTest::newRow("white, Escape") << "sswmac" << Close::Escape;
        QTest::newRow("black, close button") << "ssbmac" << Close::CloseButton;
        QTest::newRow("gray, Cancel") << "ssgmac" << Close::Cancel;
    }

    void rejects()
    {
        QFETCH(QString, slot);
        QFETCH(Close, how);
        const Subject& subject = startWithSample(slot);
        const QStringList before = subject.memory();
        const QByteArray bytes = fileBytes(subject.fileName);

        show(slot, [&](QDialog* dialog) {
            QTableWidget* table = tableOf(dialog);
            // The sample row is edited and a row of "1" cells is added, so a reject has changes to
            // throw away.
            typeCell(table, 0, 0, QStringLiteral("edited"));
            addRows(dialog, {repeated(table->columnCount(), QStringLiteral("1"))});
            rejectBy(dialog, how);
            QVERIFY(!dialog->isVisible());
        });
        // The file keeps its bytes and memory keeps its records after any of the three ways of
        // closing.
        QCOMPARE(fileBytes(subject.fileName), bytes);
        QCOMPARE(subject.memory(), before);
        show(slot, [&](QDialog* dialog) {
            // The next showing lists memory again, not the rejected edits.
            QCOMPARE(tableTexts(tableOf(dialog)), before);
            rejectBy(dialog, Close::Cancel);
        });
    }

    // A cell that holds its file's separator is refused; the dialog stays open as typed.
    void refusals_data()
    {
        // Each row is added after the sample line, so every message names "Row 2". The format is
        // "Row n, column "header": reason. Nothing was saved."
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("arp host with a blank")
            << "ssarp" << QStringList{"my host", "00-01-02-03-04-05"}
            << "Row 2, column \"Hostname\": a blank separates the fields of \"arp.txt\". Nothing was saved.";
        QTest::newRow("port socket with a comma")
            << "sspor" << QStringList{"127.0.0.3", "7", "A,1"}
            << "Row 2, column \"Socket\": \",\" separates the fields of \"controlports.txt\". Nothing was saved.";
        QTest::newRow("coordinate with a comma")
            << "sssoc" << QStringList{"B-2", "1", "1,5", "3"}
            << "Row 2, column \"X coordinate\": \",\" separates the fields of \"socketmap.txt\". Nothing was saved.";
        QTest::newRow("command with ==")
            << "sscmd" << QStringList{"Check", "test a==b"}
            << "Row 2, column \"Command\": \"==\" separates the fields of \"custom.txt\". Nothing was saved.";
        // "Check=" followed by the "==" separator would give "Check===test". There the name's own
        // "=" runs into the separator, so this name is refused as one holding "==".
        QTest::newRow("name ending in =")
            << "sscmd" << QStringList{"Check=", "test"}
            << "Row 2, column \"Name\": \"==\" separates the fields of \"custom.txt\". Nothing was saved.";
        QTest::newRow("white description with a comma")
            << "sswmac" << QStringList{"00-1a", "room 1, desk 2"}
            << "Row 2, column \"Description\": \",\" separates the fields of \"macwhitelist.txt\". Nothing was saved.";
        QTest::newRow("black MAC with a comma")
            << "ssbmac" << QStringList{"00,1a", "x"}
            << "Row 2, column \"MAC\": \",\" separates the fields of \"macblacklist.txt\". Nothing was saved.";
        QTest::newRow("socket with a line feed")
            << "sssoc" << QStringList{"A\nB", "1", "2", "3"}
            << "Row 2, column \"Socket\": a line break would end its line in \"socketmap.txt\". Nothing was saved.";
        QTest::newRow("command with a carriage return")
            << "sscmd" << QStringList{"Check", "ping %IP%\rEvil"}
            << "Row 2, column \"Command\": a line break would end its line in \"custom.txt\". Nothing was saved.";
        // The Unit cell's trailing line feed does not trigger the refusal, which names "Port
        // number" and its inner break. So the trailing line feed is trimmed away, as blanks are in
        // the saves test.
        QTest::newRow("port unit with a line feed")
            << "sspor" << QStringList{"127.0.0.3\n", "7\n8", "A-2"}
            << "Row 2, column \"Port number\": a line break would end its line in \"controlports.txt\". Nothing was saved.";
        QTest::newRow("arp host with a tab")
            << "ssarp" << QStringList{"my\thost", "00-01-02-03-04-05"}
            << "Row 2, column \"Hostname\": a blank separates the fields of \"arp.txt\". Nothing was saved.";
        QTest::newRow("arp MAC with a tab")
            << "ssarp" << QStringList{"host", "00\t01"}
            << "Row 2, column \"MAC address\": a blank separates the fields of \"arp.txt\". Nothing was saved.";
        QTest::newRow("white description Windows-1251 cannot hold")
            << "sswmac" << QStringList{"00-1a", "принтер 日本"}
            << "Row 2, column \"Description\": \"macwhitelist.txt\" cannot keep the character \"日\". Nothing was saved.";
        // The rocket lies beyond the basic plane, so a QString holds it as two UTF-16 units; the
        // message still shows the whole character.
        QTest::newRow("custom name Windows-1251 cannot hold, beyond the basic plane")
            << "sscmd" << QStringList{"Go \U0001F680", "ping %IP%"}
            << "Row 2, column \"Name\": \"custom.txt\" cannot keep the character \"\U0001F680\". Nothing was saved.";
        QTest::newRow("black row with a MAC only")
            << "ssbmac" << QStringList{"00-1b", ""}
            << "Row 2, column \"Description\": it is empty while the other cells of its row are filled. Nothing was saved.";
        QTest::newRow("gray row with a description only")
            << "ssgmac" << QStringList{"", "phones"}
            << "Row 2, column \"MAC\": it is empty while the other cells of its row are filled. Nothing was saved.";
        // A map number of a single blank counts as empty, since cells are trimmed.
        QTest::newRow("coordinates without a map number")
            << "sssoc" << QStringList{"B-2", " ", "3", "4"}
            << "Row 2, column \"Map number\": it is empty while the other cells of its row are filled. Nothing was saved.";
        QTest::newRow("arp host alone")
            << "ssarp" << QStringList{"lonely", ""}
            << "Row 2, column \"MAC address\": it is empty while the other cells of its row are filled. Nothing was saved.";
        // A cell holding only "," is refused for its separator, not for being empty.
        QTest::newRow("gray description of a comma alone")
            << "ssgmac" << QStringList{"00-1a", ","}
            << "Row 2, column \"Description\": \",\" separates the fields of \"macgraylist.txt\". Nothing was saved.";
    }

    void refusals()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        const Subject& subject = startWithSample(slot);
        const QStringList before = subject.memory();
        const QByteArray bytes = fileBytes(subject.fileName);
        // Every box that opens is recorded while the dialog stays open.
        BoxCloser boxes;

        show(slot, [&](QDialog* dialog) {
            addRows(dialog, {typed});
            // Row 0 is made current before Save, so the check below shows that the refusal moves
            // the current row to the refused row, index 1.
            tableOf(dialog)->setCurrentCell(0, 0);
            QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
            // Exactly one box opens, and its text is the full message of the data row.
            QCOMPARE(boxes.texts, QStringList{message});
            QVERIFY(dialog->isVisible());
            QTableWidget* table = tableOf(dialog);
            QCOMPARE(table->rowCount(), 2);
            QCOMPARE(tableTexts(table).last(), typed.join(bar));
            QCOMPARE(table->currentRow(), 1);
            rejectBy(dialog, Close::Cancel);
        });
        // A refused Save leaves both the file's bytes and memory untouched.
        QCOMPARE(fileBytes(subject.fileName), bytes);
        QCOMPARE(subject.memory(), before);
    }

    // A file that cannot be replaced: a warning names it, the file keeps its bytes, memory
    // is as it was before "Save", and the dialog stays open with the rows as typed.
    void failedSave_data()
    {
        // Runs for all seven slots.
        addSubjectRows();
    }

    void failedSave()
    {
        QFETCH(QString, slot);
        const Subject& subject = startWithSample(slot);
        const QStringList before = subject.memory();
        // The sample line must load as one record, so a change in memory after the failure would
        // show.
        QCOMPARE(before.size(), 1);
        const QByteArray bytes = fileBytes(subject.fileName);
        BoxCloser boxes;
        {
            // While `locked` lives, Save cannot replace the file; the scope ends the lock before
            // the last check.
            LockedFile locked(subject.fileName);
            show(slot, [&](QDialog* dialog) {
                const int columns = tableOf(dialog)->columnCount();
                addRows(dialog, {repeated(columns, QStringLiteral("typed"))});
                const QStringList typed = tableTexts(tableOf(dialog));
                // Save fails: the dialog must stay open, with the typed rows as they were and
                // memory as it was.
                QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
                QVERIFY(dialog->isVisible());
                QCOMPARE(tableTexts(tableOf(dialog)), typed);
                QCOMPARE(subject.memory(), before);
                rejectBy(dialog, Close::Cancel);
            });
            // One warning, naming the file in its first words; the rest of its text is not
            // checked.
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.first().startsWith(
                         QStringLiteral("The file \"%1\" was not saved: ").arg(subject.fileName)),
                     qPrintable(boxes.texts.first()));
            // With the immutable attribute the file still has its bytes. With the fallback the
            // path must still be the folder, so no file was written over it.
            if (locked.immutable)
                QCOMPARE(fileBytes(subject.fileName), bytes);
            else
                QVERIFY(QFileInfo(locked.path).isDir());
        }
        QCOMPARE(subject.memory(), before);
    }

    // A header wider than the form's column (the Russian ones) gets a column as wide as its
    // text; a header that fits keeps the form's width.
    void coordinateHeadersFit()
    {
        // A column must be at least as wide as its header needs. A header that needs 95 pixels or
        // fewer keeps exactly the form's 95.
        const auto check = [](const DCoord& dialog) {
            QHeaderView* header = dialog.ui->twsock->horizontalHeader();
            for (int column = 0; column < header->count(); ++column) {
                const QString text = dialog.ui->twsock->horizontalHeaderItem(column)->text();
                const int needed = header->sectionSizeHint(column);
                QVERIFY2(header->sectionSize(column) >= needed, qPrintable(text));
                if (needed <= 95)
                    QCOMPARE(header->sectionSize(column), 95);
            }
        };
        {
            DCoord english;
            // "Socket" fits whatever the font.
            QVERIFY(english.ui->twsock->horizontalHeader()->sectionSizeHint(0) <= 95);
            check(english);
        }
        QTranslator translator;
        // The Russian catalogue is installed only while the dialog is built. The checks after its
        // removal show that the headers and their widths are fixed at construction.
        dialogdriver::installRussian(&translator);
        DCoord russian;
        dialogdriver::removeRussian(&translator);
        QCOMPARE(russian.ui->twsock->horizontalHeaderItem(2)->text(), QStringLiteral("Координата X"));
        // "Координата X" needs more than 95 pixels, so `check` tests a widened column as well.
        QVERIFY(russian.ui->twsock->horizontalHeader()->sectionSizeHint(2) > 95);
        check(russian);
    }

    // "Delete" without a current row removes nothing; "Add" appends at the end, whatever
    // row is current, a row of empty items that does not become current.
    void rowButtons_data()
    {
        // Runs for all seven slots.
        addSubjectRows();
    }

    void rowButtons()
    {
        QFETCH(QString, slot);
        startWithSample(slot);
        show(slot, [&](QDialog* dialog) {
            QTableWidget* table = tableOf(dialog);
            const QStringList first = tableTexts(table);
            // Clears the current cell, so Delete has no row to remove.
            table->setCurrentCell(-1, -1);
            QTest::mouseClick(pushButton(dialog, "pbdel"), Qt::LeftButton);
            QCOMPARE(tableTexts(table), first);

            table->setCurrentCell(0, 0);
            QTest::mouseClick(pushButton(dialog, "pbadd"), Qt::LeftButton);
            QCOMPARE(table->rowCount(), 2);
            // Add leaves row 0 current rather than moving to the new row.
            QCOMPARE(table->currentRow(), 0);
            for (int column = 0; column < table->columnCount(); ++column) {
                QVERIFY(table->item(1, column));
                QCOMPARE(table->item(1, column)->text(), QString());
            }
            // Delete removes the current row 0, which is the sample line, leaving only the added
            // row of empty cells.
            QTest::mouseClick(pushButton(dialog, "pbdel"), Qt::LeftButton);
            QCOMPARE(table->rowCount(), 1);
            QCOMPARE(tableTexts(table).first(), repeated(table->columnCount(), QString()).join(bar));
            rejectBy(dialog, Close::Cancel);
        });
    }
};

// Creates the application object that the dialogs and event filters need, then runs every private
// slot as a test.
QTEST_MAIN(TestTableDialogs)
#include "test_table_dialogs.moc"
