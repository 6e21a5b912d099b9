// The texts and findings of a polled port, and its event-log line.
#include "app/globals.h"
#include "poll/port_details.h"

#include <QtTest>

namespace {

// MACs in the form a line of a MAC text holds: six hex bytes, each followed by a blank, so the
// text ends in a blank; tests trim it where a list entry or a log field needs the bare form.
const QString macA = QStringLiteral("00 1A 2B 3C 4D 5E ");
const QString macB = QStringLiteral("08 00 27 00 00 01 ");

ArpPiece unresolved(const QString& ip)
{
    // An address with no name: its DNS part is "-", which portTexts carries into dnsText, as
    // macIpDnsTexts shows.
    return ArpPiece{ip, QStringLiteral("-")};
}

}  // namespace

// Each _data slot supplies rows that QtTest runs through the slot of the same name, where QTEST
// compares a result against the named column.
class TestPortDetails : public QObject {
    Q_OBJECT

private slots:
    void vlanText_data()
    {
        QTest::addColumn<int>("ifIndex");
        QTest::addColumn<QString>("expected");
        QTest::newRow("port 1") << 1 << "10 (office)";
        // Port 2 reads character 1, which is '1' in both of A's bitmaps, "110" and "010"; VLAN 20
        // has no name, so it gets no parenthesis.
        QTest::newRow("port 2: both, in list order") << 2 << "10 (office)\n20";
        QTest::newRow("port 3: none") << 3 << "";
        // Port 0 has no bitmap character to read, and port 4 lies past the three characters, so
        // both give an empty text rather than the default.
        QTest::newRow("port 0") << 0 << "";
        QTest::newRow("past the bitmap") << 4 << "";
    }

    void vlanText()
    {
        QFETCH(int, ifIndex);
        // Each entry holds the key matched against portVlanText's second argument, a VLAN name, a
        // VLAN id and a port bitmap; B's all-ones bitmap never counts for key A.
        const QList<VlanEntry> vlans{
            {QStringLiteral("A"), QStringLiteral("office"), 10, QStringLiteral("110")},
            {QStringLiteral("B"), QStringLiteral("lab"), 30, QStringLiteral("1111")},
            {QStringLiteral("A"), QString(), 20, QStringLiteral("010")},
        };
        QTEST(portVlanText(vlans, QStringLiteral("A"), ifIndex), "expected");
    }

    void oneVlanMeansDefault()
    {
        const QList<VlanEntry> one{{QStringLiteral("B"), QStringLiteral("x"), 7, QString()}};
        // B's single VLAN is not A's, yet a list of one entry still yields the default text, as
        // does an empty list, for a port that no bitmap covers.
        QCOMPARE(portVlanText(one, QStringLiteral("A"), 3), QStringLiteral("1 (default)"));
        QCOMPARE(portVlanText({}, QStringLiteral("A"), 3), QStringLiteral("1 (default)"));
    }

    void macIpDnsTexts()
    {
        const PortTexts t = portTexts({
            {macA, {unresolved("192.0.2.10"), unresolved("192.0.2.11")}},
            {macB, {}},
        });
        // One line per MAC in input order, each ending in a feed; ipText and dnsText keep the same
        // line count, with a MAC's addresses joined by "; " and "-" for a MAC without addresses.
        QCOMPARE(t.macText, macA + "\n" + macB + "\n");
        QCOMPARE(t.ipText, QStringLiteral("192.0.2.10; 192.0.2.11\n-\n"));
        QCOMPARE(t.dnsText, QStringLiteral("-; -\n-\n"));
        // Two addresses on one MAC stay under the limit, so nothing is counted.
        QVERIFY(t.crowdedCounts.isEmpty());
    }

    void crowdedAddresses()
    {
        QList<ArpPiece> twelve, five;
        for (int i = 0; i < 12; ++i)
            twelve << unresolved(QStringLiteral("10.0.0.%1").arg(i));
        for (int i = 0; i < 5; ++i)
            five << unresolved(QStringLiteral("10.0.1.%1").arg(i));
        // The figure is the running count of "; " separators plus one: twelve addresses on one MAC
        // give 11 + 1 = 12; with three MACs of five, two MACs reach only 8 + 1 = 9, the third 12 +
        // 1 = 13.
        QCOMPARE(portTexts({{macA, twelve}}).crowdedCounts, QList<int>{12});
        // 4 + 4 + 4 separators: above ten only after the third MAC.
        QCOMPARE(portTexts({{macA, five}, {macB, five}, {macA, five}}).crowdedCounts, QList<int>{13});
    }

    void listFindings_data()
    {
        QTest::addColumn<QString>("macText");
        QTest::addColumn<QStringList>("white");
        QTest::addColumn<QStringList>("black");
        QTest::addColumn<bool>("allWhite");
        QTest::addColumn<QString>("notWhite");
        QTest::addColumn<bool>("anyBlack");
        QTest::addColumn<QString>("blackText");

        // An empty MAC text counts as all white and matches no black entry, not even one naming
        // macA itself.
        QTest::newRow("no MAC") << "" << QStringList{} << QStringList{macA.trimmed()} << true << "" << false
                                << "";
        QTest::newRow("white by its first three bytes")
            << macA + "\n" << QStringList{"00 1A 2B"} << QStringList{} << true << "" << false << "";
        QTest::newRow("white by all six bytes")
            << macA + "\n" << QStringList{macA.trimmed()} << QStringList{} << true << "" << false << "";
        // The white entry "00 1A 2B " is not accepted, while the same text as a black entry
        // matches; each finding adds a feed and then the MAC with its trailing blank.
        QTest::newRow("an entry ending in a blank: never white, yet black")
            << macA + "\n" << QStringList{"00 1A 2B "} << QStringList{"00 1A 2B "} << false << "\n" + macA
            << true << "\n" + macA;
        // macA passes on the short entry "00 1A", but macB alone is enough to make allWhite false,
        // and only macB is listed.
        QTest::newRow("first not white, second white")
            << macB + "\n" + macA + "\n" << QStringList{"00 1A"} << QStringList{} << false << "\n" + macB
            << false << "";
        // Both black entries match the start of macA, and each one appends the MAC, so it appears
        // twice.
        QTest::newRow("two black entries list the MAC twice")
            << macA + "\n" << QStringList{} << QStringList{"00 1A", "00 1A 2B 3C"} << false << "\n" + macA
            << true << "\n" + macA + "\n" + macA;
    }

    void listFindings()
    {
        QFETCH(QString, macText);
        QFETCH(QStringList, white);
        QFETCH(QStringList, black);
        // The leading :: reaches the free function that this slot's own name hides.
        const ListFindings f = ::listFindings(macText, white, black);
        QTEST(f.allWhite, "allWhite");
        QTEST(f.notWhiteText, "notWhite");
        QTEST(f.anyBlack, "anyBlack");
        QTEST(f.blackText, "blackText");
    }

    void duplicateMacs()
    {
        const QList<OtherPort> others{
            {QStringLiteral("gi3"), macA + "\n" + macB + "\n", QString(), QString()},
            {QStringLiteral("gi5"), macA + "\n", QString(), QString()},
            {QStringLiteral("gi7"), "\n", QString(), QString()},
        };
        // gi3, which holds macA among two MACs, and gi5 both contain it; gi7's lone feed matches
        // nothing.
        SharedPorts shared = sharedMacPorts(macA + "\n", others);
        QCOMPARE(shared.count, 2);
        QCOMPARE(shared.ports, QStringLiteral("gi3; gi5"));
        // Two MACs of this port both on gi3: gi3 is named twice.
        shared = sharedMacPorts(macA + "\n" + macB + "\n", others.mid(0, 1));
        QCOMPARE(shared.ports, QStringLiteral("gi3; gi3"));
        // A text of only a feed has no MAC, so gi7's blank line is no match and nothing is shared.
        QCOMPARE(sharedMacPorts(QStringLiteral("\n"), others).count, 0);
    }

    void duplicateIps_data()
    {
        QTest::addColumn<QString>("ipText");
        QTest::addColumn<QString>("vlanText");
        QTest::addColumn<QString>("otherIp");
        QTest::addColumn<QString>("otherVlan");
        QTest::addColumn<int>("count");

        QTest::newRow("overlapping VLANs") << "192.0.2.10\n" << "10 (office)" << "192.0.2.10\n"
                                           << "10 (office)\n20" << 1;
        // VLAN texts are compared without regard to case.
        QTest::newRow("VLANs in other case") << "192.0.2.10\n" << "10 (OFFICE)" << "192.0.2.10\n"
                                             << "10 (office)" << 1;
        QTest::newRow("separate VLANs") << "192.0.2.10\n" << "10" << "192.0.2.10\n" << "20" << 0;
        // The "-" of a port with no address is never shared, even when both sides show it.
        QTest::newRow("no ARP entry on either") << "-\n" << "10" << "-\n" << "10" << 0;
        // A port with an empty VLAN text shares with nobody, whatever VLANs the other port has.
        QTest::newRow("no VLAN of its own") << "192.0.2.10\n" << "" << "192.0.2.10\n" << "10" << 0;
        QTest::newRow("different address") << "192.0.2.10\n" << "10" << "192.0.2.11\n" << "10" << 0;
    }

    void duplicateIps()
    {
        QFETCH(QString, ipText);
        QFETCH(QString, vlanText);
        QFETCH(QString, otherIp);
        QFETCH(QString, otherVlan);
        const SharedPorts shared =
            sharedIpPorts(ipText, vlanText, {{QStringLiteral("gi5"), macA + "\n", otherIp, otherVlan}});
        QTEST(shared.count, "count");
        // The other port is named only when it is counted.
        QCOMPARE(shared.ports, shared.count ? QStringLiteral("gi5") : QString());
    }

    // A field of a log line: the lines of a text joined by ";", each trimmed, none empty.
    void lineFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks") << " \t " << "";
        QTest::newRow("one line") << " gi5 " << "gi5";
        QTest::newRow("one line with its feed") << "00 1A 2B 3C 4D 5E \n" << "00 1A 2B 3C 4D 5E";
        // Only line feeds split; the "; " inside a line stays in its field.
        QTest::newRow("lines") << " a \n\n b; c \n" << "a;b; c";
        QTest::newRow("feeds only") << "\n\n" << "";
        // The line " \r" is not empty until it is trimmed, so it stays as an empty field, whereas
        // the empty line in the "lines" row is dropped.
        QTest::newRow("a blank line between") << "a\n \r\nb\n" << "a;;b";
    }

    void lineFields()
    {
        QFETCH(QString, text);
        QTEST(lineField(text), "field");
    }

    // The poll's figures; a figure the poll has none of leaves its field empty, and so does a
    // speed the poll did not answer.
    void portLineFields()
    {
        MonRow row;
        row.device = QStringLiteral("127.0.0.2");
        row.ifName = QStringLiteral("gi1");
        row.socket = QStringLiteral("A-12");
        row.operUp = true;
        row.vlanText = QStringLiteral("10 (office)\n20");
        row.pu = 77;  // the row's own figures are not the poll's
        row.curCounters[idxSpeed] = 100000000;
        row.answered[idxSpeed] = true;
        PortFigures f;
        f.pu = 40;
        f.pe = 0.5;
        f.bc = 1;
        CounterChanges& c = f.changes;
        c.mcastIn = 1, c.bcastIn = 2, c.ucastIn = 3, c.errorIn = 4;
        c.mcastOut = 5, c.bcastOut = 6, c.ucastOut = 7, c.errorOut = 8;
        c.octetIn = 9, c.octetOut = 10;
        // Fields in order: the up state, device, name, VLANs, pu, pe, bc, socket, the MAC, IP and
        // DNS texts, ten counter changes, then speed; the three texts are empty because the row
        // has none yet.
        QCOMPARE(portLine(row, f),
                 QStringLiteral("1,127.0.0.2,gi1,10 (office);20,40,0.5,1,A-12,,,,1,2,3,4,5,6,7,8,9,10,100000000"));

        // A reset figure leaves its field empty, but a zero change still prints 0; pe of 1/3
        // prints with six significant digits.
        f.pu.reset();
        c.errorIn.reset();
        c.octetOut = 0;
        f.pe = 1.0 / 3;
        row.macText = macA + "\n" + macB + "\n";
        row.ipText = QStringLiteral("192.0.2.10; 192.0.2.11\n-\n");
        row.dnsText = QStringLiteral("-; -\n-\n");
        QCOMPARE(portLine(row, f),
                 QStringLiteral("1,127.0.0.2,gi1,10 (office);20,,0.333333,1,A-12,"
                                "00 1A 2B 3C 4D 5E;08 00 27 00 00 01,192.0.2.10; 192.0.2.11;-,-; -;-,"
                                "1,2,3,,5,6,7,8,9,0,100000000"));

        // With the port down and no speed answer, default PortFigures leave fields 11 to 21, the
        // ten counters and the speed, all empty.
        row.operUp = false;
        row.answered[idxSpeed] = false;
        QCOMPARE(portLine(row, PortFigures()).section(QLatin1Char(','), 11),
                 QStringLiteral(",,,,,,,,,,"));
        // Fields 0 to 7: the down state prints 0, and pu, pe and bc are empty.
        QCOMPARE(portLine(row, PortFigures()).section(QLatin1Char(','), 0, 7),
                 QStringLiteral("0,127.0.0.2,gi1,10 (office);20,,,,A-12"));
    }
};

QTEST_MAIN(TestPortDetails)
#include "test_port_details.moc"
