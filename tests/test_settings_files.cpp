// The readers of "setting.txt", "alerts.txt" and "oid.txt", run in a temporary working folder.
#include "app/globals.h"
#include "config/settings_files.h"
#include "support/config_bytes.h"

#include <QDir>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtTest>

using namespace configbytes;

// Registering BadFile as a metatype lets it serve as a QTest data column and be read back with
// QFETCH in missingSettingsFile.
Q_DECLARE_METATYPE(configbytes::BadFile)

namespace {

// Switch settings are compared as text; a file line "resolving_name=true", for instance, shows
// here as "resolving_name=on".
QString onOff(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

// The "setting.txt" settings as "key=value" lines, in file order.
QStringList settingValues()
{
    // The order must match builtInSettings, since the comparison is of whole lists, line by line.
    return {"community_read=" + community_read,
            "community_write=" + community_write,
            "port_trap=" + port_trap,
            "pollperiod=" + QString::number(pollperiod),
            "snmpVersion=" + QString::number(snmpVersion),
            "resolving_name=" + onOff(resolving_name),
            "check_mac_white_list=" + onOff(check_mac_white_list),
            "check_mac_black_list=" + onOff(check_mac_black_list),
            "check_mac_show_self=" + onOff(check_mac_show_self),
            "check_mac_gray_list=" + onOff(check_mac_gray_list)};
}

// The empty-file row expects exactly these after scrambleSettings, so readSettingsFile resets all
// ten keys before it reads any line.
const QStringList builtInSettings = {
    "community_read=brisol",     "community_write=quendle",    "port_trap=162",
    "pollperiod=300",            "snmpVersion=1",              "resolving_name=off",
    "check_mac_white_list=off",  "check_mac_black_list=off",   "check_mac_show_self=off",
    "check_mac_gray_list=off"};

// Values no reader would set, so that a test sees whether a reader touched them.
void scrambleSettings()
{
    community_read = community_write = port_trap = QStringLiteral("unset");
    pollperiod = snmpVersion = -7;
    // Every built-in switch is off, so true shows whether a reader reset it.
    resolving_name = check_mac_white_list = check_mac_black_list = check_mac_show_self =
        check_mac_gray_list = true;
    limit_pu_yellow = limit_pu_red = limit_bcpc_yellow = limit_bcpc_red = limit_pubc =
        limit_bcperc_yellow = limit_bcperc_red = -7;
    // The fractional limits get a value of their own, since -7 could pass for a parsed integer.
    limit_pe_yellow = limit_pe_red = -7.5;
    // Only the five OIDs that oidValues shows are scrambled.
    oidSpeed = oidIdVLAN = oidNamePort = oidClearFDB1 = oidValueFDB2 = QStringLiteral("unset");
}


// The expected alertLines() after an empty "alerts.txt"; withChanges keeps this order, so
// alertLines must list the keys in it.
const QStringList builtInAlerts = {
    "limit_pu_yellow=60",   "limit_pu_red=80",     "limit_pe_yellow=0.02",
    "limit_pe_red=0.1",     "limit_bcpc_yellow=100", "limit_bcpc_red=150",
    "limit_pubc=1",         "limit_bcperc_yellow=2", "limit_bcperc_red=8"};

// A few of the 28 OID settings.
QStringList oidValues()
{
    return {"oidSpeed=" + oidSpeed, "oidIdVLAN=" + oidIdVLAN, "oidNamePort=" + oidNamePort,
            "oidClearFDB1=" + oidClearFDB1, "oidValueFDB2=" + oidValueFDB2};
}

// The missing-file test expects these too, so readOidFile sets them before it looks for its file.
const QStringList builtInOids = {"oidSpeed=1.3.6.1.2.1.2.2.1.5",
                                 "oidIdVLAN=1.3.6.1.2.1.17.7.1.4.5.1.1",
                                 "oidNamePort=1.3.6.1.2.1.31.1.1.1.1",
                                 "oidClearFDB1=1.3.6.1.4.1.171.10.94.89.89.1.2.0",
                                 "oidValueFDB2=2"};

// `base` with the "key=value" entries of `changes` put in place of those of the same key.
QStringList withChanges(QStringList base, const QStringList& changes)
{
    // Changes apply in order, so of two changes with one key the later wins; a change whose key is
    // on no line is dropped.
    for (const QString& change : changes) {
        // The '=' is kept in the key, so "pollperiod=" cannot match a longer key that starts with
        // it; "community_read= pub " gives "community_read=".
        const QString key = change.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        for (QString& line : base) {
            if (line.startsWith(key))
                line = change;
        }
    }
    return base;
}

}  // namespace

class TestSettingsFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void settingFile_data();
    void settingFile();
    void alertFile_data();
    void alertFile();
    void oidFile_data();
    void oidFile();
    void missingSettingsFile_data();
    void missingSettingsFile();

private:
    // The working folder for the whole run; each reader opens its file by a bare name, which
    // resolves here once initTestCase has made it current.
    QTemporaryDir workDir;
};

void TestSettingsFiles::initTestCase()
{
    QVERIFY(workDir.isValid());
    QVERIFY(QDir::setCurrent(workDir.path()));
}

// Each test starts in an empty folder with settings no reader would set.
void TestSettingsFiles::init()
{
    emptyFolder(workDir.path());
    // Scrambled values make any key a reader skips fail the comparison with "unset" or -7.
    scrambleSettings();
}

// ---- "setting.txt" -----------------------------------------------------------------------

void TestSettingsFiles::settingFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");  // changes from the built-in values

    // No changes means every key is back at its built-in value.
    QTest::newRow("empty file gives the built-in values") << QByteArray() << QStringList();
    // "version_snmp" is no key of this reader: snmpVersion stays at its built-in 1.
    QTest::newRow("every key, CR LF")
        << QByteArray("community_read=pub\r\ncommunity_write=priv\r\nport_trap=11162\r\n"
                      "version_snmp=SNMP_VERSION_2c\r\npollperiod=60\r\nresolving_name=true\r\n"
                      "check_mac_white_list=true\r\ncheck_mac_black_list=true\r\n"
                      "check_mac_show_self=true\r\ncheck_mac_gray_list=true\r\n")
        << QStringList{"community_read=pub", "community_write=priv", "port_trap=11162",
                       "pollperiod=60", "resolving_name=on", "check_mac_white_list=on",
                       "check_mac_black_list=on", "check_mac_show_self=on",
                       "check_mac_gray_list=on"};
    // Without the mark being skipped, the first key would not match and community_read would keep
    // its built-in value.
    QTest::newRow("UTF-8 byte-order mark before the first key")
        << QByteArray("\xEF\xBB\xBF" "community_read=pub\nport_trap=11168\n")
        << QStringList{"community_read=pub", "port_trap=11168"};
    QTest::newRow("no final line feed") << QByteArray("port_trap=11163")
                                        << QStringList{"port_trap=11163"};
    // "pollperiod " with its blank is an unknown key, so pollperiod stays 300, while the blanks
    // around " pub " stay in the value.
    QTest::newRow("blanks are kept")
        << QByteArray("pollperiod = 60\ncommunity_read= pub \n")
        << QStringList{"community_read= pub "};
    // Going by these rows, a line is split at '=' with empty parts dropped, and only lines of
    // exactly two parts count.
    QTest::newRow("wrong number of parts")
        << QByteArray("community_read=\ncommunity_write=a=b\nport_trap\n=11164\n\n")
        << QStringList();
    // "=community_read==pub=" thus splits into "community_read" and "pub".
    QTest::newRow("separators dropped at the ends")
        << QByteArray("=community_read==pub=\n") << QStringList{"community_read=pub"};
    // "port_trap " with a trailing blank is also a key of its own.
    QTest::newRow("keys are case-sensitive")
        << QByteArray("Community_read=x\nPOLLPERIOD=5\nport_trap =1\n") << QStringList();
    // A value that is not a number gives 0, not the built-in 300.
    QTest::newRow("malformed number") << QByteArray("pollperiod=abc\n")
                                      << QStringList{"pollperiod=0"};
    QTest::newRow("last line counts")
        << QByteArray("community_read=a\ncommunity_read=b\n")
        << QStringList{"community_read=b"};
    // "yes" and "true" in any case switch on; "on" and "1" do not; and the later "no" leaves
    // check_mac_gray_list on.
    QTest::newRow("switch values")
        << QByteArray("resolving_name=YES\ncheck_mac_white_list=True\ncheck_mac_black_list=on\n"
                      "check_mac_show_self=1\ncheck_mac_gray_list=yes\ncheck_mac_gray_list=no\n")
        << QStringList{"resolving_name=on", "check_mac_white_list=on", "check_mac_gray_list=on"};
    // Text that is not UTF-8 is read as Windows-1251, where these Cyrillic letters are single
    // bytes.
    QTest::newRow("Cyrillic in Windows-1251")
        << cp1251(QStringLiteral("community_read=Общий\ncommunity_write=ЧАСТНЫЙ\n"))
        << QStringList{QStringLiteral("community_read=Общий"),
                       QStringLiteral("community_write=ЧАСТНЫЙ")};
    // Shows that a value this long is read whole.
    QTest::newRow("100,000-character value")
        << "community_read=" + QByteArray(100000, 'a') + "\nport_trap=11165\n"
        << QStringList{"community_read=" + QString(100000, QLatin1Char('a')), "port_trap=11165"};
    // The NULs must reach the file, which a QByteArray built from a char pointer would cut at the
    // first one; a NUL stays inside its value, and a line of NULs alone is skipped.
    QTest::newRow("NUL bytes")
        << bytes("community_read=a\0b\n\0\0\0\nport_trap=11166\n")
        << QStringList{QStringLiteral("community_read=a") + QChar(0) + QStringLiteral("b"),
                       "port_trap=11166"};
    // In Windows-1251, 0x98 has no character and comes through as U+0098, while 0xFF is 'я'.
    QTest::newRow("bytes without a character")
        << QByteArray("community_read=\x98\xff\nport_trap=11167\n")
        << QStringList{QStringLiteral("community_read=") + QChar(0x98) + QStringLiteral("я"),
                       "port_trap=11167"};
}

void TestSettingsFiles::settingFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    writeBytes(QStringLiteral("setting.txt"), content);
    readSettingsFile();
    // The whole list is compared, so a key the reader should not touch must still hold its
    // built-in value.
    QCOMPARE(settingValues(), withChanges(builtInSettings, expected));
}

// ---- "alerts.txt" ------------------------------------------------------------------------

void TestSettingsFiles::alertFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty file gives the built-in values") << QByteArray() << QStringList();
    QTest::newRow("every key")
        << QByteArray("limit_pu_yellow=50\nlimit_pu_red=90\nlimit_pe_yellow=0.05\n"
                      "limit_pe_red=0.2\nlimit_bcpc_yellow=10\nlimit_bcpc_red=20\nlimit_pubc=3\n"
                      "limit_bcperc_yellow=4\nlimit_bcperc_red=9\n")
        << QStringList{"limit_pu_yellow=50", "limit_pu_red=90",     "limit_pe_yellow=0.05",
                       "limit_pe_red=0.2",   "limit_bcpc_yellow=10", "limit_bcpc_red=20",
                       "limit_pubc=3",       "limit_bcperc_yellow=4", "limit_bcperc_red=9"};
    // The number is read with '.' only; "0,2" is malformed and gives 0.
    QTest::newRow("decimal comma gives 0") << QByteArray("limit_pe_red=0,2\r\n")
                                           << QStringList{"limit_pe_red=0"};
    // "8O" ends in a letter O, and "1.5" is no integer: both give 0.
    QTest::newRow("malformed integer gives 0")
        << QByteArray("limit_pu_red=8O\nlimit_pubc=1.5\n")
        << QStringList{"limit_pu_red=0", "limit_pubc=0"};
    // "pollperiod" belongs to "setting.txt", and keys are case-sensitive, so neither line changes
    // a limit.
    QTest::newRow("a key of another file") << QByteArray("pollperiod=5\nLimit_pu_red=1\n")
                                           << QStringList();
}

void TestSettingsFiles::alertFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    writeBytes(QStringLiteral("alerts.txt"), content);
    readAlertsFile();
    QCOMPARE(configbytes::alertLines(), withChanges(builtInAlerts, expected));
}

// ---- "oid.txt" ---------------------------------------------------------------------------

void TestSettingsFiles::oidFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");  // "key=value" of a few OID settings

    const QStringList& builtIn = builtInOids;
    // Unlike the other data, "expected" here is the full list of the five OIDs, not changes.
    QTest::newRow("empty file gives the built-in OIDs") << QByteArray() << builtIn;
    QTest::newRow("one line changes one OID")
        << QByteArray("oidSpeed=1.3.6.1.2.1.31.1.1.1.15\r\n")
        << withChanges(builtIn, {"oidSpeed=1.3.6.1.2.1.31.1.1.1.15"});
    // "none" is stored as it stands, with no meaning of its own in the reader.
    QTest::newRow("none") << QByteArray("oidIdVLAN=none\n")
                          << withChanges(builtIn, {"oidIdVLAN=none"});
    QTest::newRow("None is a text") << QByteArray("oidIdVLAN=None\n")
                                    << withChanges(builtIn, {"oidIdVLAN=None"});
    // "1.2=3" has three parts, "oidNamePort=" one, and "oidspeed" is an unknown key, so all three
    // lines are skipped.
    QTest::newRow("skipped lines")
        << QByteArray("oidSpeed=1.2=3\noidNamePort=\noidspeed=9\n") << builtIn;
}

void TestSettingsFiles::oidFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    writeBytes(QStringLiteral("oid.txt"), content);
    readOidFile();
    QCOMPARE(oidValues(), expected);
}

void TestSettingsFiles::missingSettingsFile_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<BadFile>("kind");
    // The kind column is ignored when missing is true; Folder only fills it.
    QTest::newRow("missing") << true << BadFile::Folder;
    // Each kind stands in place of all three files, with content that would change a value if it
    // were read.
    for (BadFile kind : {BadFile::Folder, BadFile::Fifo, BadFile::LinkToDevZero, BadFile::Oversized})
        QTest::newRow(badFileName(kind)) << false << kind;
}

// Without its file a reader changes nothing, except that the built-in OIDs are set first;
// whatever stands in a file's place without being one counts as missing.
void TestSettingsFiles::missingSettingsFile()
{
    QFETCH(bool, missing);
    QFETCH(BadFile, kind);
    if (!missing) {
        makeBadFile(QStringLiteral("setting.txt"), kind, "community_read=taken\n");
        makeBadFile(QStringLiteral("alerts.txt"), kind, "limit_pu_red=7\n");
        makeBadFile(QStringLiteral("oid.txt"), kind, "oidSpeed=9.9\n");
    }
    // The scrambled values, taken before reading; the settings and alert readers must leave them
    // as they are.
    const QStringList settings = settingValues();
    const QStringList alerts = configbytes::alertLines();
    readSettingsFile();
    readAlertsFile();
    readOidFile();
    QCOMPARE(settingValues(), settings);
    QCOMPARE(configbytes::alertLines(), alerts);
    // Although scrambleSettings changed them, the OIDs come out built-in, because readOidFile sets
    // them before it finds no file.
    QCOMPARE(oidValues(), builtInOids);
}

// QTEST_MAIN runs the slots in order, with init before each row; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettingsFiles)
#include "test_settings_files.moc"
