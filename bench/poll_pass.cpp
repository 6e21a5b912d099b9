// One polling pass over the monitored ports of simulated switches, against a bare loop of
// the same GETs through the same SNMP library, and the cost per port: first with the
// broadcast ping sweep and the host ARP read stubbed, then with the real ones (the sweep
// pings what localBroadcastAddresses() gives; in a namespace with only loopback, that is
// 127.255.255.255, which nothing answers).
// Usage: poll_pass [switches ports-per-switch rounds real-rounds]  (default 2 24 20 3).
// Run by bench/poll_pass.sh.
#include "app/globals.h"
#include "poll/port_poll.h"
#include "snmp/snmp_library.h"
#include "platform/host_arp.h"
#include "platform/ping.h"
#include "support/poll_folder.h"
#include "support/sim_switch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Read by switchFixture and by the port loops in main, so main overwrites it from the second
// argument before either runs; the fixture and the monitor rows then cover the same port numbers.
int portsPerSwitch = 24;
const QString community = QStringLiteral("brisol");

// Each port is keyed by its number as a string and given "step" 1000 and an inOctets counter of
// base 0 and step 5000000. Each port also gets one forwarding entry whose MAC ends in the port
// number as two hex digits, so port 10 gives 02:00:00:00:00:0a.
QJsonObject switchFixture()
{
    QJsonObject ports;
    QJsonArray fdb;
    for (int port = 1; port <= portsPerSwitch; ++port) {
        ports.insert(QString::number(port),
                     QJsonObject{{"step", 1000}, {"counters", QJsonObject{{"inOctets", QJsonObject{{"base", 0}, {"step", 5000000}}}}}});
        fdb.append(QJsonObject{{"mac", QStringLiteral("02:00:00:00:00:%1").arg(port, 2, 16, QLatin1Char('0'))}, {"port", port}});
    }
    return QJsonObject{{"ports", ports}, {"fdb", fdb}};
}

// The parameter OIDs of one port, in the poll's order.
QVector<OidVector> portOids(int ifIndex)
{
    // There are 17 bases, so the bare loop sends 17 single-variable GETs per port. Each OID is a
    // base with the ifIndex appended as its last sub-identifier.
    const QStringList bases{oidNamePort,   oidOper,         oidAdmin,    oidMulticastIn, oidBroadcastIn,
                            oidMulticastOut, oidBroadcastOut, oidSpeed,  oidOctetIn,     oidUcastIn,
                            oidErrorIn,    oidOctetOut,     oidUcastOut, oidErrorOut,    oidNUcastIn,
                            oidNUcastOut,  oidIdVLAN};
    QVector<OidVector> oids;
    for (const QString& base : bases) {
        OidVector oid;
        snmplib::parseOid(base + QLatin1Char('.') + QString::number(ifIndex), &oid);
        oids << oid;
    }
    return oids;
}

// Wall-clock milliseconds for one getMonOID call per monitor row, in row order, with the community
// the simulated switches accept.
qint64 timePass()
{
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < monRows.size(); ++row)
        getMonOID(community, row, true, true);
    return timer.elapsed();
}

// A GETNEXT walk of one column, as the forwarding-table and VLAN refresh sends it.
void walk(const QString& device, const QString& rootText)
{
    OidVector root, current;
    snmplib::parseOid(rootText, &root);
    current = root;
    snmplib::Session session(device, community);
    for (;;) {
        QVector<snmplib::Variable> answer;
        // The walk stops on a failed request or an empty answer, so a silent device ends it after
        // one request.
        if (session.getNext(current, &answer) != snmplib::Status::Success || answer.isEmpty())
            return;
        const OidVector& name = answer.first().name;
        // The walk also stops once the answer leaves the column: a name no longer than the root,
        // or one whose leading part differs. For root a.b, the answer a.b.7 continues the walk and
        // a.c ends it.
        if (name.size() <= root.size() || !std::equal(root.cbegin(), root.cend(), name.cbegin()))
            return;
        current = name;
    }
}

// For one device: four column walks, then a single GET of the first instance under oidNameVLAN.
void refreshRequests(const QString& device)
{
    for (const QString& root : {oidMACTable, oidPortTable, oidStatTable, oidTableVLAN})
        walk(device, root);
    snmplib::Session session(device, community);
    OidVector egress;
    snmplib::parseOid(oidNameVLAN + QStringLiteral(".1"), &egress);
    QVector<snmplib::Variable> answer;
    session.get({egress}, &answer);
}

// main builds ports device by device, so comparing with the previous device runs the refresh once
// per switch. The empty starting value makes the first switch refresh too. Each port opens its own
// session, and the answers are discarded.
qint64 timeBareLoop(const QList<QPair<QString, QVector<OidVector>>>& ports, bool withRefresh)
{
    QElapsedTimer timer;
    timer.start();
    QString previous;
    for (const auto& port : ports) {
        if (withRefresh && port.first != previous)
            refreshRequests(port.first);
        previous = port.first;
        snmplib::Session session(port.first, community);
        for (const OidVector& oid : port.second) {
            QVector<snmplib::Variable> answer;
            session.get({oid}, &answer);
        }
    }
    return timer.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!pollfolder::prepare(folder)) {
        std::fprintf(stderr, "no working folder\n");
        return 1;
    }

    const QStringList arguments = app.arguments();
    // A missing argument takes the default shown; a non-numeric one becomes 0 through toInt.
    const int switchCount = arguments.value(1, QStringLiteral("2")).toInt();
    portsPerSwitch = arguments.value(2, QStringLiteral("24")).toInt();
    const int rounds = arguments.value(3, QStringLiteral("20")).toInt();
    const int realRounds = arguments.value(4, QStringLiteral("3")).toInt();
    QStringList addresses;
    for (int s = 0; s < switchCount; ++s)
        addresses << QStringLiteral("127.0.%1.%2").arg(s / 200).arg(2 + s % 200);
    std::vector<std::unique_ptr<SimSwitch>> switches;
    QList<QPair<QString, QVector<OidVector>>> ports;
    for (const QString& address : addresses) {
        switches.push_back(std::make_unique<SimSwitch>(address, QStringList{community}, QStringList{}, switchFixture()));
        // A switch that fails to start ends the run with exit code 1 and its own output on stderr.
        if (!switches.back()->start()) {
            std::fprintf(stderr, "switch %s did not start\n%s\n", qPrintable(address),
                         qPrintable(switches.back()->output()));
            return 1;
        }
        for (int port = 1; port <= portsPerSwitch; ++port) {
            auto* row = new MonRow;
            row->device = address;
            row->ifIndex = port;
            monRows << row;
            // ports is filled in the same device and ifIndex order as monRows, so the pass and the
            // bare loops ask the same ports in the same order.
            ports << qMakePair(address, portOids(port));
        }
    }

    timePass();  // warm-up: names, first samples, learnt MACs
    QList<qint64> passes, bare, full;
    // The three timings alternate within each round, so a disturbance on the machine tends to
    // touch all three alike.
    for (int round = 0; round < rounds; ++round) {
        passes << timePass();
        bare << timeBareLoop(ports, false);
        full << timeBareLoop(ports, true);
    }
    auto best = [](const QList<qint64>& times) { return *std::min_element(times.cbegin(), times.cend()); };
    const qint64 pass = best(passes);
    // Clamped to at least 1 ms so the ratios never divide by zero. A 30 ms pass against a 24 ms
    // loop gives 1.25.
    const qint64 bareLoop = std::max<qint64>(best(bare), 1);
    const int count = monRows.size();
    std::printf("best of %d rounds, %d switches of %d ports\n", rounds, switchCount, portsPerSwitch);
    std::printf("pass over %d ports (sweep and ARP stubbed): %6lld ms  %.2f ms per port\n", count,
                static_cast<long long>(pass), double(pass) / count);
    std::printf("bare loop of its parameter GETs:         %6lld ms  ratio %.2f\n",
                static_cast<long long>(best(bare)), double(pass) / double(bareLoop));
    std::printf("bare loop of its GETs and refresh walks: %6lld ms  ratio %.2f (target <= 1.25)  %.2f ms per port\n",
                static_cast<long long>(best(full)), double(pass) / double(std::max<qint64>(best(full), 1)),
                double(best(full)) / count);
    if (realRounds <= 0)
        return 0;

    // The rounds after these two calls are the ones reported as using the real sweep and the real
    // host ARP read.
    setPinger(nullptr);
    setHostArpSource(nullptr);
    const QStringList swept = localBroadcastAddresses();
    QList<qint64> realPasses, sweeps;
    for (int round = 0; round < realRounds; ++round) {
        realPasses << timePass();
        QElapsedTimer timer;
        timer.start();
        // The sweep is timed on its own, after each pass, so the cost of one sweep is printed
        // beside the full pass.
        for (const QString& address : swept)
            broadcastPing(address);
        sweeps << timer.elapsed();
    }
    const qint64 real = best(realPasses);
    std::printf("best of %d rounds with the real sweep of %s and the host ARP read\n", realRounds,
                qPrintable(swept.join(QStringLiteral(", "))));
    std::printf("one sweep alone:                         %6lld ms\n", static_cast<long long>(best(sweeps)));
    std::printf("pass over %d ports:                      %6lld ms  ratio %.2f to the bare loop of its GETs, %.2f to the stubbed pass\n",
                count, static_cast<long long>(real), double(real) / double(bareLoop),
                double(real) / double(std::max<qint64>(pass, 1)));
    // The share of the real pass not explained by the stubbed pass: a real pass of 200 ms against
    // a stubbed one of 50 ms gives 75 %.
    std::printf("share of the pass in the sweeps and ARP reads: %.0f %%\n",
                100.0 * double(real - pass) / double(std::max<qint64>(real, 1)));
    return 0;
}
