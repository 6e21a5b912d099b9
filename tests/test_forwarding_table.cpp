// Which rows of a switch's forwarding table become learnt port MACs.
#include "app/globals.h"
#include "poll/fdb_vlan.h"

#include <QtTest>

namespace {

const QString sw = QStringLiteral("127.0.0.2");

// One forwarding-table row as the three column walks give it.
struct Row {
    QString suffix;
    int port;
    int status;
    QString mac;  // empty: no address row for this index
};

QStringList kept(const QList<Row>& rows, const QList<PortMac>& known, const FdbKeepRules& rules)
{
    QList<FdbStatusEntry> statuses;
    QList<FdbPortEntry> ports;
    QList<FdbAddressEntry> addresses;
    for (const Row& row : rows) {
        statuses << FdbStatusEntry{{}, row.suffix, 0, row.status, QString(), sw};
        ports << FdbPortEntry{{}, row.suffix, row.port, QString(), sw};
        // A row of another switch with the same index must not join.
        ports << FdbPortEntry{{}, row.suffix, 99, QString(), QStringLiteral("127.0.0.3")};
        if (!row.mac.isEmpty())
            addresses << FdbAddressEntry{{}, row.suffix, row.mac, sw};
    }
    QStringList result;
    for (const PortMac& m : newPortMacs(statuses, ports, addresses, known, rules))
        result << QStringLiteral("%1/%2/%3").arg(m.port).arg(m.status).arg(m.mac);
    return result;
}

}  // namespace

class TestForwardingTable : public QObject {
    Q_OBJECT

private slots:
    void joinAndKeep()
    {
        const QList<Row> rows{
            {".0.26.43.60.77.94", 3, 3, "00 1A 2B 3C 4D 5E "},
            {".8.0.39.0.0.1", 5, 3, "08 00 27 00 00 01 "},
            {".0.0.0.0.0.9", 7, 4, "00 00 00 00 00 09 "},
            {".1.1.1.1.1.1", 8, 3, ""},
        };
        FdbKeepRules rules;
        QCOMPARE(kept(rows, {}, rules),
                 (QStringList{"3/3/00 1A 2B 3C 4D 5E ", "5/3/08 00 27 00 00 01 ", "8/3/"}));

        rules.showSelf = true;
        QVERIFY(kept(rows, {}, rules).contains("7/4/00 00 00 00 00 09 "));

        rules.grayOn = true;
        rules.gray = QStringList{"08 00 27"};
        QVERIFY(!kept(rows, {}, rules).contains("5/3/08 00 27 00 00 01 "));
        // Longer than any MAC text: hides nothing.
        rules.gray = QStringList{"08 00 27 00 00 01 02"};
        QVERIFY(kept(rows, {}, rules).contains("5/3/08 00 27 00 00 01 "));
    }

    void knownEntries()
    {
        const QList<PortMac> known{{3, 3, "00 1A 2B 3C 4D 5E ", sw}, {8, 3, "AA AA AA AA AA AA ", sw}};
        const QList<Row> rows{
            {".a", 3, 3, "00 1A 2B 3C 4D 5E "},  // known on this port
            {".b", 4, 3, "00 1A 2B 3C 4D 5E "},  // moved to another port: added as well
            {".c", 8, 3, ""},                    // no address, port already has one
            {".d", 9, 3, ""},                    // no address, port has none
            {".e", 9, 3, "00 00 00 00 00 02 "},
            {".f", 9, 3, "00 00 00 00 00 02 "},  // the same again in one walk
        };
        QCOMPARE(kept(rows, known, FdbKeepRules()),
                 (QStringList{"4/3/00 1A 2B 3C 4D 5E ", "9/3/", "9/3/00 00 00 00 00 02 "}));
    }
};

QTEST_MAIN(TestForwardingTable)
#include "test_forwarding_table.moc"
