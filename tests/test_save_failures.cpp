// Saves of every kind of settings file on a disk that is full, in a folder where no new
// file may be made (its files still writable), and both at once: the old bytes stay whole
// unless the new ones are all written. The working folder is a small tmpfs mounted in a
// mount namespace of the test's own, so it needs root; the folder is made immutable with
// chattr, which holds for root too.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "config/list_files.h"
#include "config/settings_files.h"
#include "platform/host_arp.h"
#include "poll/arp_table.h"
#include "support/dialog_driver.h"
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

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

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

// What a dialog shows: its table's cells, then the texts of its line edits and spin boxes.
QStringList shownTexts(QDialog* dialog)
{
    QStringList texts;
    if (auto* table = dialog->findChild<QTableWidget*>()) {
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    }
    for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        texts << edit->text();
    return texts;
}

bool chattr(const QString& flag, const QString& path)
{
    return QProcess::execute(QStringLiteral("chattr"), {flag, path}) == 0;
}

}  // namespace

class TestSaveFailures : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;
    QString home;
    QString disk;

    // The kind's sample in its file on the small disk, read into memory.
    const Kind& lay(const QString& name)
    {
        const Kind& kind = *kinds().constFind(name);
        QFile file(kind.file);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(linesBytes(kind.sample));
        file.close();
        kind.reread();
        return kind;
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
        QVERIFY(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") == 0);
        QVERIFY(QFile::copy(home + QStringLiteral("/plan.bmp"), disk + QStringLiteral("/plan.bmp")));
        QVERIFY(QDir::setCurrent(disk));
    }

    void cleanup()
    {
        chattr(QStringLiteral("-i"), disk);
        QDir::setCurrent(home);
        QVERIFY(::umount(QFile::encodeName(disk).constData()) == 0);
    }

    void fullDiskKeepsTheFile_data() { addKinds(); }

    // Nothing can be written: the file keeps its bytes, one warning names it, no temporary
    // file is left, and a settings or table dialog stays open as changed while memory is as
    // before.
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
        QCOMPARE(stayedOpen, under.family != Family::List);
        if (under.family != Family::List) {
            QStringList shownAfter;
            showDialog(window, under.slot, [&](QDialog* dialog) {
                shownAfter = shownTexts(dialog);
                click(cancelButton(dialog));
            });
            QCOMPARE(shownAfter, shownBefore);
        }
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
};

// The mount namespace is made before any thread starts, so that every thread has it.
int main(int argc, char** argv)
{
    privateMounts = ::unshare(CLONE_NEWNS) == 0
                    && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSaveFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_save_failures.moc"
