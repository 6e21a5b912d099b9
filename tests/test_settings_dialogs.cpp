// The general, alert-limit and OID dialogs, driven as a user would: fill from memory,
// "Save" rewrites the file byte for byte, Cancel/Escape/close change nothing, a community
// holding "=" is refused, a failed save warns and keeps the old file, memory and dialog.
#include "app/translation.h"
#include "config/settings_files.h"
#include "dialogs/alerts_dialog.h"
#include "dialogs/general_dialog.h"
#include "dialogs/oid_dialog.h"
#include "support/config_bytes.h"
#include "support/modal_driver.h"
#include "support/monitor_window.h"
#include "ui_alerts_dialog.h"
#include "ui_general_dialog.h"
#include "ui_oid_dialog.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

using Slot = void (mwTrap::*)();

// Reads the whole file. A file that cannot be opened gives "<missing>", so it never equals the
// empty bytes that expectedBytes makes for an empty list.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What the dialogs must write: each line in Windows-1251 followed by one line feed.
QByteArray expectedBytes(const QStringList& lines)
{
    // For example, {"a=1", "b=2"} becomes "a=1\nb=2\n", with no carriage returns and a line feed
    // after the last line too; an empty list gives empty bytes.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += configbytes::cp1251(line) + '\n';
    return bytes;
}

// Replaces the text of a line edit or spin box by typing, one key per character.
void typeText(QWidget* field, const QString& text)
{
    // Selecting everything first makes the typed keys replace the field's text rather than add to
    // it.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    // Nothing is typed for empty text, so Backspace is what erases the selected text.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    // Each character goes as its own key event carrying only text, so characters with no Qt key
    // code, such as Cyrillic, still arrive as typed input.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Any field that is not a line edit is taken to be a spin box; its text is what the box displays,
// which shows any clamping or rounding it did.
QString shownText(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    return qobject_cast<QAbstractSpinBox*>(field)->text();
}

// Each dialog here is expected to hold one button box; the first one found is used.
QDialogButtonBox* buttonBoxOf(QDialog* dialog)
{
    return dialog->findChild<QDialogButtonBox*>();
}

// A mouse click on the standard button goes through the same clicked path a user's click would.
void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(buttonBoxOf(dialog)->button(which), Qt::LeftButton);
}

// Catches the next message box as it is shown, hands back its text and closes it. Caught
// at its showing, so another closer of boxes cannot take it first.
class BoxCatcher : public QObject {
public:
    // A filter on the application sees the events of every object, so a box is caught whatever its
    // parent is.
    BoxCatcher() { qApp->installEventFilter(this); }
    // Null until a box is caught. The null check in eventFilter makes one catcher take only the
    // first box.
    QString text;
    // Stays empty when the caught box has no Ok button.
    QString okText;

protected:
    // Runs for every event in the application while installed, so it returns early in effect for
    // anything that is not a message box being shown.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        // The text is read at Show, before anything could close the box.
        if (box && event->type() == QEvent::Show && text.isNull()) {
            text = box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                okText = ok->text();
            // Removing itself leaves any later boxes to other catchers.
            qApp->removeEventFilter(this);
            // Closing is queued rather than done inside the Show event, so the box first finishes
            // showing and enters its own loop. With the box as context, the call is dropped if the
            // box is deleted first.
            QTimer::singleShot(0, box, [box]() { box->done(0); });
        }
        // Returning false lets the Show event reach the box as usual.
        return false;
    }
};

// A shared pointer lets the act that shows the box and the test body after show() read the same
// catch. The catcher is armed as it is made, so it is made just before the press that brings the
// box up.
std::shared_ptr<BoxCatcher> closeNextBox()
{
    return std::make_shared<BoxCatcher>();
}

// Runs a showing slot with `act` applied to its dialog; `act` ends the dialog.
void show(mwTrap* window, Slot slot, std::function<void(QDialog*)> act)
{
    // The act is registered before the slot runs, so it is in place when the slot shows the
    // dialog. show returns once the slot has.
    modal::whenShown(std::move(act));
    (window->*slot)();
}

// These are the exact words the files hold for switches.
QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The settings in memory, as the lines of their files (without the version line).
QStringList generalMemory()
{
    // dataLock is held for the whole read, so the nine values are one snapshot. Their order is
    // that of setting.txt without its version line.
    QMutexLocker locker(&dataLock);
    return {"community_read=" + community_read,
            "community_write=" + community_write,
            "port_trap=" + port_trap,
            "pollperiod=" + QString::number(pollperiod),
            "resolving_name=" + onOff(resolving_name),
            "check_mac_white_list=" + onOff(check_mac_white_list),
            "check_mac_black_list=" + onOff(check_mac_black_list),
            "check_mac_show_self=" + onOff(check_mac_show_self),
            "check_mac_gray_list=" + onOff(check_mac_gray_list)};
}

QStringList alertMemory()
{
    // The alert lines are built under the same lock as the other memory readers.
    QMutexLocker locker(&dataLock);
    return configbytes::alertLines();
}

// One "key=value" line for each OID setting, in oidSettings() order, read through each setting's
// pointer to its current value.
QStringList oidMemory()
{
    QMutexLocker locker(&dataLock);
    QStringList lines;
    for (const OidSetting& setting : oidSettings())
        lines << QLatin1String(setting.key) + '=' + *setting.variable;
    return lines;
}

QStringList allMemory()
{
    // All settings at once, used to show that a dialog that refused or failed changed none of
    // them.
    return generalMemory() + alertMemory() + oidMemory();
}

// The settings as the readers give them from the files, as at the next start.
void restart()
{
    // Rereads the three files in turn, replacing memory as a fresh start would.
    readSettingsFile();
    readAlertsFile();
    readOidFile();
}

// The file holds `expected`, as memory does; after a restart memory holds `afterRestart`.
void checkSaved(const QString& file, QStringList (*memory)(), const QStringList& expected,
                const QStringList& afterRestart)
{
    // The file is checked byte for byte, memory must match it straight after the save, and
    // afterRestart differs from expected only where the reader skips an empty value.
    QCOMPARE(fileBytes(file), expectedBytes(expected));
    QCOMPARE(memory(), expected);
    restart();
    QCOMPARE(memory(), afterRestart);
}

// Lays the three files and reads them into memory.
void load(const QStringList& setting, const QStringList& alerts, const QStringList& oid)
{
    // The files are written first and then read, so memory and the files agree before a dialog
    // opens.
    appfolder::writeFile(QStringLiteral("setting.txt"), setting);
    appfolder::writeFile(QStringLiteral("alerts.txt"), alerts);
    appfolder::writeFile(QStringLiteral("oid.txt"), oid);
    restart();
}

void loadSample()
{
    // The sample gives communities "ro" and "rw" and OID speed "1.2.3", which the tests check when
    // a dialog is shown again or mended.
    load({"community_read=ro", "community_write=rw", "pollperiod=60"},
         {"limit_pu_yellow=50", "limit_pe_red=0.3"}, {"oidSpeed=1.2.3", "oidIdVLAN=none"});
}

// The 28 lines of "oid.txt" with the built-in OIDs.
const QStringList defaultOidLines = {
    "oidSpeed=1.3.6.1.2.1.2.2.1.5",
    "oidAdmin=1.3.6.1.2.1.2.2.1.7",
    "oidOper=1.3.6.1.2.1.2.2.1.8",
    "oidOctetIn=1.3.6.1.2.1.2.2.1.10",
    "oidUcastIn=1.3.6.1.2.1.2.2.1.11",
    "oidNUcastIn=1.3.6.1.2.1.2.2.1.12",
    "oidErrorIn=1.3.6.1.2.1.2.2.1.14",
    "oidOctetOut=1.3.6.1.2.1.2.2.1.16",
    "oidUcastOut=1.3.6.1.2.1.2.2.1.17",
    "oidNUcastOut=1.3.6.1.2.1.2.2.1.18",
    "oidErrorOut=1.3.6.1.2.1.2.2.1.20",
    "oidMACTable=1.3.6.1.2.1.17.4.3.1.1",
    "oidPortTable=1.3.6.1.2.1.17.4.3.1.2",
    "oidStatTable=1.3.6.1.2.1.17.4.3.1.3",
    "oidNameVLAN=1.3.6.1.2.1.17.7.1.4.2.1.4.0",
    "oidTableVLAN=1.3.6.1.2.1.17.7.1.4.3.1.1",
    "oidIdVLAN=1.3.6.1.2.1.17.7.1.4.5.1.1",
    "oidNamePort=1.3.6.1.2.1.31.1.1.1.1",
    "oidMulticastIn=1.3.6.1.2.1.31.1.1.1.2",
    "oidBroadcastIn=1.3.6.1.2.1.31.1.1.1.3",
    "oidMulticastOut=1.3.6.1.2.1.31.1.1.1.4",
    "oidBroadcastOut=1.3.6.1.2.1.31.1.1.1.5",
    "oidClearFDB1=1.3.6.1.4.1.171.10.94.89.89.1.2.0",
    "oidTypeFDB1=i",
    "oidValueFDB1=7",
    "oidClearFDB2=1.3.6.1.4.1.171.12.1.2.11.1.0",
    "oidTypeFDB2=i",
    "oidValueFDB2=2",
};

// `lines` with the line of each key in `changes` ("key=value") replaced.
QStringList withLines(QStringList lines, const QStringList& changes)
{
    // The key keeps its "=", so "oidSpeed=1.2.3" matches only lines that begin "oidSpeed=". A
    // longer key sharing the prefix is never matched, and a key found on no line adds nothing.
    for (const QString& change : changes) {
        const QString key = change.section(QLatin1Char('='), 0, 0) + '=';
        for (QString& line : lines)
            if (line.startsWith(key))
                line = change;
    }
    return lines;
}

// Field object name and text typed into it, as "name:text".
using Typing = QStringList;

void typeAll(QDialog* dialog, const Typing& typing)
{
    for (const QString& entry : typing) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        typeText(dialog->findChild<QWidget*>(entry.left(colon)), entry.mid(colon + 1));
    }
}

// One dialog with a field to change, for the cases all three share.
struct DialogUnderTest {
    // The slot that shows the dialog and the file its save writes.
    Slot slot;
    QString file;
    // Object name of a field, and text differing from what loadSample gives it, so a change is
    // always visible.
    QString field;
    QString typed;
};

// The order general, alerts, oid is what the int "dialog" column of the data functions indexes: 0,
// 1 and 2.
const DialogUnderTest dialogs[] = {
    {&mwTrap::ssgen, "setting.txt", "lecomread", "typed"},
    {&mwTrap::ssale, "alerts.txt", "sbloadyellow", "33"},
    {&mwTrap::ssoid, "oid.txt", "leBandwidth", "9.9.9"},
};

// The three ways a user can reject a dialog.
enum class Ending { CancelButton, EscapeKey, CloseButton };

}  // namespace

// Registers Ending so it can be a QTest data column.
Q_DECLARE_METATYPE(Ending)

class TestSettingsDialogs : public QObject {
    Q_OBJECT

    mwTrap* window = nullptr;

private slots:
    // The C locale keeps the texts in English until russianTexts asks for Russian.
    void initTestCase()
    {
        qputenv("LANG", "C.UTF-8");
        window = monwindow::open(11193);
    }

    // Takes out the alert and OID files the tests have written.
    void cleanupTestCase()
    {
        monwindow::close(window);
        appfolder::removeFiles({"alerts.txt", "oid.txt"});
    }

    // Each _data function fills the rows that its test of the same name runs once for.
    void generalSaves_data();
    void generalSaves();
    void communityWithSeparatorIsRefused_data();
    void communityWithSeparatorIsRefused();
    void settingFileIsOwnerOnly_data();
    void settingFileIsOwnerOnly();
    void alertsSave_data();
    void alertsSave();
    void oidSaves_data();
    void oidSaves();
    void oidDefaultThenCancelChangesNothing();
    void rejectingChangesNothing_data();
    void rejectingChangesNothing();
    void failedSaveWarnsAndKeepsTheFile_data();
    void failedSaveWarnsAndKeepsTheFile();
    void textRefusals_data();
    void textRefusals();
    void russianTexts();
    void russianLabelsFit();
};

void TestSettingsDialogs::generalSaves_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("readAfterRestart");

    // Builds setting.txt as it must be saved, with the version line fixed at index 3. The switches
    // string holds one character per key, '1' for true, so "10001" turns on resolving_name and
    // check_mac_gray_list only.
    const auto lines = [](const QString& read, const QString& write, const QString& port,
                          const QString& poll, const QString& switches) {
        QStringList result{"community_read=" + read, "community_write=" + write,
                           "port_trap=" + port, "version_snmp=SNMP_VERSION_2c",
                           "pollperiod=" + poll};
        const QStringList keys{"resolving_name", "check_mac_white_list", "check_mac_black_list",
                               "check_mac_show_self", "check_mac_gray_list"};
        for (int i = 0; i < keys.size(); ++i)
            result << keys[i] + '=' + onOff(switches[i] == '1');
        return result;
    };

    // A non-numeric port and a poll period of 5 come back as 1 and 10, the spin boxes' lowest
    // values. The write community missing from the file shows as "quendle".
    QTest::newRow("low values raised by the spin boxes")
        << QStringList{"port_trap=abc", "pollperiod=5", "community_read=ro"} << Typing{}
        << QStringList{} << lines("ro", "quendle", "1", "10", "00000") << "ro";
    // 70000 and 200000 are lowered to 65000 and 100000, and "yes" and "TRUE" are both read as on.
    QTest::newRow("high values lowered, switches kept")
        << QStringList{"port_trap=70000", "pollperiod=200000", "resolving_name=yes",
                       "check_mac_gray_list=TRUE"}
        << Typing{} << QStringList{} << lines("brisol", "quendle", "65000", "100000", "10001")
        << "brisol";
    // Text goes to the file as typed, including Cyrillic and the leading and trailing blanks of
    // the write community.
    QTest::newRow("typed: Cyrillic, blanks kept, every switch ticked")
        << QStringList{}
        << Typing{"lecomread:чтение", "lecomwrite: pub lic ", "sbport:16200", "sbpool:60"}
        << QStringList{"cbdns", "cbwhitelist", "cbblacklist", "cbshowmac", "cbgraylist"}
        << lines("чтение", " pub lic ", "16200", "60", "11111") << "чтение";
    // Space on a box the file had turned on turns it off, so every switch ends false.
    QTest::newRow("switches ticked off")
        << QStringList{"check_mac_white_list=true", "check_mac_show_self=yes"} << Typing{}
        << QStringList{"cbwhitelist", "cbshowmac"}
        << lines("brisol", "quendle", "162", "300", "00000") << "brisol";
    // The reader skips a line without a value: the built-in community is back after a start.
    QTest::newRow("emptied community")
        << QStringList{"community_read=ro"} << Typing{"lecomread:"} << QStringList{}
        << lines("", "quendle", "162", "300", "00000") << "brisol";
}

// Takes its row, saves through the general dialog and checks the file, memory and memory after a
// start.
void TestSettingsDialogs::generalSaves()
{
    QFETCH(QStringList, file);
    QFETCH(Typing, typing);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, expected);
    QFETCH(QString, readAfterRestart);

    // The alert and OID files get no lines, so only setting.txt shapes what the dialog shows.
    load(file, {}, {});
    QString version;
    bool versionEnabled = true;
    int versionCount = 0;
    // The version combo is read before typing, showing what the dialog offers on opening.
    show(window, &mwTrap::ssgen, [&](QDialog* dialog) {
        auto* combo = dialog->findChild<QComboBox*>("cbversion");
        version = combo->currentText();
        versionEnabled = combo->isEnabled();
        versionCount = combo->count();
        typeAll(dialog, typing);
        for (const QString& box : ticked)
            QTest::keyClick(dialog->findChild<QCheckBox*>(box), Qt::Key_Space);
        // Ok ends the dialog, as show() requires of its act.
        press(dialog, QDialogButtonBox::Ok);
    });

    QCOMPARE(version, QStringLiteral("SNMPv2c"));
    QVERIFY(!versionEnabled);
    QCOMPARE(versionCount, 7);
    QCOMPARE(fileBytes("setting.txt"), expectedBytes(expected));
    // Memory holds no version line, so the line at index 3 of the expected file is dropped.
    QStringList memory = expected;
    memory.removeAt(3);
    QCOMPARE(generalMemory(), memory);
    QCOMPARE(snmpVersion, 1);

    // After a restart only the read community may differ. In the "emptied community" row the
    // file's "community_read=" is skipped by the reader, giving "brisol".
    restart();
    memory[0] = "community_read=" + readAfterRestart;
    QCOMPARE(generalMemory(), memory);
}

// The label column is the start of the refusal message for that row.
void TestSettingsDialogs::communityWithSeparatorIsRefused_data()
{
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QString>("label");

    QTest::newRow("read") << Typing{"lecomread:a=b"} << "Community read";
    QTest::newRow("write") << Typing{"lecomwrite:="} << "Community write";
    // With both communities holding "=", the message names only the read one.
    QTest::newRow("both: the first is named")
        << Typing{"lecomread:x=", "lecomwrite:=y"} << "Community read";
}

// The dialog stays open with the values as typed; once mended, the save goes through.
void TestSettingsDialogs::communityWithSeparatorIsRefused()
{
    // The first Ok must be refused with the dialog left open. The mended values must then be saved
    // and the dialog closed.
    QFETCH(Typing, typing);
    QFETCH(QString, label);

    // Sample values are laid first, so the refusal can be shown to keep them.
    loadSample();
    const QByteArray before = fileBytes("setting.txt");
    const QStringList memoryBefore = generalMemory();
    std::shared_ptr<BoxCatcher> message;
    bool stillOpen = false;
    QStringList typedStill, memoryAtRefusal;
    QByteArray fileAtRefusal;
    show(window, &mwTrap::ssgen, [&](QDialog* dialog) {
        typeAll(dialog, typing);
        // The catcher is armed just before the Ok that brings up the refusal box.
        message = closeNextBox();
        press(dialog, QDialogButtonBox::Ok);
        // Read after press returns, once the caught box has been closed.
        stillOpen = dialog->isVisible();
        typedStill = QStringList{shownText(dialog->findChild<QWidget*>("lecomread")),
                                 shownText(dialog->findChild<QWidget*>("lecomwrite"))};
        // Memory and file are taken while the dialog is still open, at the moment of refusal.
        memoryAtRefusal = generalMemory();
        fileAtRefusal = fileBytes("setting.txt");
        // Replacing both communities with text free of "=" lets the second Ok go through and end
        // the dialog.
        typeText(dialog->findChild<QLineEdit*>("lecomread"), "mended");
        typeText(dialog->findChild<QLineEdit*>("lecomwrite"), "mended too");
        press(dialog, QDialogButtonBox::Ok);
    });

    QVERIFY2(message->text.startsWith(label + ':'), qPrintable(message->text));
    QVERIFY2(message->text.contains("\"=\""), qPrintable(message->text));
    QVERIFY(stillOpen);
    // Starts from the sample's "ro" and "rw", then puts in the text after the colon of each typed
    // entry. "lecomread:a=b" gives "a=b" for the read field.
    QStringList typed{"ro", "rw"};
    for (const QString& entry : typing)
        typed[entry.startsWith("lecomread") ? 0 : 1] = entry.section(':', 1);
    QCOMPARE(typedStill, typed);
    QCOMPARE(memoryAtRefusal, memoryBefore);
    QCOMPARE(fileAtRefusal, before);
    QCOMPARE(community_read, QStringLiteral("mended"));
    // Only the two community lines are checked; the rest of the file is not.
    QVERIFY(fileBytes("setting.txt").startsWith("community_read=mended\ncommunity_write=mended too\n"));
}

// The save must leave the file owner-only, whether it replaces a file or makes a new one.
void TestSettingsDialogs::settingFileIsOwnerOnly_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("over a file readable by all") << true;
    QTest::newRow("a new file") << false;
}

// The sample is laid, then the file is made readable by all or removed before saving.
void TestSettingsDialogs::settingFileIsOwnerOnly()
{
    QFETCH(bool, existing);

    loadSample();
    if (existing)
        QVERIFY(::chmod("setting.txt", 0666) == 0);
    else
        QVERIFY(QFile::remove("setting.txt"));
    // With the umask cleared, a mode of 0600 comes from the save itself rather than from the
    // process mask; the old mask is put back at once.
    const mode_t oldMask = ::umask(0);
    show(window, &mwTrap::ssgen, [](QDialog* dialog) { press(dialog, QDialogButtonBox::Ok); });
    ::umask(oldMask);

    // st_mode & 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    struct stat info {};
    QVERIFY(::stat("setting.txt", &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    // The content is still the sample's, so the save wrote memory and not a blank file.
    QVERIFY(fileBytes("setting.txt").startsWith("community_read=ro\n"));
}

// Each row's file gives alerts.txt, and expected is what Ok must write.
void TestSettingsDialogs::alertsSave_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QStringList>("expected");

    // The nine alert lines as the dialog writes them when alerts.txt has no lines.
    const QStringList builtIn{"limit_pu_yellow=60",  "limit_pu_red=80",     "limit_pe_yellow=0.02",
                              "limit_pe_red=0.1",    "limit_bcpc_yellow=100", "limit_bcpc_red=150",
                              "limit_pubc=1",        "limit_bcperc_yellow=2", "limit_bcperc_red=8"};
    QTest::newRow("built-in limits") << QStringList{} << Typing{} << builtIn;
    // Each value is clamped to its spin box range and rounded to its decimals: 0 becomes 1, 150
    // becomes 100, 0.123 becomes 0.12, 100 becomes 99.99, 5000 becomes 1000 and 101 becomes 100.
    QTest::newRow("clamped and rounded as shown")
        << QStringList{"limit_pu_yellow=0",     "limit_pu_red=150",   "limit_pe_yellow=0.123",
                       "limit_pe_red=100",      "limit_bcpc_yellow=5000", "limit_bcpc_red=0",
                       "limit_bcperc_red=101"}
        << Typing{}
        << withLines(builtIn, {"limit_pu_yellow=1", "limit_pu_red=100", "limit_pe_yellow=0.12",
                               "limit_pe_red=99.99", "limit_bcpc_yellow=1000", "limit_bcpc_red=1",
                               "limit_bcperc_red=100"});
    // Nothing ties a yellow limit to its red one.
    QTest::newRow("typed, yellow above red")
        << QStringList{}
        << Typing{"sbloadyellow:90",         "sbloadred:70",         "dsberroryellow:0.5",
                  "dsberrorred:0",           "sbbroadpacketsyellow:999", "sbbroadpacketsred:12",
                  "sbloading:5",             "sbbroadpercentyellow:30", "sbbroadpercentred:9"}
        << QStringList{"limit_pu_yellow=90",    "limit_pu_red=70",      "limit_pe_yellow=0.5",
                       "limit_pe_red=0",        "limit_bcpc_yellow=999", "limit_bcpc_red=12",
                       "limit_pubc=5",          "limit_bcperc_yellow=30", "limit_bcperc_red=9"};
}

// Saves alerts from the row's file and typing, and checks the result.
void TestSettingsDialogs::alertsSave()
{
    QFETCH(QStringList, file);
    QFETCH(Typing, typing);
    QFETCH(QStringList, expected);

    load({}, file, {});
    show(window, &mwTrap::ssale, [&](QDialog* dialog) {
        typeAll(dialog, typing);
        press(dialog, QDialogButtonBox::Ok);
    });

    // The saved values read back the same, so expected is also what memory holds after a restart.
    checkSaved("alerts.txt", alertMemory, expected, expected);
}

// pressDefault clicks "pbDefault" before typing, and afterRestart differs from expected where an
// emptied value is skipped on reading.
void TestSettingsDialogs::oidSaves_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<bool>("pressDefault");
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("afterRestart");

    // Default replaces every field, including the keys that were missing from the file, so all 28
    // built-in lines are written.
    QTest::newRow("Default, then Save")
        << QStringList{"oidSpeed=1.2.3", "oidNameVLAN=none", "oidTypeFDB2=x", "oidStatTable=7"}
        << true << Typing{} << defaultOidLines << defaultOidLines;
    // Keys absent from the file take their built-in lines, and nothing typed means the file's
    // values are saved back.
    QTest::newRow("unchanged")
        << QStringList{"oidSpeed=1.2.3", "oidIdVLAN=none"} << false << Typing{}
        << withLines(defaultOidLines, {"oidSpeed=1.2.3", "oidIdVLAN=none"})
        << withLines(defaultOidLines, {"oidSpeed=1.2.3", "oidIdVLAN=none"});
    // An emptied field is saved empty; the reader skips the line, so the built-in is back.
    QTest::newRow("typed as is")
        << QStringList{} << false
        << Typing{"leBandwidth:", "leVLAName:none", "lePortName: 1.3.6.1 ", "leValueFDB2:5",
                  "leTypeFDB1:u"}
        << withLines(defaultOidLines, {"oidSpeed=", "oidNameVLAN=none", "oidNamePort= 1.3.6.1 ",
                                       "oidValueFDB2=5", "oidTypeFDB1=u"})
        << withLines(defaultOidLines, {"oidNameVLAN=none", "oidNamePort= 1.3.6.1 ",
                                       "oidValueFDB2=5", "oidTypeFDB1=u"});
}

// Saves OIDs from the row's file, Default press and typing, and checks the result.
void TestSettingsDialogs::oidSaves()
{
    QFETCH(QStringList, file);
    QFETCH(bool, pressDefault);
    QFETCH(Typing, typing);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, afterRestart);

    load({}, {}, file);
    show(window, &mwTrap::ssoid, [&](QDialog* dialog) {
        if (pressDefault)
            QTest::mouseClick(dialog->findChild<QPushButton*>("pbDefault"), Qt::LeftButton);
        typeAll(dialog, typing);
        press(dialog, QDialogButtonBox::Ok);
    });

    checkSaved("oid.txt", oidMemory, expected, afterRestart);
}

// Default fills the fields, but Cancel must leave the file and memory untouched.
void TestSettingsDialogs::oidDefaultThenCancelChangesNothing()
{
    loadSample();
    const QByteArray before = fileBytes("oid.txt");
    const QStringList memory = oidMemory();
    QString statusTable, speedAgain;
    // The status table field is read after Default, to show the click did fill the fields.
    show(window, &mwTrap::ssoid, [&](QDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("pbDefault"), Qt::LeftButton);
        statusTable = dialog->findChild<QLineEdit*>("leStatusTable")->text();
        press(dialog, QDialogButtonBox::Cancel);
    });
    // A second showing must fill its fields from memory, so the speed is the sample's "1.2.3"
    // again rather than a default.
    show(window, &mwTrap::ssoid, [&](QDialog* dialog) {
        speedAgain = dialog->findChild<QLineEdit*>("leBandwidth")->text();
        press(dialog, QDialogButtonBox::Cancel);
    });

    QCOMPARE(statusTable, QStringLiteral("1.3.6.1.2.1.17.4.3.1.3"));
    QCOMPARE(fileBytes("oid.txt"), before);
    QCOMPARE(oidMemory(), memory);
    QCOMPARE(speedAgain, QStringLiteral("1.2.3"));
}

// Nine rows: each of the three dialogs with each Ending; d indexes the dialogs array.
void TestSettingsDialogs::rejectingChangesNothing_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<Ending>("ending");
    const char* names[] = {"general", "alerts", "oid"};
    // Row names read as "general, Escape", for example.
    for (int d = 0; d < 3; ++d) {
        QTest::addRow("%s, Cancel", names[d]) << d << Ending::CancelButton;
        QTest::addRow("%s, Escape", names[d]) << d << Ending::EscapeKey;
        QTest::addRow("%s, close button", names[d]) << d << Ending::CloseButton;
    }
}

// Memory and file stay; the next showing shows memory, not what was typed.
void TestSettingsDialogs::rejectingChangesNothing()
{
    // The field is typed into and the dialog is rejected in the row's way; the dialog is then
    // shown again and cancelled.
    QFETCH(int, dialog);
    QFETCH(Ending, ending);
    const DialogUnderTest& under = dialogs[dialog];

    loadSample();
    const QByteArray before = fileBytes(under.file);
    const QStringList memory = allMemory();
    QString shownFirst, shownTyped, shownAgain;
    // What is shown before typing is kept, to be compared with the next showing.
    show(window, under.slot, [&](QDialog* d) {
        QWidget* field = d->findChild<QWidget*>(under.field);
        shownFirst = shownText(field);
        typeText(field, under.typed);
        shownTyped = shownText(field);
        // close() acts like the window's close button, so each of the three paths rejects the
        // dialog.
        if (ending == Ending::CancelButton)
            press(d, QDialogButtonBox::Cancel);
        else if (ending == Ending::EscapeKey)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
    });
    show(window, under.slot, [&](QDialog* d) {
        shownAgain = shownText(d->findChild<QWidget*>(under.field));
        press(d, QDialogButtonBox::Cancel);
    });

    // The typed text did reach the field, so the unchanged file and memory are not because typing
    // failed.
    QCOMPARE(shownTyped, under.typed);
    QCOMPARE(fileBytes(under.file), before);
    QCOMPARE(allMemory(), memory);
    QCOMPARE(shownAgain, shownFirst);
}

// Each row indexes the dialogs array.
void TestSettingsDialogs::failedSaveWarnsAndKeepsTheFile_data()
{
    QTest::addColumn<int>("dialog");
    QTest::newRow("general") << 0;
    QTest::newRow("alerts") << 1;
    QTest::newRow("oid") << 2;
}

// An immutable file cannot be replaced even by root: the save fails as it would on a
// read-only file. The dialog stays open as typed, and memory agrees with the old file.
void TestSettingsDialogs::failedSaveWarnsAndKeepsTheFile()
{
    // The dialog is shown on the sample with its file made immutable. Ok must then warn, leave the
    // dialog open and change nothing.
    QFETCH(int, dialog);
    const DialogUnderTest& under = dialogs[dialog];

    loadSample();
    const QByteArray before = fileBytes(under.file);
    const QStringList memory = allMemory();
    // execute gives a non-zero result when chattr fails or cannot start, as without root or on a
    // file system lacking the flag; the test is then skipped.
    if (QProcess::execute("chattr", {"+i", under.file}) != 0)
        QSKIP("chattr +i does not work on this file system");
    std::shared_ptr<BoxCatcher> message;
    bool stillOpen = false;
    QString shown;
    show(window, under.slot, [&](QDialog* d) {
        QWidget* field = d->findChild<QWidget*>(under.field);
        typeText(field, under.typed);
        // The catcher is armed just before the Ok whose save fails.
        message = closeNextBox();
        press(d, QDialogButtonBox::Ok);
        stillOpen = d->isVisible();
        shown = shownText(field);
        // Cancel is pressed only if the dialog is still open, so the act ends it either way.
        if (stillOpen)
            press(d, QDialogButtonBox::Cancel);
    });
    // The flag is cleared before any check, so a failing check cannot leave the file immutable for
    // the later tests.
    QProcess::execute("chattr", {"-i", under.file});

    // The warning names the file in double quotes.
    QVERIFY2(message->text.contains('"' + under.file + '"'), qPrintable(message->text));
    QCOMPARE(fileBytes(under.file), before);
    // No file whose name starts with the settings file's name and a dot is left behind, hidden
    // files included.
    QCOMPARE(QDir().entryList({under.file + ".*"}, QDir::Files | QDir::Hidden), QStringList{});
    QVERIFY(stillOpen);
    QCOMPARE(shown, under.typed);
    QCOMPARE(allMemory(), memory);
}

// The dialog column indexes dialogs, field names the line edit pasted into, and message is the
// exact text of the box.
void TestSettingsDialogs::textRefusals_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");

    // %1 is the field's label and %2 the file's name.
    const QString lineBreak =
        QStringLiteral("%1: a line break would end its line in \"%2\". Nothing was saved.");
    QTest::newRow("community with a line feed")
        << 0 << "lecomread" << "ab\ncd" << lineBreak.arg("Community read", "setting.txt");
    QTest::newRow("community with a carriage return")
        << 0 << "lecomwrite" << "rw\r" << lineBreak.arg("Community write", "setting.txt");
    QTest::newRow("community Windows-1251 cannot hold")
        << 0 << "lecomwrite" << "пароль日"
        << "Community write: \"setting.txt\" cannot keep the character \"日\". Nothing was saved.";
    QTest::newRow("OID with =")
        << 2 << "leBandwidth" << "1.3=6"
        << "Bandwidth: \"oid.txt\" cannot keep a value that holds \"=\". Nothing was saved.";
    QTest::newRow("OID with a line feed")
        << 2 << "leStatusTable" << "1.3.6\n1" << lineBreak.arg("Status Table", "oid.txt");
    QTest::newRow("value of the second clearing with =")
        << 2 << "leValueFDB2" << "="
        << "Clear FBD 2, Value: \"oid.txt\" cannot keep a value that holds \"=\". Nothing was saved.";
    QTest::newRow("type of the first clearing Windows-1251 cannot hold")
        << 2 << "leTypeFDB1" << "ü"
        << "Clear FBD 1, Type: \"oid.txt\" cannot keep the character \"ü\". Nothing was saved.";
}

// A value that would break its line or be lost is refused by name; the dialog stays open
// as typed, and neither memory nor the file changes.
void TestSettingsDialogs::textRefusals()
{
    // Each row's text is pasted into one field and saved; the refusal is checked by its exact
    // message.
    QFETCH(int, dialog);
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    const DialogUnderTest& under = dialogs[dialog];

    loadSample();
    const QByteArray before = fileBytes(under.file);
    const QStringList memory = allMemory();
    std::shared_ptr<BoxCatcher> box;
    bool stillOpen = false;
    QString shown;
    show(window, under.slot, [&](QDialog* d) {
        auto* edit = d->findChild<QLineEdit*>(field);
        // Pasting puts line feeds and carriage returns into a line edit, which typed keys would
        // not.
        QApplication::clipboard()->setText(pasted);
        edit->setFocus();
        edit->selectAll();
        // Ctrl+V replaces the selected text with the clipboard's.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        box = closeNextBox();
        press(d, QDialogButtonBox::Ok);
        stillOpen = d->isVisible();
        shown = edit->text();
        // Cancel ends the dialog after the refusal left it open.
        press(d, QDialogButtonBox::Cancel);
    });

    QCOMPARE(box->text, message);
    QVERIFY(stillOpen);
    QCOMPARE(shown, pasted);
    QCOMPARE(fileBytes(under.file), before);
    QCOMPARE(allMemory(), memory);
}

// With the catalogue: titles, labels, buttons and the refusal read in Russian.
void TestSettingsDialogs::russianTexts()
{
    // Russian is installed, the three dialogs are retranslated, and their texts are read. The
    // general dialog's refusal is caught, English is put back, and only then are the texts
    // compared.
    loadSample();
    qputenv("LANG", "ru_RU.UTF-8");
    QTranslator translator;
    installTranslation(&translator);
    // Delivers the posted language-change events before the dialogs' forms are retranslated by
    // hand.
    QCoreApplication::sendPostedEvents();
    window->dGeneral->ui->retranslateUi(window->dGeneral);
    window->dAlerts->ui->retranslateUi(window->dAlerts);
    window->dOid->ui->retranslateUi(window->dOid);

    const QStringList titles{window->dGeneral->windowTitle(), window->dAlerts->windowTitle(),
                             window->dOid->windowTitle()};
    const QStringList labels{window->dGeneral->ui->lmacwhite->text(),
                             window->dAlerts->ui->lbroadpacket->text(),
                             window->dOid->ui->lBroadcastReceived->text(),
                             window->dOid->ui->pbDefault->text()};
    QStringList buttons;
    std::shared_ptr<BoxCatcher> message;
    // The button texts and a refusal are taken from a real showing of the general dialog.
    show(window, &mwTrap::ssgen, [&](QDialog* d) {
        buttons << buttonBoxOf(d)->button(QDialogButtonBox::Ok)->text()
                << buttonBoxOf(d)->button(QDialogButtonBox::Cancel)->text();
        typeText(d->findChild<QWidget*>("lecomwrite"), "a=b");
        message = closeNextBox();
        press(d, QDialogButtonBox::Ok);
        press(d, QDialogButtonBox::Cancel);
    });

    // English is put back before any comparison, so a failing compare does not leave Russian for
    // later tests.
    QCoreApplication::removeTranslator(&translator);
    qputenv("LANG", "C.UTF-8");
    QCoreApplication::sendPostedEvents();
    window->dGeneral->ui->retranslateUi(window->dGeneral);
    window->dAlerts->ui->retranslateUi(window->dAlerts);
    window->dOid->ui->retranslateUi(window->dOid);

    QCOMPARE(titles, (QStringList{"Общие настройки", "Оповещения", "Настройки OID"}));
    QCOMPARE(labels, (QStringList{"Белый список MAC", "Широковещательных (пакетов в секунду)",
                                  "Получено broadcast", "По умолчанию"}));
    QCOMPARE(buttons, (QStringList{"Сохранить", "Отмена"}));
    QVERIFY2(message->text.startsWith("Community для записи:"), qPrintable(message->text));
    QVERIFY2(message->text.contains("не может сохранить значение"), qPrintable(message->text));
    // The box's own button, in Cyrillic letters; under GNOME Qt asks for it with a mnemonic.
    QCOMPARE(message->okText, QStringLiteral("\u041E\u041A"));
    // A separate translator, loaded from the resource catalogue, checks the mnemonic form on its
    // own.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/Kestrix.qm")));
    QCOMPARE(catalogue.translate("QGnomeTheme", "&OK"), QStringLiteral("&\u041E\u041A"));
}

// The labels of the clearing rows show their whole texts, which the form's minimum width
// would let the layout clip ("Значение" always); they never get less than the form's
// minimum size.
void TestSettingsDialogs::russianLabelsFit()
{
    // Each clearing-row label must keep at least the form's minimum of 30 by 20, and be laid out
    // no narrower than its size hint, so its text is whole.
    const auto check = [](const doid& dialog) {
        for (const QLabel* label : {dialog.ui->lTypeFDB1, dialog.ui->lValueFDB1,
                                    dialog.ui->lTypeFDB2, dialog.ui->lValueFDB2}) {
            QVERIFY(label->minimumWidth() >= 30);
            QCOMPARE(label->minimumHeight(), 20);
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(label->text())
                                    .arg(label->width())
                                    .arg(label->sizeHint().width())));
        }
    };
    {
        // The English dialog is checked and destroyed in its own scope before Russian is
        // installed.
        doid english;
        english.show();
        check(english);
    }
    QTranslator translator;
    qputenv("LANG", "ru_RU.UTF-8");
    installTranslation(&translator);
    // The dialog is built while the translator is installed, so its texts are Russian from
    // construction. They stay Russian after the translator is removed, since nothing retranslates
    // it.
    doid russian;
    QCoreApplication::removeTranslator(&translator);
    qputenv("LANG", "C.UTF-8");
    // Shown only after English is back, so the layout gives the labels their sizes before the
    // check.
    russian.show();
    QCOMPARE(russian.ui->lValueFDB1->text(), QStringLiteral("Значение"));
    check(russian);
}

QTEST_MAIN(TestSettingsDialogs)
#include "test_settings_dialogs.moc"
