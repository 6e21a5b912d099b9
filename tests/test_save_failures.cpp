// Saves of every kind of settings file on a disk that is full, in a folder where no new
// file may be made (its files still writable), and both at once: the old bytes stay whole
// unless the new ones are all written. Rewritten where it lies, a file is saved by a child
// process under ptrace, killed or made to fail at each of its calls on the file. The working folder is a small tmpfs mounted in a
// mount namespace of the test's own, so it needs root; the folder is made immutable with
// chattr, which holds for root too.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "config/list_files.h"
#include "config/settings_files.h"
#include "dialogs/dialog_frame.h"
#include "platform/host_arp.h"
#include "poll/arp_table.h"
#include "support/dialog_driver.h"
#include "support/file_call_tracer.h"
#include "support/monitor_window.h"
#include "support/small_disk.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <functional>

using namespace dialogdriver;
using smalldisk::fillDisk;

namespace {

bool privateMounts = false;

enum class Family { Settings, Table, List };

struct Kind {
    void (mwTrap::*slot)();
    QString file;
    QStringList sample;
    // Memory as the next start reads the file.
    std::function<void()> reread;
    Family family;
    // An edit in the dialog that changes what "Save" writes.
    std::function<void(QDialog*)> change;
};

void rereadMacs(QSet<MacListEntry*>& list, void (*reader)())
{
    {
        QMutexLocker locker(&dataLock);
        freeAll(list);
    }
    reader();
}

void changeFirstCell(QDialog* dialog)
{
    dialog->findChild<QTableWidget*>()->item(0, 0)->setText(QStringLiteral("changed"));
}

// Takes the first entry off the loaded list.
void removeFirstEntry(QDialog* dialog)
{
    for (QListWidget* list : dialog->findChildren<QListWidget*>())
        if (list->objectName().startsWith(QLatin1String("lwload")))
            list->setCurrentRow(0);
    for (const char* name : {"ppdel", "pbdel"})
        if (auto* button = dialog->findChild<QPushButton*>(QLatin1String(name)))
            click(button);
}

const QMap<QString, Kind>& kinds()
{
    static const QMap<QString, Kind> all{
        {"general",
         {&mwTrap::ssgen, "setting.txt", {"community_read=ro", "community_write=rw"},
          readSettingsFile, Family::Settings,
          [](QDialog* d) { d->findChild<QLineEdit*>("lecomread")->setText("changed"); }}},
        {"alerts",
         {&mwTrap::ssale, "alerts.txt", {"limit_pu_yellow=50"}, readAlertsFile, Family::Settings,
          [](QDialog* d) { d->findChild<QSpinBox*>("sbloadyellow")->setValue(33); }}},
        {"oid",
         {&mwTrap::ssoid, "oid.txt", {"oidSpeed=1.2.3"}, readOidFile, Family::Settings,
          [](QDialog* d) { d->findChild<QLineEdit*>("leBandwidth")->setText("9.9.9"); }}},
        {"filters",
         {&mwTrap::ssflt, "filters.txt", {"any,1.3.6.1.6.3.1.1.5.1,discard"}, readFilterFile,
          Family::Table, [](QDialog* d) {
              d->findChild<QLineEdit*>("leOID")->setText("1.3.6.1.6.3.1.1.5.4");
              click(d->findChild<QPushButton*>("pbAdd"));
          }}},
        {"arp",
         {&mwTrap::ssarp, "arp.txt", {"pc 00-01-02-03-04-05"}, on_action_arp_triggered,
          Family::Table, changeFirstCell}},
        {"ports",
         {&mwTrap::sspor, "controlports.txt", {"127.0.0.2,5,A-1"}, ctrlPortList, Family::Table,
          changeFirstCell}},
        {"coordinates",
         {&mwTrap::sssoc, "socketmap.txt", {"A-1,0,10,20"}, readSocketMap, Family::Table,
          changeFirstCell}},
        {"custom",
         {&mwTrap::sscmd, "custom.txt", {"Ping==ping %IP%"}, readCustomCommands, Family::Table,
          changeFirstCell}},
        {"white",
         {&mwTrap::sswmac, "macwhitelist.txt", {"00-1a,x"},
          [] { rereadMacs(whiteMacs, read_white_mac); }, Family::Table, changeFirstCell}},
        {"black",
         {&mwTrap::ssbmac, "macblacklist.txt", {"00-1b,y"},
          [] { rereadMacs(blackMacs, read_black_mac); }, Family::Table, changeFirstCell}},
        {"gray",
         {&mwTrap::ssgmac, "macgraylist.txt", {"00-1c,z"},
          [] { rereadMacs(grayMacs, read_gray_mac); }, Family::Table, changeFirstCell}},
        {"mib",
         {&mwTrap::ssmib, "loadmib.txt", {"missing.mib"}, [] {}, Family::List, removeFirstEntry}},
        {"maps",
         {&mwTrap::ssmap, "maplist.txt", {"plan.bmp"}, readMapList, Family::List,
          removeFirstEntry}},
    };
    return all;
}

// What a dialog shows: its table's cells, the entries of its lists, then the texts of its
// line edits and spin boxes.
QStringList shownTexts(QDialog* dialog)
{
    QStringList texts;
    if (auto* table = dialog->findChild<QTableWidget*>()) {
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    }
    for (const QListWidget* list : dialog->findChildren<QListWidget*>())
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
    for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        texts << edit->text();
    return texts;
}

bool chattr(const QString& flag, const QString& path)
{
    return QProcess::execute(QStringLiteral("chattr"), {flag, path}) == 0;
}

const char* const saveChildFlag = "--save-child";

// The traced child: writes the lines that follow the file name and prints why it failed.
int saveChild(int argc, char** argv)
{
    QStringList lines;
    for (int i = 3; i < argc; ++i)
        lines << QString::fromLocal8Bit(argv[i]);
    const QString reason = writeConfigFile(QString::fromLocal8Bit(argv[2]), lines);
    std::fputs(reason.toLocal8Bit().constData(), stdout);
    return reason.isEmpty() ? 0 : 1;
}

// Saves `lines` into `name` in a child process, asking `decide` at each of its calls on it.
filecalls::Outcome tracedSave(const QString& name, const QStringList& lines,
                              const std::function<filecalls::Step(const filecalls::Call&)>& decide)
{
    QList<QByteArray> arguments{saveChildFlag, QFile::encodeName(name)};
    for (const QString& line : lines)
        arguments << line.toLocal8Bit();
    return filecalls::run(arguments, name, decide);
}

// A rewrite of "controlports.txt" from `old` to `lines`.
struct Rewrite {
    const char* tag;
    QByteArray old;
    QStringList lines;
};

QList<Rewrite> rewrites()
{
    QStringList older;
    QStringList newer;
    for (int port = 1; port <= 6; ++port) {
        older << QStringLiteral("127.0.0.2,%1,A-%1").arg(port);
        newer << QStringLiteral("127.0.0.30,%1,Room-%1").arg(port + 10);
    }
    return {
        {"3 lines to 6", linesBytes(older.mid(0, 3)), newer},
        {"6 lines to 2", linesBytes(older), newer.mid(0, 2)},
        {"no last line feed, to 1 line", linesBytes(older.mid(0, 3)).chopped(1), newer.mid(0, 1)},
    };
}

// `bytes` read as `text`: they are its bytes, maybe followed by line feeds alone.
bool readsAs(const QByteArray& bytes, const QByteArray& text)
{
    return bytes.startsWith(text) && bytes.count('\n') - text.count('\n') == bytes.size() - text.size();
}

}  // namespace

class TestSaveFailures : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;
    QString home;
    QString disk;

    static void layBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    // The kind's sample in its file on the small disk, followed by `tail`, read into memory.
    const Kind& lay(const QString& name, const QByteArray& tail = QByteArray())
    {
        const Kind& kind = *kinds().constFind(name);
        layBytes(kind.file, linesBytes(kind.sample) + tail);
        kind.reread();
        return kind;
    }

    QStringList shownBy(const Kind& kind)
    {
        QStringList shown;
        showDialog(window, kind.slot, [&](QDialog* dialog) {
            shown = shownTexts(dialog);
            click(cancelButton(dialog));
        });
        return shown;
    }

    void addKinds()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& name : kinds().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Runs the kind's dialog, changes it when asked and presses "Save"; a dialog left open
    // by a failed save is cancelled. The warnings shown, and whether the dialog stayed open
    // as it was before "Save".
    QStringList save(const Kind& kind, bool changed, bool* stayedOpen)
    {
        *stayedOpen = false;
        return showDialog(window, kind.slot, [&](QDialog* dialog) {
            if (changed)
                kind.change(dialog);
            const QStringList typed = shownTexts(dialog);
            click(saveButton(dialog));
            if (dialog->isVisible()) {
                *stayedOpen = shownTexts(dialog) == typed;
                click(cancelButton(dialog));
            }
        });
    }

private slots:
    void initTestCase()
    {
        if (!privateMounts)
            QSKIP("needs root for a mount namespace of its own");
        setHostArpSource([] { return QByteArray(); });
        window = monwindow::open(11181);
        home = QDir::currentPath();
        disk = home + QStringLiteral("/disk");
        QDir().mkpath(disk);
        // A map the map list can keep.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(home + QStringLiteral("/plan.bmp")));
    }

    void cleanupTestCase()
    {
        if (!window)
            return;
        monwindow::close(window);
        QFile::remove(home + QStringLiteral("/plan.bmp"));
        QDir().rmdir(disk);
        setHostArpSource(nullptr);
    }

    void init()
    {
        QVERIFY(smalldisk::mount(disk));
        QVERIFY(QFile::copy(home + QStringLiteral("/plan.bmp"), disk + QStringLiteral("/plan.bmp")));
        QVERIFY(QDir::setCurrent(disk));
    }

    void cleanup()
    {
        chattr(QStringLiteral("-i"), disk);
        QDir::setCurrent(home);
        QVERIFY(smalldisk::unmount(disk));
    }

    void fullDiskKeepsTheFile_data() { addKinds(); }

    // Nothing can be written: the file keeps its bytes, one warning names it, no temporary
    // file is left, and the dialog stays open as changed while memory is as before.
    void fullDiskKeepsTheFile()
    {
        QFETCH(QString, kind);
        const Kind& under = lay(kind);
        const QByteArray old = fileBytes(under.file);
        QStringList shownBefore;
        showDialog(window, under.slot, [&](QDialog* dialog) {
            shownBefore = shownTexts(dialog);
            click(cancelButton(dialog));
        });
        fillDisk(disk);

        bool stayedOpen = false;
        // Taking a list's only entry off would write no byte, which needs no room.
        const QStringList boxes = save(under, under.family != Family::List, &stayedOpen);
        checkSaveWarning(boxes, true, under.file);
        QCOMPARE(fileBytes(under.file), old);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
                 sorted({QStringLiteral("filler"), QStringLiteral("plan.bmp"), under.file}));
        QVERIFY(stayedOpen);
        QStringList shownAfter;
        showDialog(window, under.slot, [&](QDialog* dialog) {
            shownAfter = shownTexts(dialog);
            click(cancelButton(dialog));
        });
        QCOMPARE(shownAfter, shownBefore);
    }

    void roomAgainSaves_data() { addKinds(); }

    // A save that failed on a full disk leaves the dialog working: once there is room, "Save"
    // in the same showing writes what a save with room writes, and closes the dialog.
    void roomAgainSaves()
    {
        QFETCH(QString, kind);
        const Kind& under = lay(kind);
        const bool changed = under.family != Family::List;
        bool stayedOpen = false;
        QCOMPARE(save(under, changed, &stayedOpen), QStringList());
        const QByteArray expected = fileBytes(under.file);

        lay(kind);
        fillDisk(disk);
        bool openAfterFailure = false;
        bool closedBySave = false;
        const QStringList boxes = showDialog(window, under.slot, [&](QDialog* dialog) {
            if (changed)
                under.change(dialog);
            click(saveButton(dialog));
            openAfterFailure = dialog->isVisible();
            QFile::remove(QStringLiteral("filler"));
            click(saveButton(dialog));
            closedBySave = !dialog->isVisible();
            if (!closedBySave)
                click(cancelButton(dialog));
        });
        checkSaveWarning(boxes, true, under.file);
        QVERIFY(openAfterFailure);
        QVERIFY(closedBySave);
        QCOMPARE(fileBytes(under.file), expected);
    }

    void readOnlyFolderSaves_data() { addKinds(); }

    // Where no file may be made beside it, the file is rewritten where it lies: it ends
    // with the bytes a save into a writable folder gives.
    void readOnlyFolderSaves()
    {
        QFETCH(QString, kind);
        const Kind& under = lay(kind);
        bool stayedOpen = false;
        QCOMPARE(save(under, true, &stayedOpen), QStringList());
        const QByteArray expected = fileBytes(under.file);
        QVERIFY(expected != linesBytes(under.sample));

        lay(kind);
        if (!chattr(QStringLiteral("+i"), disk))
            QSKIP("chattr +i does not work on tmpfs with this kernel");
        QVERIFY(!QFile(disk + QStringLiteral("/new")).open(QIODevice::WriteOnly));
        QCOMPARE(save(under, true, &stayedOpen), QStringList());
        QCOMPARE(fileBytes(under.file), expected);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
                 sorted({QStringLiteral("plan.bmp"), under.file}));
    }

    // The communities are secrets: rewritten in place, the file is the owner's alone too.
    void readOnlyFolderSettingIsOwnerOnly()
    {
        lay(QStringLiteral("general"));
        QVERIFY(::chmod("setting.txt", 0644) == 0);
        if (!chattr(QStringLiteral("+i"), disk))
            QSKIP("chattr +i does not work on tmpfs with this kernel");
        const QStringList boxes = showDialog(window, &mwTrap::ssgen, [](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("lecomread")->setText("secret");
            click(saveButton(dialog));
        });
        QCOMPARE(boxes, QStringList());
        struct stat info {};
        QVERIFY(::stat("setting.txt", &info) == 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QVERIFY(fileBytes("setting.txt").startsWith("community_read=secret\ncommunity_write=rw\n"));
    }

    // Rewritten in place on a full disk, a file that must grow is not cut short: the room
    // it lacks is missed before any old byte is touched.
    void readOnlyFolderFullDiskKeepsTheFile()
    {
        lay(QStringLiteral("general"));
        const QByteArray old = fileBytes("setting.txt");
        fillDisk(disk);
        if (!chattr(QStringLiteral("+i"), disk))
            QSKIP("chattr +i does not work on tmpfs with this kernel");
        const QStringList boxes = showDialog(window, &mwTrap::ssgen, [](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("lecomread")->setText(QString(6000, QLatin1Char('c')));
            click(saveButton(dialog));
            if (dialog->isVisible())
                click(cancelButton(dialog));
        });
        checkSaveWarning(boxes, true, QStringLiteral("setting.txt"));
        QCOMPARE(fileBytes("setting.txt"), old);
    }

    void paddedFileReadsAsItsLines_data() { addKinds(); }

    // A file rewritten in place may hold blank lines after its new ones for a moment:
    // every reader skips them, so the dialog shows what it shows without them.
    void paddedFileReadsAsItsLines()
    {
        QFETCH(QString, kind);
        const QStringList shown = shownBy(lay(kind));
        QCOMPARE(shownBy(lay(kind, QByteArray(40, '\n'))), shown);
    }

    void killedMidRewriteLeavesOldOrNew_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QStringList>("lines");
        for (const Rewrite& rewrite : rewrites())
            QTest::newRow(rewrite.tag) << rewrite.old << rewrite.lines;
    }

    // Killed at any stop on the file, before or after each call, the rewrite leaves the old
    // lines or the new ones; run to its end, it syncs the file after its last change.
    void killedMidRewriteLeavesOldOrNew()
    {
        QFETCH(QByteArray, old);
        QFETCH(QStringList, lines);
        if (!filecalls::available())
            QSKIP("calls are traced on x86-64 only");
        const QString name = QStringLiteral("controlports.txt");
        const QByteArray expected = linesBytes(lines);
        layBytes(name, old);
        if (!chattr(QStringLiteral("+i"), disk))
            QSKIP("chattr +i does not work on tmpfs with this kernel");
        bool leftOld = false;
        bool leftNew = false;
        for (int stop = 0; stop < 1000; ++stop) {
            layBytes(name, old);
            int calls = 0;
            QList<quint64> changes;
            const filecalls::Outcome outcome =
                tracedSave(name, lines, [&](const filecalls::Call& call) {
                    if (calls++ == stop)
                        return filecalls::Step::Kill;
                    if (call.entry && filecalls::changesFile(call.number))
                        changes << call.number;
                    return filecalls::Step::Go;
                });
            const QByteArray now = fileBytes(name);
            const bool isOld = readsAs(now, old);
            const bool isNew = readsAs(now, expected);
            QVERIFY2(isOld || isNew,
                     qPrintable(QStringLiteral("killed at stop %1: \"%2\"")
                                    .arg(stop)
                                    .arg(QString::fromLatin1(now).replace('\n', "|"))));
            if (!outcome.killed) {
                QCOMPARE(outcome.exitCode, 0);
                QCOMPARE(now, expected);
                QVERIFY(!changes.isEmpty() && filecalls::syncsFile(changes.last()));
                break;
            }
            leftOld = leftOld || isOld;
            leftNew = leftNew || isNew;
        }
        QVERIFY(leftOld);
        QVERIFY(leftNew);
    }

    void failedCallPutsTheOldBytesBack_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("reserves");
        for (const Rewrite& rewrite : rewrites())
            QTest::newRow(rewrite.tag) << rewrite.old << rewrite.lines << true;
        const Rewrite grow = rewrites().first();
        QTest::addRow("%s, on a file system that reserves no room", grow.tag)
            << grow.old << grow.lines << false;
    }

    // Each call that writes, cuts, reserves or syncs the file, made to fail with an I/O
    // error in turn: the save reports it, and the file holds its old bytes.
    void failedCallPutsTheOldBytesBack()
    {
        QFETCH(QByteArray, old);
        QFETCH(QStringList, lines);
        QFETCH(bool, reserves);
        if (!filecalls::available())
            QSKIP("calls are traced on x86-64 only");
        const QString name = QStringLiteral("controlports.txt");
        layBytes(name, old);
        if (!chattr(QStringLiteral("+i"), disk))
            QSKIP("chattr +i does not work on tmpfs with this kernel");
        bool syncFailed = false;
        for (int failing = 0; failing < 100; ++failing) {
            layBytes(name, old);
            int changes = 0;
            bool injected = false;
            const filecalls::Outcome outcome =
                tracedSave(name, lines, [&](const filecalls::Call& call) {
                    if (!reserves && call.entry && call.number == SYS_fallocate)
                        return filecalls::Step::FailAsUnsupported;
                    if (!call.entry || !filecalls::changesFile(call.number) || changes++ != failing)
                        return filecalls::Step::Go;
                    injected = true;
                    syncFailed = syncFailed || filecalls::syncsFile(call.number);
                    return filecalls::Step::FailWithEio;
                });
            if (!injected) {
                QCOMPARE(outcome.exitCode, 0);
                QCOMPARE(fileBytes(name), linesBytes(lines));
                break;
            }
            QCOMPARE(outcome.exitCode, 1);
            QCOMPARE(QString::fromLocal8Bit(outcome.output), qt_error_string(EIO));
            QCOMPARE(fileBytes(name), old);
        }
        QVERIFY(syncFailed);
    }
};

// The mount namespace is made before any thread starts, so that every thread has it. A
// traced child already runs in its parent's.
int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], saveChildFlag) == 0)
        return saveChild(argc, argv);
    privateMounts = smalldisk::enterPrivateMounts();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSaveFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_save_failures.moc"
