// The platform layer: locale name, the host ARP listing, the broadcast ping.
#include "app/translation.h"
#include "poll/arp_table.h"
#include "platform/host_arp.h"
#include "platform/locale.h"
#include "platform/ping.h"

#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Same order as values[] in localeName(), so index i sets the same variable in both; a variable
// earlier in this list takes precedence.
const char* const localeVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

QByteArray procNetArp(const QStringList& rows)
{
    // Builds text in the layout of /proc/net/arp: the column-title line, then each row in Latin-1
    // followed by '\n'.
    QByteArray text = "IP address       HW type     Flags       HW address            Mask     Device\n";
    for (const QString& row : rows)
        text += row.toLatin1() + '\n';
    return text;
}

// Runs `ip` with the arguments; true when it exits with 0.
bool ip(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    // Waits up to 10 s; a timeout, a crash or a non-zero exit code all give false.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// Only lo: the test runs in a network namespace of its own.
bool privateNamespace()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return interfaces.size() == 1 && interfaces[0].name() == QLatin1String("lo");
}

}  // namespace

// Tests may replace the ARP source, the pinger or PATH; cleanup() puts all three back after every
// test function, including one that failed.
class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void localeName_data();
    void localeName();

    void arpListing();
    void arpListingSkipsRows_data();
    void arpListingSkipsRows();
    void arpListingParses();
    void arpSource();

    void pingSeam_data();
    void pingSeam();
    void pingCommand();
    void pingAccepted();
    void broadcastAddresses();

private:
    // Read when the object is built, before any test prepends a folder, so cleanup() restores the
    // original search path.
    QByteArray savedPath = qgetenv("PATH");
};

void TestPlatform::cleanup()
{
    setHostArpSource(nullptr);
    // nullptr returns the defaults; without this, pingSeam()'s pinger would keep a reference to a
    // local that no longer exists.
    setPinger(nullptr);
    qputenv("PATH", savedPath);
}

void TestPlatform::localeName_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("russian");

    // With no variable set the name is "C".
    QTest::newRow("none set") << "" << "" << "" << "C" << false;
    // The code set after '.' and the modifier after '@' are cut off, alone or together.
    QTest::newRow("LANG with a code set") << "" << "" << "ru_RU.UTF-8" << "ru_RU" << true;
    QTest::newRow("LANG with a modifier") << "" << "" << "ru_RU@x" << "ru_RU" << true;
    QTest::newRow("code set and modifier") << "" << "" << "ru_RU.CP1251@x" << "ru_RU" << true;
    // The first variable set, in the order LC_ALL, LC_MESSAGES, LANG, wins even over a later
    // Russian one.
    QTest::newRow("LC_MESSAGES before LANG") << "" << "ru_RU.KOI8-R" << "en_US.UTF-8" << "ru_RU" << true;
    QTest::newRow("LC_ALL before both") << "en_GB.UTF-8" << "ru_RU" << "ru_RU" << "en_GB" << false;
    // "ru", "ru_UA" and "RU_ru" are returned unchanged and load no catalogue: only an exact,
    // case-sensitive "ru_RU" does.
    QTest::newRow("ru") << "" << "" << "ru" << "ru" << false;
    QTest::newRow("ru_UA") << "" << "" << "ru_UA.UTF-8" << "ru_UA" << false;
    QTest::newRow("RU_ru") << "" << "" << "RU_ru" << "RU_ru" << false;
}

// The catalogue is loaded exactly when the locale's name is "ru_RU".
void TestPlatform::localeName()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, expected);
    QFETCH(bool, russian);
    const QString values[] = {lcAll, lcMessages, lang};
    for (int i = 0; i < 3; ++i) {
        // An empty column means the variable is unset, not set to an empty value.
        if (values[i].isEmpty())
            qunsetenv(localeVariables[i]);
        else
            qputenv(localeVariables[i], values[i].toLatin1());
    }
    QCOMPARE(systemLocaleName(), expected);

    QTranslator translator;
    installTranslation(&translator);
    // A non-empty translator means installTranslation() loaded the catalogue into it.
    QCOMPARE(!translator.isEmpty(), russian);
    // translate() finds the text only if the catalogue is installed in the application under the
    // context "mwTrap", not merely loaded.
    QCOMPARE(QCoreApplication::translate("mwTrap", "Monitor"),
             russian ? QStringLiteral("Монитор") : QStringLiteral("Monitor"));
    // Removed so the next data row starts with no catalogue installed.
    QCoreApplication::removeTranslator(&translator);
}

// Complete entries only, grouped by device under the header Windows prints for an
// interface; the device's first IPv4 address and index come from the host.
void TestPlatform::arpListing()
{
    // One row of each kind: complete on lo, on a device the host lacks, flags 0x0, flags 0x6, and
    // an all-zero MAC address.
    const QByteArray table = procNetArp({
        "10.0.0.1         0x1         0x2         00:1a:2b:3c:4d:5e     *        lo",
        "10.9.0.1         0x1         0x2         00:11:22:33:44:55     *        gone0",
        "10.0.0.2         0x1         0x0         00:00:00:00:00:00     *        lo",
        "10.0.0.3         0x1         0x6         AA:BB:CC:DD:EE:FF     *        lo",
        "10.0.0.4         0x1         0x2         00:00:00:00:00:00     *        lo",
    });
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    QVERIFY(lo.isValid());
    const QByteArray expected =
        "\r\nInterface: 127.0.0.1 --- 0x" + QByteArray::number(lo.index(), 16) + "\r\n"
        "  Internet Address      Physical Address      Type\r\n"
        "  10.0.0.1              00-1a-2b-3c-4d-5e     dynamic\r\n"
        "  10.0.0.3              aa-bb-cc-dd-ee-ff     static\r\n"
        "\r\nInterface: 0.0.0.0 --- 0x0\r\n"
        "  Internet Address      Physical Address      Type\r\n"
        "  10.9.0.1              00-11-22-33-44-55     dynamic\r\n";
    QCOMPARE(renderArpListing(table), expected);
}

void TestPlatform::arpListingSkipsRows_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("rows");

    QTest::newRow("titles only") << procNetArp({}) << 0;
    QTest::newRow("nothing at all") << QByteArray() << 0;
    // One fault per bad row: no device column, flags that are not hex, an octet of 300, dashes in
    // the MAC, a short last byte, a 100000-character line; only the last row remains.
    QTest::newRow("malformed rows")
        << procNetArp({"10.0.0.1 0x1 0x2 00:1a:2b:3c:4d:5e *",
                       "10.0.0.1 0x1 zz 00:1a:2b:3c:4d:5e * lo",
                       "10.0.0.300 0x1 0x2 00:1a:2b:3c:4d:5e * lo",
                       "10.0.0.1 0x1 0x2 00-1a-2b-3c-4d-5e * lo",
                       "10.0.0.1 0x1 0x2 00:1a:2b:3c:4d:5 * lo",
                       QString(100000, QLatin1Char('x')),
                       "10.0.0.5 0x1 0x2 00:1a:2b:3c:4d:5f * lo"})
        << 1;
    // The first line is read as data when it is not the title, and a last line without '\n' still
    // counts.
    QTest::newRow("without the title line")
        << QByteArray("10.0.0.5 0x1 0x2 00:1a:2b:3c:4d:5f * lo\n10.0.0.6 0x1 0x2 00:1a:2b:3c:4d:60 * lo")
        << 2;
}

void TestPlatform::arpListingSkipsRows()
{
    QFETCH(QByteArray, table);
    QFETCH(int, rows);
    // Counts through arpListingRows(), the ARP table's own reader, so the rendered text must stay
    // readable to it.
    QCOMPARE(arpListingRows(QString::fromLatin1(renderArpListing(table))).size(), rows);
}

// The rows read back, through the ARP table's own reader, as address and physical address.
void TestPlatform::arpListingParses()
{
    const QByteArray table = procNetArp({
        "192.0.2.10       0x1         0x2         00:1a:2b:3c:4d:5e     *        lo",
        "192.0.2.11       0x1         0x2         0a:0b:0c:0d:0e:0f     *        gone0",
    });
    const QList<QStringList> rows = arpListingRows(QString::fromLatin1(renderArpListing(table)));
    // The reader upper-cases the physical address and the type; the entry on the missing device is
    // read too.
    QCOMPARE(rows, (QList<QStringList>{{"192.0.2.10", "00-1A-2B-3C-4D-5E", "DYNAMIC"},
                                       {"192.0.2.11", "0A-0B-0C-0D-0E-0F", "DYNAMIC"}}));
    // arpMacText() gives space-separated pairs with a trailing space, the form of the monitor
    // rows' MAC text.
    QCOMPARE(arpMacText(rows[0][1]), QStringLiteral("00 1A 2B 3C 4D 5E "));
}

void TestPlatform::arpSource()
{
    setHostArpSource([] { return QByteArray("listing"); });
    // An installed source's text comes back unchanged, not rendered again.
    QCOMPARE(hostArpListing(), QByteArray("listing"));

    setHostArpSource(nullptr);
    QFile file(QStringLiteral("/proc/net/arp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Both reads must see the same table, which holds while no ARP entry changes in between.
    QCOMPARE(hostArpListing(), renderArpListing(file.readAll()));
}

void TestPlatform::pingSeam_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("pinged");

    // Only the IPv4 address is pinged; an option, a host name, an IPv6 address and empty text
    // never reach the pinger.
    QTest::newRow("IPv4 broadcast") << "10.0.0.255" << QStringList{"10.0.0.255"};
    QTest::newRow("an option") << "-f" << QStringList();
    QTest::newRow("a host name") << "host.example" << QStringList();
    QTest::newRow("IPv6") << "::1" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
}

// Only an IPv4 address reaches the pinger.
void TestPlatform::pingSeam()
{
    QFETCH(QString, address);
    QFETCH(QStringList, pinged);
    QStringList seen;
    setPinger([&seen](const QString& target) { seen << target; });
    broadcastPing(address);
    QCOMPARE(seen, pinged);
}

// Puts a shell script named "ping" with `body` first on PATH.
bool putPingOnPath(const QTemporaryDir& bin, const QByteArray& body)
{
    QFile script(bin.filePath(QStringLiteral("ping")));
    // Fails when the script cannot be opened or written; the "#!/bin/sh" line is added here, so
    // body holds only commands.
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\n" + body) < 0)
        return false;
    script.close();
    // Prepended, so this script is found before any ping on the system; cleanup() restores the old
    // PATH.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    // Owner read, write and execute are enough for the shell to run the script.
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The real pinger runs "ping" with an argument list: a stand-in on PATH records it.
void TestPlatform::pingCommand()
{
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("arguments.txt"));
    // The script writes each argument on its own line, in order, then prints a line to standard
    // output.
    QVERIFY(putPingOnPath(bin, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.toLocal8Bit()
                                   + "'\necho output ignored\n"));

    // The file is read right after the call, so this relies on broadcastPing() waiting for ping to
    // exit.
    broadcastPing(QStringLiteral("127.255.255.255"));
    QFile arguments(record);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // Broadcast flag, three requests 0.4 s apart (0.8 s in all), a 1 s deadline, and the address
    // last.
    QCOMPARE(arguments.readAll(), QByteArray("-b\n-c\n3\n-i\n0.4\n-w\n1\n127.255.255.255\n"));
}

// The system's ping takes that command as it stands: loopback's broadcast, which nothing
// answers, gets the three requests and no reply.
void TestPlatform::pingAccepted()
{
    if (!privateNamespace())
        QSKIP("needs a network namespace of its own");
    // Looked up before the PATH change, so the script runs the real ping and appends its exit code
    // to the recorded output.
    const QString systemPing = QStandardPaths::findExecutable(QStringLiteral("ping"));
    QVERIFY(!systemPing.isEmpty());
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("output.txt"));
    QVERIFY(putPingOnPath(bin, "'" + systemPing.toLocal8Bit() + "' \"$@\" > '" + record.toLocal8Bit()
                                   + "' 2>&1\necho \"exit $?\" >> '" + record.toLocal8Bit() + "'\n"));

    broadcastPing(QStringLiteral("127.255.255.255"));
    QFile output(record);
    QVERIFY(output.open(QIODevice::ReadOnly));
    const QByteArray text = output.readAll();
    // ping exits with 1 when no reply came; the recorded text is printed if the check fails.
    QVERIFY2(text.contains("3 packets transmitted, 0 received") && text.endsWith("exit 1\n"), text.constData());
}

// Every address entry with a broadcast address, on an interface that is never brought up.
void TestPlatform::broadcastAddresses()
{
    if (!privateNamespace())
        QSKIP("needs a network namespace of its own");
    // Qt gives the loopback entry a broadcast address too.
    QCOMPARE(localBroadcastAddresses(), QStringList{"127.255.255.255"});

    // Creates kx0 with its peer kx1; neither is brought up.
    QVERIFY(ip({"link", "add", "kx0", "type", "veth", "peer", "name", "kx1"}));
    const bool added = ip({"addr", "add", "10.77.0.1/24", "brd", "+", "dev", "kx0"})
                       && ip({"addr", "add", "10.78.0.1/16", "brd", "+", "dev", "kx0"})
                       && ip({"addr", "add", "fd00::1/64", "dev", "kx0"});
    const QStringList addresses = localBroadcastAddresses();
    // The link is deleted before any check can return, so a failure leaves no kx0 behind.
    ip({"link", "del", "kx0"});
    QVERIFY(added);
    // Loopback comes first, then kx0's entries in the order they were added.
    QCOMPARE(addresses, (QStringList{"127.255.255.255", "10.77.0.255", "10.78.255.255"}));
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
