/*
 * Drives a simulated switch made of Debian's snmpd, whose pass_persist back-end (switch.py)
 * answers from a JSON fixture kept in a temporary folder of the object's own. With
 * putRelayInFront, relay.py is given the address and 1161 as snmpd's port, and snmpd listens on
 * 1161 instead of 161. start() writes the fixture and snmpd.conf, starts the relay before snmpd,
 * then probes with snmpget until the back-end logs the probe, and empties the request log so that
 * tests see only their own requests. The fixture file and requests.log are shared with the running
 * processes: setFixture and clearRequests change them while those run. stop() resumes a suspended
 * snmpd before terminating both processes, and the destructor calls it.
 */
#include "sim_switch.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QSaveFile>

#include <csignal>

namespace {

// The two subtrees handed to the back-end by pass_persist lines; kIfNumber has no leading dot,
// matching the log's OIDs, which waitUntilAnswering compares with it.
const char *const kMib2Root = ".1.3.6.1.2.1";
const char *const kVendorRoot = ".1.3.6.1.4.1.171";
const char *const kIfNumber = "1.3.6.1.2.1.2.1.0";

// Scripts are taken from the source tree at KESTRIX_SOURCE_DIR, not from the build folder.
QString scriptPath(const char *name)
{
    return QStringLiteral(KESTRIX_SOURCE_DIR "/tests/sim/") + QLatin1String(name);
}

// snmpd's own port when the relay takes 161.
const QString kRelayedAgentPort = QStringLiteral("1161");

// Runs one net-snmp command-line tool with its state kept in persistDir; returns its exit code
// (-1 when it did not run to the end) and leaves what it printed in *output.
int runTool(const QString &program, const QStringList &args, const QString &persistDir, int timeoutMs,
            QString *output)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool's net-snmp state goes to persistDir, so separate callers keep separate state.
    env.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), persistDir);
    tool.setProcessEnvironment(env);
    // Errors and results land in one stream, so a failure message shows both.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, args);
    const bool finished = tool.waitForFinished(timeoutMs);
    // On a timeout the tool is killed; the second wait reaps it so that readAll gets whatever it
    // printed before.
    if (!finished)
        tool.kill();
    tool.waitForFinished(1000);
    *output = QString::fromLocal8Bit(tool.readAll());
    // A crash or a kill gives -1 even where exitCode would read 0.
    return finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

} // namespace

SimSwitch::SimSwitch(const QString &address, const QStringList &readCommunities,
                     const QStringList &writeCommunities, const QJsonObject &fixture)
    : m_address(address), m_readCommunities(readCommunities), m_writeCommunities(writeCommunities),
      m_fixture(fixture)
{
}

// A missing or unreadable file parses as empty input and fails the object check; m_fixtureValid
// then stays false, and start() fails in writeConfig.
SimSwitch::SimSwitch(const QString &address, const QStringList &readCommunities,
                     const QStringList &writeCommunities, const QString &fixturePath)
    : SimSwitch(address, readCommunities, writeCommunities)
{
    QFile file(fixturePath);
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), &error);
    m_fixtureValid = document.isObject();
    if (!m_fixtureValid)
        qWarning() << "SimSwitch: fixture" << fixturePath << "is not a JSON object:" << error.errorString();
    // For a non-object document this is an empty object.
    m_fixture = document.object();
}

SimSwitch::~SimSwitch()
{
    stop();
}

QString SimSwitch::fixturePath() const
{
    return m_dir.filePath(QStringLiteral("fixture.json"));
}

bool SimSwitch::writeConfig()
{
    QFile conf(m_dir.filePath(QStringLiteral("snmpd.conf")));
    if (!m_fixtureValid || !setFixture(m_fixture) || !conf.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QString text = QStringLiteral("dontLogTCPWrappersConnects yes\n");
    for (const QString &community : m_readCommunities)
        text += QStringLiteral("rocommunity %1 127.0.0.0/8\n").arg(community);
    for (const QString &community : m_writeCommunities)
        text += QStringLiteral("rwcommunity %1 127.0.0.0/8\n").arg(community);
    const QString logPath = m_dir.filePath(QStringLiteral("requests.log"));
    // One line per subtree, e.g. "pass_persist .1.3.6.1.2.1 /usr/bin/python3
    // <src>/tests/sim/switch.py .1.3.6.1.2.1 <dir>/fixture.json <dir>/requests.log".
    for (const char *root : {kMib2Root, kVendorRoot})
        text += QStringLiteral("pass_persist %1 /usr/bin/python3 %2 %1 %3 %4\n")
                    .arg(QLatin1String(root), scriptPath("switch.py"), fixturePath(), logPath);
    return conf.write(text.toUtf8()) > 0;
}

bool SimSwitch::start()
{
    // A second call while snmpd runs does nothing and reports success.
    if (isRunning())
        return true;
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("persist")) || !writeConfig())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), m_dir.filePath(QStringLiteral("persist")));
    // The relay starts first, so that it is up before snmpd is probed; a relay that has not
    // started in 3 s fails the start.
    if (m_relayed) {
        m_relay.setProcessChannelMode(QProcess::MergedChannels);
        m_relay.start(QStringLiteral("/usr/bin/python3"),
                      {scriptPath("relay.py"), m_address, kRelayedAgentPort, fixturePath(),
                       m_dir.filePath(QStringLiteral("requests.log"))});
        if (!m_relay.waitForStarted(3000))
            return false;
    }
    const QString port = m_relayed ? kRelayedAgentPort : QStringLiteral("161");
    m_snmpd.setProcessEnvironment(env);
    m_snmpd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps snmpd in the foreground so QProcess tracks it, -Lo logs to stdout for output(), -C
    // reads only the given config, -m "" loads no MIB files, -I with the minus leaves out those
    // built-in modules, and -p writes the pid file.
    m_snmpd.start(QStringLiteral("/usr/sbin/snmpd"),
                  {QStringLiteral("-f"), QStringLiteral("-Lo"), QStringLiteral("-C"), QStringLiteral("-c"),
                   m_dir.filePath(QStringLiteral("snmpd.conf")), QStringLiteral("-m"), QString(),
                   QStringLiteral("-I"), QStringLiteral("-ifTable,ifXTable,smux"), QStringLiteral("-p"),
                   m_dir.filePath(QStringLiteral("snmpd.pid")), QStringLiteral("udp:%1:%2").arg(m_address, port)});
    // On failure the printed output and the log go to the warning, then stop() ends whatever did
    // start.
    if (!m_snmpd.waitForStarted(3000) || !waitUntilAnswering()) {
        qWarning().noquote() << "SimSwitch" << m_address << "did not start:" << output() << requests();
        stop();
        return false;
    }
    // Removes the probe's "get" lines, so requests() holds only what follows.
    clearRequests();
    return true;
}

bool SimSwitch::waitUntilAnswering()
{
    // First read community, else the first write one.
    const QString community = m_readCommunities.value(0, m_writeCommunities.value(0));
    // No retries and a 0.3 s timeout, so each probe is short and the loop tries again within the 5
    // s deadline.
    const QStringList args = {QStringLiteral("-v2c"), QStringLiteral("-c"), community, QStringLiteral("-r"),
                              QStringLiteral("0"), QStringLiteral("-t"), QStringLiteral("0.3"), m_address,
                              QLatin1String(kIfNumber)};
    // The answer must come from our own back-end with the fixture loaded: another snmpd may hold the
    // address, and a fixture the back-end rejects leaves it serving nothing.
    const QString logged = QStringLiteral("get ") + QLatin1String(kIfNumber);
    QDeadlineTimer deadline(5000);
    QString printed;
    // The loop also ends as soon as snmpd exits, e.g. when the port is taken.
    while (!deadline.hasExpired() && m_snmpd.state() != QProcess::NotRunning) {
        if (runTool(QStringLiteral("snmpget"), args, m_dir.filePath(QStringLiteral("client")), 3000, &printed) == 0
            && printed.contains(QLatin1String("INTEGER:")) && requests().contains(logged))
            return true;
        // Serves as a 50 ms pause that returns early if snmpd exits.
        m_snmpd.waitForFinished(50);
    }
    // Keeps the last probe's text so that start()'s warning shows why it failed.
    m_output += printed;
    return false;
}

void SimSwitch::stop()
{
    if (m_snmpd.state() != QProcess::NotRunning)
        resume();  // a stopped process would leave the terminate pending
    // snmpd before the relay; each gets 3 s to end on SIGTERM, then is killed.
    for (QProcess *process : {&m_snmpd, &m_relay}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
}

bool SimSwitch::isRunning() const
{
    // A process still starting counts as not running, so suspend and resume refuse it.
    return m_snmpd.state() == QProcess::Running;
}

bool SimSwitch::suspend()
{
    // False when snmpd is not running or the signal cannot be sent.
    return isRunning() && ::kill(pid_t(m_snmpd.processId()), SIGSTOP) == 0;
}

bool SimSwitch::resume()
{
    return isRunning() && ::kill(pid_t(m_snmpd.processId()), SIGCONT) == 0;
}

bool SimSwitch::setFixture(const QJsonObject &fixture)
{
    // Written whole and renamed into place, so the back-end never reads half a file.
    m_fixture = fixture;
    const QByteArray text = QJsonDocument(fixture).toJson();
    QSaveFile file(fixturePath());
    // QSaveFile writes a temporary file and commit renames it over fixture.json; m_fixture is
    // already replaced even if this fails.
    return m_dir.isValid() && file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

QStringList SimSwitch::requests() const
{
    QFile log(m_dir.filePath(QStringLiteral("requests.log")));
    // No log yet reads as no requests.
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void SimSwitch::clearRequests()
{
    // The back-ends append, so they go on writing at the new end of the emptied file.
    QFile log(m_dir.filePath(QStringLiteral("requests.log")));
    // Opening with Truncate empties the file; nothing is written.
    log.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

QString SimSwitch::output()
{
    // readAll drains the process buffers, so m_output keeps what earlier calls read.
    m_output += QString::fromLocal8Bit(m_snmpd.readAll());
    if (m_relayed)
        m_output += QString::fromLocal8Bit(m_relay.readAll());
    return m_output;
}

bool SimSwitch::sendTrap(const QStringList &args, bool inform)
{
    // A fresh state folder per trap, removed on return.
    QTemporaryDir persist;
    QString printed;
    const int code = runTool(inform ? QStringLiteral("snmpinform") : QStringLiteral("snmptrap"), args,
                             persist.path(), 30000, &printed);
    if (code != 0)
        qWarning().noquote() << (inform ? "snmpinform" : "snmptrap") << args << "failed:" << printed;
    return code == 0;
}
