// The host ARP table: rows of an "arp -a" listing and the static entries of "arp.txt".
#include "app/globals.h"
#include "poll/arp_table.h"
#include "platform/host_arp.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

// A missing fixture gives empty bytes; initTestCase checks the listing is there.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(KESTRIX_SOURCE_DIR "/tests/fixtures/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeArpFile(const QByteArray& text)
{
    // A relative path, so the file lands in the temporary folder made current in initTestCase.
    QFile file(QStringLiteral("arp.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The table's records, by identity.
QSet<const ArpEntry*> records()
{
    // Pointers, not texts: comparing the sets shows whether a merge kept the same records or made
    // new ones.
    QMutexLocker locker(&dataLock);
    QSet<const ArpEntry*> held;
    for (const ArpEntry* entry : qAsConst(arpTable))
        held << entry;
    return held;
}

// Whether every MAC's entries from the index are those a scan of the set finds, in its order.
bool indexAgreesWithScan()
{
    QMutexLocker locker(&dataLock);
    QHash<QString, QList<const ArpEntry*>> scanned;
    for (const ArpEntry* entry : qAsConst(arpTable))
        scanned[entry->mac] << entry;
    for (auto it = scanned.cbegin(); it != scanned.cend(); ++it) {
        if (arpTable.entriesOf(it.key()) != it.value())
            return false;
    }
    // A MAC that the scan did not find must give an empty list too.
    return arpTable.entriesOf(QStringLiteral("0A 0B 0C 0D 0E 0F ")).isEmpty();
}

QStringList tableEntries()
{
    QMutexLocker locker(&dataLock);
    QStringList entries;
    for (const ArpEntry* entry : qAsConst(arpTable))
        entries << entry->ip + QLatin1Char('=') + entry->mac;
    // Sorted so that comparisons do not depend on table order; duplicates stay.
    entries.sort();
    return entries;
}

}  // namespace

class TestArpTable : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // Every test reads and writes arp.txt through relative paths, so they all use this folder.
        QVERIFY(QDir::setCurrent(folder.path()));
        QVERIFY(!fixture(QStringLiteral("arp_listing.txt")).isEmpty());
    }

    void cleanup()
    {
        // Drops the source and file each test sets, so none of them reaches the next.
        setHostArpSource(nullptr);
        QFile::remove(QStringLiteral("arp.txt"));
    }

    void listingRows()
    {
        // The listing fixture is decoded as Windows-1251, so the Cyrillic type column survives.
        const QString listing =
            QTextCodec::codecForName("Windows-1251")->toUnicode(fixture(QStringLiteral("arp_listing.txt")));
        const QList<QStringList> rows = arpListingRows(listing);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QStringList{"192.0.2.10", "00-1A-2B-3C-4D-5E", "ДИНАМИЧЕСКИЙ"}));
        QCOMPARE(rows[2], (QStringList{"198.51.100.20", "08-00-27-AA-BB-CC", "DYNAMIC"}));
        // Dashes become blanks and each hex pair is followed by one, as in the table's MAC texts.
        QCOMPARE(arpMacText(rows[0][1]), QStringLiteral("00 1A 2B 3C 4D 5E "));
    }

    void fileLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mac");
        // A host name is upper-cased and kept as the entry's ip.
        QTest::newRow("host name") << "printer 00-1a-2b-3c-4d-5e" << true << "PRINTER" << "00 1A 2B 3C 4D 5E ";
        QTest::newRow("blanks around") << "  192.0.2.9 \t 0a-0b-0c-0d-0e-0f  " << true << "192.0.2.9"
                                       << "0A 0B 0C 0D 0E 0F ";
        // Blanks inside the MAC split the line into more than two fields, so it is refused.
        QTest::newRow("MAC with blanks") << "printer 00 1a 2b 3c 4d 5e" << false << "" << "";
        QTest::newRow("one part") << "printer" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
        // Only the ends of a line lose other white space; blanks alone separate the fields.
        QTest::newRow("no-break spaces") << QStringLiteral("\u00a0pc\u00a0one 00-1a-2b-3c-4d-5e\u00a0") << true
                                         << QStringLiteral("PC\u00a0ONE") << "00 1A 2B 3C 4D 5E ";
        // A run of tab and vertical tab separates the two fields as a blank does.
        QTest::newRow("tab and vertical tab") << "pc\t\v00-1a-2b-3c-4d-5e" << true << "PC" << "00 1A 2B 3C 4D 5E ";
    }

    void fileLines()
    {
        QFETCH(QString, line);
        ArpEntry entry;
        // A refused line leaves both fields empty, as the data rows expect.
        QTEST(parseArpFileLine(line, &entry), "taken");
        QTEST(entry.ip, "ip");
        QTEST(entry.mac, "mac");
    }

    // The listing's rows first, then each new line of "arp.txt" once.
    void rebuild()
    {
        setHostArpSource([] { return fixture(QStringLiteral("arp_listing.txt")); });
        QFile file(QStringLiteral("arp.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("printer 00-1a-2b-3c-4d-5e\n"
                   "printer 00-1a-2b-3c-4d-5e\n"
                   "198.51.100.20 08-00-27-AA-BB-CC\n"
                   "scanner 00 11 22 33 44 55\n");
        file.close();
        {
            QMutexLocker locker(&dataLock);
            // This stale entry must be gone after the merge, showing that the table is rebuilt and
            // not added to.
            arpTable.insert(new ArpEntry{QStringLiteral("OLD"), QStringLiteral("00 00 00 00 00 01 ")});
        }
        on_action_arp_triggered();
        QCOMPARE(tableEntries(), (QStringList{
                                     "192.0.2.10=00 1A 2B 3C 4D 5E ",
                                     "192.0.2.10=00 1A 2B 3C 4D 5E ",
                                     "192.0.2.255=FF FF FF FF FF FF ",
                                     "198.51.100.20=08 00 27 AA BB CC ",
                                     "PRINTER=00 1A 2B 3C 4D 5E ",
                                 }));
    }

    // A MAC's entries come from the index as a scan of the set gives them, after a merge,
    // after single inserts (as a dialog's save makes them) and once emptied.
    void indexFollowsTheTable()
    {
        setHostArpSource([] { return fixture(QStringLiteral("arp_listing.txt")); });
        QByteArray file;
        for (int i = 0; i < 300; ++i)
            file += QStringLiteral("host%1 00-00-00-00-00-%2\n").arg(i).arg(i % 7, 2, 10, QLatin1Char('0')).toLatin1();
        writeArpFile(file);
        on_action_arp_triggered();
        // 4 listing rows plus 300 host lines.
        QCOMPARE(records().size(), 304);
        QVERIFY(indexAgreesWithScan());
        {
            QMutexLocker locker(&dataLock);
            // i % 7 == 3 for i = 3, 10, …, 297: (297 − 3) / 7 + 1 = 43 entries.
            QCOMPARE(arpTable.entriesOf(QStringLiteral("00 00 00 00 00 03 ")).size(), 43);
            for (int i = 0; i < 200; ++i)
                arpTable << new ArpEntry{QStringLiteral("ADDED%1").arg(i), QStringLiteral("00 00 00 00 00 03 ")};
        }
        QVERIFY(indexAgreesWithScan());
        {
            QMutexLocker locker(&dataLock);
            // 43 from the merge plus the 200 added here.
            QCOMPARE(arpTable.entriesOf(QStringLiteral("00 00 00 00 00 03 ")).size(), 243);
            freeAll(arpTable);
            QVERIFY(arpTable.entriesOf(QStringLiteral("00 00 00 00 00 03 ")).isEmpty());
        }
    }

    // A merge of the listing and file of the last one keeps the table; a change of either,
    // or of the table itself since, builds it again.
    void mergeOfUnchangedSources()
    {
        QByteArray listing = fixture(QStringLiteral("arp_listing.txt"));
        // Captured by reference, so editing `listing` later changes what the source returns.
        setHostArpSource([&listing] { return listing; });
        writeArpFile("printer 00-1a-2b-3c-4d-5e\n");
        on_action_arp_triggered();
        const QSet<const ArpEntry*> first = records();
        // 4 listing rows plus PRINTER.
        QCOMPARE(first.size(), 5);
        on_action_arp_triggered();
        QCOMPARE(records(), first);

        writeArpFile("printer 00-1a-2b-3c-4d-5f\n");
        on_action_arp_triggered();
        // A changed file replaces every record, not only the one whose line changed.
        QVERIFY(!records().intersects(first));
        QVERIFY(tableEntries().contains(QStringLiteral("PRINTER=00 1A 2B 3C 4D 5F ")));

        listing.replace("192.0.2.10", "192.0.2.11");
        // Taken before the merge, for comparison with what it makes.
        const QSet<const ArpEntry*> second = records();
        on_action_arp_triggered();
        QVERIFY(!records().intersects(second));
        QVERIFY(tableEntries().contains(QStringLiteral("192.0.2.11=00 1A 2B 3C 4D 5E ")));

        {
            QMutexLocker locker(&dataLock);
            // An entry added to the table since the last merge makes the next one rebuild: TYPED
            // goes and the count is back to 5.
            arpTable << new ArpEntry{QStringLiteral("TYPED"), QStringLiteral("00 00 00 00 00 01 ")};
        }
        on_action_arp_triggered();
        QCOMPARE(records().size(), 5);
        QVERIFY(!tableEntries().contains(QStringLiteral("TYPED=00 00 00 00 00 01 ")));
    }

    void nothingToRead()
    {
        // With an empty listing and no arp.txt (cleanup removed it), the table ends empty.
        setHostArpSource([] { return QByteArray(); });
        on_action_arp_triggered();
        QVERIFY(tableEntries().isEmpty());
    }
};

QTEST_MAIN(TestArpTable)
#include "test_arp_table.moc"
