// Start-up of the program with 100, 1,000 and 5,000 monitored ports (switches of 50 ports
// on simulated switches): the time from the process start to the first shown window and
// the peak resident size, in a fresh folder and with every port's statistics file in
// place and the period "for 1 hour" drawn. Run by bench/startup_bench.sh, as root in a
// loopback-only namespace. It is a client of librrd of its own, to lay out the files.
#include "support/sim_switch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <rrd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Fifty ports per switch; the switch count and each control port's ifIndex are derived from it.
constexpr int portsPerSwitch = 50;
// The poll period in seconds. It is written to setting.txt and used as the statistics file's step
// and in its file name, so all three agree.
constexpr int pollPeriod = 300;
const QString community = QStringLiteral("brisol");

QString switchAddress(int s)
{
    return QStringLiteral("127.0.%1.%2").arg(1 + s / 200).arg(2 + s % 200);
}

QJsonObject switchFixture()
{
    QJsonObject ports;
    QJsonArray fdb;
    for (int port = 1; port <= portsPerSwitch; ++port) {
        // Every port counts inOctets at rate 40000 and inUcastPkts at rate 300, from base 0.
        ports.insert(QString::number(port),
                     QJsonObject{{"counters", QJsonObject{{"inOctets", QJsonObject{{"base", 0}, {"rate", 40000}}},
                                                          {"inUcastPkts", QJsonObject{{"base", 0}, {"rate", 300}}}}}});
        fdb.append(QJsonObject{{"mac", QStringLiteral("02:00:00:00:00:%1").arg(port, 2, 16, QLatin1Char('0'))},
                               {"port", port}});
    }
    return QJsonObject{{"ports", ports}, {"fdb", fdb}};
}

// Builds an argv for a librrd command function: each argument becomes a local 8-bit byte array,
// and the pointers are collected only after the list is complete. They stay valid in bytes until
// the call returns. The trailing null is not counted in argc. The error is cleared first so that
// rrd_get_error reports this call. The function returns true on 0.
bool rrdCall(int (*call)(int, char**), QStringList arguments)
{
    QList<QByteArray> bytes;
    std::vector<char*> pointers;
    for (const QString& argument : arguments)
        bytes << argument.toLocal8Bit();
    for (QByteArray& argument : bytes)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    rrd_clear_error();
    return call(int(bytes.size()), pointers.data()) == 0;
}

// A statistics file as the program makes it, with samples for the last two hours.
bool makeTemplate(const QString& fileName)
{
    const qint64 now = time(nullptr);
    // The start lies one step before the first update at now - 7200, since each update must be
    // later than the file's start.
    QStringList create{"create", fileName, "--step", QString::number(pollPeriod), "--start",
                       QString::number(now - 7200 - pollPeriod)};
    for (const char* name : {"util", "error", "bcast", "errorin", "errorout", "ucastin", "ucastout", "bcastin",
                             "bcastout", "mcastin", "mcastout", "ncastin", "ncastout", "octetin", "octetout"}) {
        // Names starting "octet" get a maximum of 10000, other names of up to five characters
        // (util, error, bcast) get 100, and longer ones get 1000; "errorin" has seven characters,
        // so 1000. The heartbeat is 10 steps, 3000 s.
        const int maximum = QByteArray(name).startsWith("octet") ? 10000 : QByteArray(name).size() <= 5 ? 100 : 1000;
        create << QStringLiteral("DS:%1:GAUGE:%2:0:%3").arg(QLatin1String(name)).arg(10 * pollPeriod).arg(maximum);
    }
    // At a 300 s step, the first archive keeps 4320 single steps, 15 days. The others consolidate
    // 15, 120 and 720 steps each.
    create << "RRA:MAX:0.5:1:4320" << "RRA:MAX:0.5:15:2880" << "RRA:MAX:0.5:120:2160" << "RRA:MAX:0.5:720:1440";
    if (!rrdCall(rrd_create, create))
        return false;
    QStringList update{"update", fileName};
    // 24 updates, one per step from now - 7200 up to now - 300. Each value (t/300*7 + j*13) % 90
    // lies in 0..89, under every maximum. For t/300 = 10 and j = 1 it is (70 + 13) % 90 = 83.
    for (qint64 t = now - 7200; t < now; t += pollPeriod) {
        QStringList values{QString::number(t)};
        for (int j = 0; j < 15; ++j)
            values << QString::number((t / pollPeriod * 7 + j * 13) % 90);
        update << values.join(QLatin1Char(':'));
    }
    return rrdCall(rrd_update, update);
}

// -1 stays in a field the probe did not report, or for every field when the probe timed out.
struct Figures {
    long long shownMs = -1;
    long long graphsMs = -1;
    long long rssKb = -1;
};

// One start of the probe as "kestrix" in a folder of its own.
Figures runProbe(int ports, const QString& templateFile, int trapPort)
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("kestrix"));
    QFile::copy(QStringLiteral(KESTRIX_BINARY_DIR "/bench/startup_probe"), program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile settings(folder.filePath(QStringLiteral("setting.txt")));
    settings.open(QIODevice::WriteOnly);
    settings.write(QStringLiteral("community_read=%1\nport_trap=%2\npollperiod=%3\n")
                       .arg(community).arg(trapPort).arg(pollPeriod).toLatin1());
    settings.close();
    QFile controlPorts(folder.filePath(QStringLiteral("controlports.txt")));
    controlPorts.open(QIODevice::WriteOnly);
    QDir().mkpath(folder.filePath(QStringLiteral("stat")));
    for (int i = 0; i < ports; ++i) {
        const QString device = switchAddress(i / portsPerSwitch);
        const int ifIndex = i % portsPerSwitch + 1;
        controlPorts.write(QStringLiteral("%1,%2,S-%3\n").arg(device).arg(ifIndex).arg(i).toLatin1());
        if (!templateFile.isEmpty())
            QFile::copy(templateFile, folder.filePath(QStringLiteral("stat/%1-%2-%3.rrd")
                                                          .arg(device).arg(pollPeriod).arg(ifIndex)));
    }
    controlPorts.close();

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), folder.filePath(QStringLiteral("persist")));
    // With RRDCACHED_ADDRESS removed, librrd in the probe works on the files directly rather than
    // through a cache daemon.
    environment.remove(QStringLiteral("RRDCACHED_ADDRESS"));
    timespec launch;
    // Taken just before the start, so the probe's "shown" also covers process creation and library
    // loading.
    clock_gettime(CLOCK_REALTIME, &launch);
    environment.insert(QStringLiteral("KESTRIX_LAUNCH_NS"),
                       QString::number(qint64(launch.tv_sec) * 1000000000 + launch.tv_nsec));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.start(program, templateFile.isEmpty() ? QStringList() : QStringList{QStringLiteral("graphs")});
    Figures figures;
    // Ten minutes at most; a probe still running is killed and its figures stay -1.
    if (!probe.waitForFinished(600000)) {
        probe.kill();
        probe.waitForFinished();
        return figures;
    }
    const QString line = QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
    // Each space-separated field is matched by its prefix; the number after '=' becomes 0 if it
    // does not parse.
    for (const QString& field : line.split(QLatin1Char(' '))) {
        const long long value = field.section(QLatin1Char('='), 1).toLongLong();
        if (field.startsWith(QLatin1String("shown=")))
            figures.shownMs = value;
        else if (field.startsWith(QLatin1String("graphs=")))
            figures.graphsMs = value;
        else if (field.startsWith(QLatin1String("rss=")))
            figures.rssKb = value;
    }
    return figures;
}

double ratio(long long a, long long b)
{
    // 0 when the base is not positive, as after a failed run's -1.
    return b > 0 ? double(a) / double(b) : 0.0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes{100, 1000, 5000};
    // 5000 / 50 = 100 switches, all started once and shared by every run. The smaller sizes use
    // only the first ones: 100 ports use switches 0 and 1.
    const int switchCount = sizes.last() / portsPerSwitch;

    QTemporaryDir work;
    qputenv("SNMP_PERSISTENT_DIR", work.filePath(QStringLiteral("persist")).toLocal8Bit());
    std::vector<std::unique_ptr<SimSwitch>> switches;
    for (int s = 0; s < switchCount; ++s) {
        switches.push_back(std::make_unique<SimSwitch>(switchAddress(s), QStringList{community}, QStringList{},
                                                       switchFixture()));
        if (!switches.back()->start()) {
            std::fprintf(stderr, "switch %s did not start\n", qPrintable(switchAddress(s)));
            return 1;
        }
    }
    const QString templateFile = work.filePath(QStringLiteral("template.rrd"));
    if (!makeTemplate(templateFile)) {
        std::fprintf(stderr, "no statistics file: %s\n", rrd_get_error());
        return 1;
    }

    std::printf("%d simulated switches of %d ports (one snmpd each on 127.0.x.y), poll period %d s\n",
                switchCount, portsPerSwitch, pollPeriod);
    std::printf("%-7s | %-22s | %-38s\n", "", "fresh folder", "statistics files, period \"for 1 hour\"");
    std::printf("%-7s | %8s %12s | %8s %11s %12s\n", "ports", "shown ms", "peak RSS MB", "shown ms", "graphs ms",
                "peak RSS MB");
    QList<Figures> fresh, files;
    // Each of the six runs gets its own trap port, 11300 to 11305.
    int trapPort = 11300;
    for (int ports : sizes) {
        fresh << runProbe(ports, QString(), trapPort++);
        files << runProbe(ports, templateFile, trapPort++);
        std::printf("%-7d | %8lld %12.1f | %8lld %11lld %12.1f\n", ports, fresh.last().shownMs,
                    fresh.last().rssKb / 1024.0, files.last().shownMs, files.last().graphsMs,
                    files.last().rssKb / 1024.0);
        std::fflush(stdout);
    }
    for (int i = 1; i < sizes.size(); ++i)
        std::printf("ratio %d/%d (target <= %d): shown %.2f, graphs %.2f, RSS %.2f / %.2f\n", sizes[i],
                    sizes[i - 1], sizes[i] / sizes[i - 1] * 6 / 5, ratio(fresh[i].shownMs, fresh[i - 1].shownMs),
                    ratio(files[i].graphsMs, files[i - 1].graphsMs), ratio(fresh[i].rssKb, fresh[i - 1].rssKb),
                    ratio(files[i].rssKb, files[i - 1].rssKb));
    return 0;
}
