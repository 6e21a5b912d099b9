// The readers of the list files, run in a temporary working folder.
#include "app/globals.h"
#include "config/list_files.h"
#include "snmp/snmp_library.h"
#include "support/config_bytes.h"

#include <QDir>
#include <QImage>
#include <QMutexLocker>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace configbytes;

// Lets BadFile be a column of test data in missingListFile_data.
Q_DECLARE_METATYPE(configbytes::BadFile)

namespace {

// Sorts a copy and joins it into one text, so two unordered snapshots compare equal when they hold
// the same lines, counting duplicates.
QString sorted(QStringList items)
{
    std::sort(items.begin(), items.end());
    return items.join(QLatin1Char('\n'));
}

// ---- snapshots of the containers --------------------------------------------------------

QStringList macs(const QSet<MacListEntry*>& list)
{
    QStringList items;
    for (const MacListEntry* entry : list)
        items << entry->mac + QLatin1Char('|') + entry->description;
    return items;
}

QStringList whiteSnapshot() { return macs(whiteMacs); }
QStringList blackSnapshot() { return macs(blackMacs); }
QStringList graySnapshot() { return macs(grayMacs); }

// Each filter as "source|oid text|action|command|numeric OID". The text is kept as written, and
// the last part shows what it parsed to. The table's good line "any,1.3.6.1.6.3.1.1.5.3,discard"
// reads "any|1.3.6.1.6.3.1.1.5.3|discard||1.3.6.1.6.3.1.1.5.3", with an empty command.
QStringList filterSnapshot()
{
    QStringList items;
    for (const TrapFilter* filter : trapFilters) {
        QStringList oid;
        for (OidElem element : filter->oid)
            oid << QString::number(element);
        items << QStringList{filter->source, filter->oidText, filter->action, filter->command,
                             oid.join(QLatin1Char('.'))}
                     .join(QLatin1Char('|'));
    }
    return items;
}

QStringList customSnapshot()
{
    QStringList items;
    for (const CustomCommand* command : customCommands)
        items << command->name + QLatin1Char('|') + command->command;
    return items;
}

// Each map as "file|WxH" from its pixmap's size; "good.png" from init reads "good.png|4x3".
QStringList mapSnapshot()
{
    QStringList items;
    for (const MapEntry* entry : mapList)
        items << QStringLiteral("%1|%2x%3").arg(entry->fileName).arg(entry->pixmap->width())
                     .arg(entry->pixmap->height());
    return items;
}

QStringList socketSnapshot()
{
    QStringList items;
    for (const SocketPos* position : socketPositions)
        items << QStringLiteral("%1|%2|%3|%4").arg(position->socket).arg(position->map)
                     .arg(position->x).arg(position->y);
    return items;
}

// Each control row as "device|ifIndex|socket".
QStringList portSnapshot()
{
    QStringList items;
    for (const MonRow* row : monRows)
        items << QStringLiteral("%1|%2|%3").arg(row->device).arg(row->ifIndex).arg(row->socket);
    return items;
}

// A list file with its reader, the snapshot of what it fills, a line it accepts and that
// line's snapshot entry.
struct ListFile {
    // The file's name in the working folder, as matched by findListFile.
    const char* name;
    // The reader under test, which fills the global container from the file.
    void (*read)();
    QStringList (*snapshot)();
    const char* goodLine;
    // What snapshot yields for goodLine alone, for example "00 11 22|GOOD" for the MAC line
    // "00-11-22,good".
    const char* goodEntry;
    bool unordered;  // a set: its snapshot comes in no particular order
};

// listFile, missingListFile and badListInput each look up their file in this table by name. The
// data functions of missingListFile and badListInput run over every row. The MAC rows show how a
// MAC is rewritten: dashes become blanks and the letters are made upper case.
const ListFile listFiles[] = {
    {"macwhitelist.txt", read_white_mac, whiteSnapshot, "00-11-22,good", "00 11 22|GOOD", true},
    {"macblacklist.txt", read_black_mac, blackSnapshot, "00-11-22,good", "00 11 22|GOOD", true},
    {"macgraylist.txt", read_gray_mac, graySnapshot, "00-11-22,good", "00 11 22|GOOD", true},
    {"filters.txt", readFilterFile, filterSnapshot, "any,1.3.6.1.6.3.1.1.5.3,discard",
     "any|1.3.6.1.6.3.1.1.5.3|discard||1.3.6.1.6.3.1.1.5.3", true},
    {"custom.txt", readCustomCommands, customSnapshot, "Good==good.sh", "Good|good.sh", false},
    {"maplist.txt", readMapList, mapSnapshot, "good.png", "good.png|4x3", false},
    {"socketmap.txt", readSocketMap, socketSnapshot, "S1,0,1,2", "S1|0|1|2", false},
    {"controlports.txt", ctrlPortList, portSnapshot, "10.0.0.1,1,S1", "10.0.0.1|1|S1", false},
};

// Returns nullptr for a name not in the table. The callers use the result without checking, so
// every data row must name a file listed above.
const ListFile* findListFile(const QString& name)
{
    for (const ListFile& file : listFiles) {
        if (name == QLatin1String(file.name))
            return &file;
    }
    return nullptr;
}

// Holds dataLock while it clears every container a reader fills. The map pixmaps are deleted
// before the map entries are freed.
void emptyContainers()
{
    QMutexLocker locker(&dataLock);
    freeAll(whiteMacs);
    freeAll(blackMacs);
    freeAll(grayMacs);
    freeAll(trapFilters);
    freeAll(customCommands);
    for (MapEntry* entry : mapList)
        delete entry->pixmap;
    freeAll(mapList);
    freeAll(socketPositions);
    freeAll(monRows);
    deviceList.clear();
}

// kestrixTest is 1.3.6.1.4.1.99999 and kestrixAlarm is one arc below it, so kestrixAlarm parses to
// 1.3.6.1.4.1.99999.7.
const char* const tinyMib =
    "KESTRIX-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "kestrixTest OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 }\n"
    "kestrixAlarm OBJECT IDENTIFIER ::= { kestrixTest 7 }\n"
    "END\n";

}  // namespace

class TestListFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listFile_data();
    void listFile();
    void macListsStayApart();
    void filterNamedByLoadedMib();
    void namedFilesMustBeFiles();
    void controlPorts_data();
    void controlPorts();

    void missingListFile_data();
    void missingListFile();
    void badListInput_data();
    void badListInput();

private:
    // Made the working folder, so the readers' relative names resolve inside it.
    QTemporaryDir workDir;
    // Given to the SNMP library as its persistent folder, so the library writes nothing outside
    // the temporary folders.
    QTemporaryDir snmpDir;
};

void TestListFiles::initTestCase()
{
    QVERIFY(workDir.isValid());
    qputenv("SNMP_PERSISTENT_DIR", snmpDir.path().toLocal8Bit());
    QVERIFY(QDir::setCurrent(workDir.path()));
    // As at start-up: the library, with its MIB folder "mibs", before any OID is parsed.
    snmplib::initLibrary();
}

// Each test starts with empty containers, in a folder that holds only the images
// "maplist.txt" may name and two names that are no image.
void TestListFiles::init()
{
    // Clears the files a previous case left, including "mibs" and every list file.
    emptyFolder(workDir.path());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(QStringLiteral("good.png")));
    QImage plan(7, 5, QImage::Format_RGB32);
    plan.fill(Qt::blue);
    QVERIFY(plan.save(QStringLiteral("plan.bmp")));
    // A 2 by 2 corner of the plan, under a Cyrillic name, so a Cyrillic line in "maplist.txt" can
    // be checked by its size.
    QVERIFY(plan.copy(0, 0, 2, 2).save(QStringLiteral("этаж.png")));
    // A ".png" name that holds no image, and a folder: two names "maplist.txt" may list that must
    // not load.
    writeBytes(QStringLiteral("notimage.png"), "not an image\n");
    QVERIFY(QDir().mkdir(QStringLiteral("folder")));
    emptyContainers();
}

// ---- the list files ------------------------------------------------------------------------

void TestListFiles::listFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    // Names each row "file: case", so a failure shows which reader it came from.
    const auto row = [](const char* file, const char* name, const QByteArray& content,
                        const QStringList& expected) {
        QTest::addRow("%s: %s", file, name) << QString::fromLatin1(file) << content << expected;
    };

    const char* mac = "macwhitelist.txt";
    // The CR before the LF is dropped, and the letters of the description are made upper case as
    // well as those of the MAC.
    row(mac, "MAC and description", "00-1A-2B-3C-4D-5E,PRINTER ROOM 12\r\n00-1a-2b,all phones\n",
        {"00 1A 2B 3C 4D 5E|PRINTER ROOM 12", "00 1A 2B|ALL PHONES"});
    // The line loses its outer blanks, but the parts around the comma keep theirs: "  00-1a-2b ,
    // printer  " gives the MAC "00 1A 2B " and the description " PRINTER".
    row(mac, "blanks around the comma stay", "  00-1a-2b , printer  \n", {"00 1A 2B | PRINTER"});
    row(mac, "other separators stay", "00:1a:2b,x\n", {"00:1A:2B|X"});
    row(mac, "wrong number of parts", "00-1a-2b\n00-1a,b,c\n,PRINTER\n\n", {});
    // Empty parts are removed before the count, so ",00-1a,,b," leaves exactly the two parts
    // "00-1a" and "b".
    row(mac, "empty parts dropped", ",00-1a,,b,\n", {"00 1A|B"});
    row(mac, "equal lines give two records", "00-11,a\n00-11,a\n", {"00 11|A", "00 11|A"});
    row(mac, "Cyrillic in Windows-1251", cp1251(QStringLiteral("00-11,принтер\n")),
        {QStringLiteral("00 11|ПРИНТЕР")});

    const char* filters = "filters.txt";
    const QString linkUp = QStringLiteral("1.3.6.1.6.3.1.1.5.4");
    // An execute filter without a command gets the command text "empty".
    row(filters, "execute without a command", "any,1.3.6.1.6.3.1.1.5.3,execute\n",
        {"any|1.3.6.1.6.3.1.1.5.3|execute|empty|1.3.6.1.6.3.1.1.5.3"});
    row(filters, "execute with a command",
        "10.0.0.1,1.3.6.1.6.3.1.1.5.4,execute,notify \"link up\"\r\n",
        {"10.0.0.1|" + linkUp + "|execute|notify \"link up\"|" + linkUp});
    row(filters, "discard ignores a command", "any,1.3.6.1.6.3.1.1.5.4,discard,run.sh\n",
        {"any|" + linkUp + "|discard||" + linkUp});
    // The leading dot stays in the text, but the parsed OID is the same as without it.
    row(filters, "OID text as written", "any,.1.3.6.1.6.3.1.1.5.4,discard\n",
        {"any|." + linkUp + "|discard||" + linkUp});
    row(filters, "actions are case-sensitive",
        "any,1.3.6.1.6.3.1.1.5.1,Discard\nany,1.3.6.1.6.3.1.1.5.1,EXECUTE\n", {});
    row(filters, "wrong number of parts",
        "any,1.3.6.1.6.3.1.1.5.1\nany,1.3.6.1.6.3.1.1.5.1,execute,a,b\n", {});
    row(filters, "empty parts dropped", ",any,,1.3.6.1.6.3.1.1.5.4,,discard,\n",
        {"any|" + linkUp + "|discard||" + linkUp});
    row(filters, "OID that does not parse", "any,no.such.name,discard\nany,1.3.x.1,discard\n", {});
    QStringList ones;
    // maxOidLen ones make the longest OID accepted; one more sub-identifier, in the next row, is
    // refused.
    for (int i = 0; i < maxOidLen; ++i)
        ones << QStringLiteral("1");
    const QString oid128 = ones.join(QLatin1Char('.'));
    row(filters, "128 sub-identifiers", ("any," + oid128 + ",discard\n").toLatin1(),
        {"any|" + oid128 + "|discard||" + oid128});
    row(filters, "129 sub-identifiers", ("any," + oid128 + ".1,discard\n").toLatin1(), {});

    const char* custom = "custom.txt";
    row(custom, "name and command in file order", "Ping==ping -n 4 %IP%\r\nTrace==traceroute %IP%\n",
        {"Ping|ping -n 4 %IP%", "Trace|traceroute %IP%"});
    // Each line splits on "==" into a part count other than two once empty parts are dropped:
    // "Ping==" leaves one part, and "A==b==c" gives three.
    row(custom, "wrong number of parts", "Ping==\n==ping\nPing\nA==b==c\n", {});
    // "Odd===b" splits at the first "==" into "Odd" and "=b"; a single "=" is no separator.
    row(custom, "a single = stays in the command", "Set==snmpset x=1\nOdd===b\n",
        {"Set|snmpset x=1", "Odd|=b"});
    row(custom, "Cyrillic in Windows-1251", cp1251(QStringLiteral("Пинг==ping %IP%\n")),
        {QStringLiteral("Пинг|ping %IP%")});

    const char* maps = "maplist.txt";
    // The missing file is skipped without leaving a gap, and the blanks around "plan.bmp" are
    // trimmed.
    row(maps, "a missing file moves the later maps down", "good.png\r\nmissing.png\n  plan.bmp  \n",
        {"good.png|4x3", "plan.bmp|7x5"});
    row(maps, "files that do not load", "notimage.png\nfolder\n\ngood.png\n", {"good.png|4x3"});
    row(maps, "Cyrillic name", cp1251(QStringLiteral("этаж.png\n")), {QStringLiteral("этаж.png|2x2")});

    const char* sockets = "socketmap.txt";
    row(sockets, "label, map, x, y in file order", "A1,0,10,20\r\nB2,1,300,400\n",
        {"A1|0|10|20", "B2|1|300|400"});
    // A part that does not read as an integer becomes 0; "1.5" counts as not an integer, while
    // "-3" is kept.
    row(sockets, "malformed numbers give 0", "A1,x,1.5,-3\n", {"A1|0|0|-3"});
    row(sockets, "wrong number of parts", "A1,0,10\nA1,0,10,20,30\n", {});
    row(sockets, "Cyrillic label", cp1251(QStringLiteral("Каб 5,0,1,2\n")),
        {QStringLiteral("Каб 5|0|1|2")});
}

void TestListFiles::listFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    const ListFile* list = findListFile(file);
    writeBytes(file, content);
    list->read();
    // Set-backed containers are compared through sorted, ordered ones as they are.
    if (list->unordered)
        QCOMPARE(sorted(list->snapshot()), sorted(expected));
    else
        QCOMPARE(list->snapshot(), expected);
}

void TestListFiles::macListsStayApart()
{
    writeBytes(QStringLiteral("macwhitelist.txt"), "00-01,white\n");
    writeBytes(QStringLiteral("macblacklist.txt"), "00-02,black\n");
    writeBytes(QStringLiteral("macgraylist.txt"), "00-03,gray\n");
    read_white_mac();
    read_black_mac();
    read_gray_mac();
    // The MAC lists are added to, not emptied first.
    read_gray_mac();
    QCOMPARE(whiteSnapshot(), QStringList{"00 01|WHITE"});
    QCOMPARE(blackSnapshot(), QStringList{"00 02|BLACK"});
    QCOMPARE(graySnapshot(), (QStringList{"00 03|GRAY", "00 03|GRAY"}));
}

// The MIBs of "loadmib.txt" are loaded before the filters are read, so a filter may name
// its trap OID by a name that one of them defines.
void TestListFiles::filterNamedByLoadedMib()
{
    writeBytes(QStringLiteral("filters.txt"), "any,kestrixAlarm,discard\n");
    readFilterFile();
    // Without the MIB, the name does not parse, so the filter is refused.
    QCOMPARE(filterSnapshot(), QStringList());

    QVERIFY(QDir().mkdir(QStringLiteral("mibs")));
    writeBytes(QStringLiteral("mibs/KESTRIX-TEST-MIB.txt"), tinyMib);
    // The line is trimmed and blank lines are skipped, and the missing MIB listed after it does
    // not stop the one found.
    writeBytes(QStringLiteral("loadmib.txt"), "\n  KESTRIX-TEST-MIB.txt  \r\n\nMISSING-MIB.txt\n");
    loadMibList();
    readFilterFile();
    QCOMPARE(filterSnapshot(), QStringList{"any|kestrixAlarm|discard||1.3.6.1.4.1.99999.7"});
}

// The MIBs and map images that the lists name are read only when they are regular files:
// a FIFO or a link to an endless device in their place is passed over like a missing file.
void TestListFiles::namedFilesMustBeFiles()
{
    QVERIFY(QDir().mkdir(QStringLiteral("mibs")));
    writeBytes(QStringLiteral("mibs/KESTRIX-TEST-MIB.txt"), tinyMib);
    // A copy of the MIB that defines kestrixPiped in place of kestrixAlarm. If the FIFO were read
    // as a MIB, the kestrixPiped filter below would parse.
    const QByteArray pipedMib = QByteArray(tinyMib).replace("kestrixAlarm", "kestrixPiped");
    makeBadFile(QStringLiteral("mibs/PIPE-MIB.txt"), BadFile::Fifo, pipedMib);
    makeBadFile(QStringLiteral("mibs/ZERO-MIB.txt"), BadFile::LinkToDevZero, QByteArray());
    writeBytes(QStringLiteral("loadmib.txt"), "PIPE-MIB.txt\nZERO-MIB.txt\nKESTRIX-TEST-MIB.txt\n");
    QFile png(QStringLiteral("good.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    makeBadFile(QStringLiteral("pipe.png"), BadFile::Fifo, png.readAll());
    makeBadFile(QStringLiteral("zero.png"), BadFile::LinkToDevZero, QByteArray());
    writeBytes(QStringLiteral("maplist.txt"), "pipe.png\nzero.png\ngood.png\n");

    loadMibList();
    readMapList();
    writeBytes(QStringLiteral("filters.txt"), "any,kestrixPiped,discard\nany,kestrixAlarm,discard\n");
    readFilterFile();
    // Only the filter named through the regular file survives, so neither the FIFO nor the link
    // was loaded.
    QCOMPARE(filterSnapshot(), QStringList{"any|kestrixAlarm|discard||1.3.6.1.4.1.99999.7"});
    QCOMPARE(mapSnapshot(), QStringList{"good.png|4x3"});
}

// ---- "controlports.txt" --------------------------------------------------------------------

void TestListFiles::controlPorts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("devices");

    // The same device on two rows appears once in deviceList, at its first place.
    QTest::newRow("rows in file order, each device once")
        << QByteArray("10.0.0.1,5,A1\r\n10.0.0.2,6,A2\n10.0.0.1,7,A3\n")
        << QStringList{"10.0.0.1|5|A1", "10.0.0.2|6|A2", "10.0.0.1|7|A3"}
        << QStringList{"10.0.0.1", "10.0.0.2"};
    QTest::newRow("device addresses compare exactly")
        << QByteArray("sw1,1,A\nSW1,2,B\n") << QStringList{"sw1|1|A", "SW1|2|B"}
        << QStringList{"sw1", "SW1"};
    // An interface index that is not a number becomes 0 and the row is kept.
    QTest::newRow("interface index not a number")
        << QByteArray("10.0.0.1,gi5,A1\n") << QStringList{"10.0.0.1|0|A1"}
        << QStringList{"10.0.0.1"};
    QTest::newRow("wrong number of parts")
        << QByteArray("10.0.0.1,5\n10.0.0.1,5,A1,extra\n") << QStringList() << QStringList();
    QTest::newRow("Cyrillic socket")
        << cp1251(QStringLiteral("10.0.0.1,5,Розетка 7\n"))
        << QStringList{QStringLiteral("10.0.0.1|5|Розетка 7")} << QStringList{"10.0.0.1"};
}

void TestListFiles::controlPorts()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, devices);
    {
        // An old row and device are put in first, so the comparisons show that the reader replaces
        // both containers rather than adding to them.
        QMutexLocker locker(&dataLock);
        monRows.append(new MonRow);
        deviceList.append(QStringLiteral("old"));
    }
    writeBytes(QStringLiteral("controlports.txt"), content);
    ctrlPortList();
    QCOMPARE(portSnapshot(), rows);
    QCOMPARE(deviceList, devices);
    // A new row starts with the values a poll has not yet touched.
    for (const MonRow* row : monRows) {
        // adminUp and allWhite start true, while operUp and anyBlack start false, along with empty
        // texts and zero counters.
        QVERIFY(row->adminUp && row->allWhite && !row->operUp && !row->anyBlack);
        QVERIFY(row->ifName.isEmpty() && row->macText.isEmpty());
        QVERIFY(std::all_of(std::begin(row->curCounters), std::end(row->curCounters),
                            [](qint64 value) { return value == 0; }));
    }
}

// ---- files that are not there ---------------------------------------------------------------

void TestListFiles::missingListFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<BadFile>("kind");
    // One row with the file missing, then one row for each kind of thing placed in its stead. The
    // kind is only used when missing is false.
    for (const ListFile& file : listFiles) {
        QTest::addRow("%s missing", file.name) << QString::fromLatin1(file.name) << true << BadFile::Folder;
        for (BadFile kind : {BadFile::Folder, BadFile::Fifo, BadFile::LinkToDevZero, BadFile::Oversized})
            QTest::addRow("%s is a %s", file.name, badFileName(kind))
                << QString::fromLatin1(file.name) << false << kind;
    }
}

// A missing file empties its list, but a MAC list keeps what it holds; whatever stands in
// a file's place without being one counts as missing.
void TestListFiles::missingListFile()
{
    QFETCH(QString, file);
    QFETCH(bool, missing);
    QFETCH(BadFile, kind);
    const ListFile* list = findListFile(file);
    // A good read first, so the next read has something to keep or to drop.
    writeBytes(file, list->goodLine);
    list->read();
    QCOMPARE(list->snapshot(), QStringList{list->goodEntry});

    QVERIFY(QFile::remove(file));
    // The bad file carries the good line as well, so it only passes the check if the reader
    // refused it outright.
    if (!missing)
        makeBadFile(file, kind, QByteArray(list->goodLine) + '\n');
    list->read();
    const bool macList = file.startsWith(QLatin1String("mac"));
    // The MAC readers only add, so a missing file leaves their earlier entry in place; every other
    // list is emptied.
    QCOMPARE(list->snapshot(), macList ? QStringList{list->goodEntry} : QStringList());
}

void TestListFiles::badListInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("badLine");
    // Each bad line is tried in every list file's format.
    const QList<QPair<const char*, QByteArray>> badLines = {
        {"100,000 characters", QByteArray(100000, 'x')},
        {"NUL bytes", bytes("\0\0\0")},
        {"bytes without a character", QByteArray("\x98\x98\xff")},
        {"a lone CR", QByteArray("\r")},
    };
    for (const ListFile& file : listFiles) {
        for (const auto& bad : badLines)
            QTest::addRow("%s, %s", file.name, bad.first) << QString::fromLatin1(file.name) << bad.second;
    }
}

// A line no format accepts is skipped and the reader goes on with the next.
void TestListFiles::badListInput()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, badLine);
    const ListFile* list = findListFile(file);
    // The bad line comes before the good one and again, without a final newline, after it. The
    // good line ends in CRLF, so both skipping directions and the last-line case are covered.
    writeBytes(file, badLine + '\n' + list->goodLine + "\r\n" + badLine);
    list->read();
    QCOMPARE(list->snapshot(), QStringList{list->goodEntry});
}

QTEST_MAIN(TestListFiles)
#include "test_list_files.moc"
