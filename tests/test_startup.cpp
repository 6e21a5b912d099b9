// The whole program started as a process: its command-line switches, its working folder
// and its logs; and the detached command runner.
#include "app/logs.h"
#include "support/sim_switch.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

bool waitUntil(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(text);
}

QString eventLogName(const QDate& date)
{
    return QStringLiteral("log-") + date.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".txt");
}

// True while a UDP socket of this namespace is bound to the port (the trap listener). Read
// from the kernel's socket table: a probe that bound the port itself would hold it for a
// moment, and the program's own bind would fail if it came in that moment.
bool portTaken(int port)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QString localPort = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    // Rows after the header: slot, local address:port in hexadecimal, remote address, ...
    const QStringList rows = QString::fromLatin1(table.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& row : rows.mid(1)) {
        const QStringList fields = row.simplified().split(QLatin1Char(' '));
        if (fields.size() > 1 && fields[1].endsWith(localPort))
            return true;
    }
    return false;
}

// The program copied into a folder of its own with a "setting.txt", started with the
// given arguments, and stopped when the object goes.
class Program {
public:
    Program(int trapPort, const QByteArray& settings = QByteArray()) : port(trapPort)
    {
        QVERIFY(QFile::copy(QStringLiteral(KESTRIX_BINARY_DIR "/kestrix"), file("kestrix")));
        writeText(file("setting.txt"), "port_trap=" + QByteArray::number(port) + '\n' + settings);
    }

    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }

    void start(const QStringList& arguments, const QString& startFolder = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), snmpDir.path());
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("RRDCACHED_ADDRESS"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(startFolder.isEmpty() ? folder.path() : startFolder);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(file("kestrix"), arguments);
        QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    }

    // Past the opening of the trap listener, and so past the first debug line. The bound
    // only ends a wait for a program that never listens: on a loaded machine a start may
    // take many seconds.
    bool listening() { return waitUntil([this] { return portTaken(port); }, 60000); }

    QString file(const QString& name) const { return folder.filePath(name); }
    bool exists(const QString& name) const { return QFileInfo::exists(file(name)); }

    int port;
    QTemporaryDir folder;
    QTemporaryDir snmpDir;
    QProcess process;
};

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void debugSwitch_data();
    void debugSwitch();
    void firstDebugLine();
    void workingFolder();
    void logSwitch_data();
    void logSwitch();
    void sampleFolder();

    void runCommand_data();
    void runCommand();
    void runCommandSkipsEmpty();

private:
    // A folder on PATH with scripts that record their arguments in "<name>.args".
    void makeRecorder(const QStringList& names);
    QTemporaryDir bin;
    int nextPort = 11180;
};

void TestStartup::debugSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("debug");

    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("DEBUG") << QStringList{"DEBUG"} << true;
    QTest::newRow("after another argument") << QStringList{"x", "Debug"} << true;
    QTest::newRow("debug=1") << QStringList{"debug=1"} << false;
    QTest::newRow("-debug") << QStringList{"-debug"} << false;
    QTest::newRow("Log") << QStringList{"Log"} << false;
}

void TestStartup::debugSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, debug);
    Program program(nextPort++);
    program.start(arguments);
    QVERIFY(program.listening());
    QVERIFY(program.exists(QStringLiteral("stat")));
    QCOMPARE(program.exists(QStringLiteral("debug.txt")), debug);
}

// The settings are read before the switches, so the debug log begins with the window.
void TestStartup::firstDebugLine()
{
    Program program(nextPort++);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    program.start({QStringLiteral("debug")});
    QVERIFY(program.listening());
    const QStringList lines = readText(program.file("debug.txt")).split(QLatin1Char('\n'));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d\\d\\.\\d\\d\\.\\d{4}-\\d\\d:\\d\\d:\\d\\d:\\d{3}),(.*)$"))
            .match(lines.value(0));
    QVERIFY2(match.hasMatch(), qPrintable(lines.value(0)));
    QCOMPARE(match.captured(2), QStringLiteral("begin mwTrap"));
    const QDateTime stamp =
        QDateTime::fromString(match.captured(1), QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz"));
    QVERIFY(stamp >= before && stamp <= QDateTime::currentDateTime());
}

// Started from another folder, the program works in its own.
void TestStartup::workingFolder()
{
    QTemporaryDir elsewhere;
    Program program(nextPort++);
    program.start({QStringLiteral("debug")}, elsewhere.path());
    QVERIFY(program.listening());
    QVERIFY(program.exists(QStringLiteral("debug.txt")));
    QVERIFY(program.exists(QStringLiteral("stat")));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestStartup::logSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("log");

    QTest::newRow("Log") << QStringList{"debug", "Log"} << true;
    QTest::newRow("LOG first") << QStringList{"LOG", "debug"} << true;
    QTest::newRow("logs") << QStringList{"debug", "logs"} << false;
    QTest::newRow("-log") << QStringList{"debug", "-log"} << false;
    QTest::newRow("no log") << QStringList{"debug"} << false;
}

// Every poll of a monitored port writes a port line to the day's event log: two ports of a
// simulated switch, and the second poll's first debug line shows that the first is done.
void TestStartup::logSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, log);
    SimSwitch simulated(QStringLiteral("127.0.0.2"), {QStringLiteral("public")}, {},
                        QJsonDocument::fromJson(R"({"ports": {"1": {}, "2": {}}})").object());
    QVERIFY2(simulated.start(), qPrintable(simulated.output()));

    Program program(nextPort++, "community_read=public\n");
    writeText(program.file("controlports.txt"), "127.0.0.2,1,A1\n127.0.0.2,2,A2\n");
    const QDate firstDay = QDate::currentDate();
    program.start(arguments);
    const bool secondPoll = waitUntil(
        [&] { return readText(program.file("debug.txt")).contains(QLatin1String("begin getMonOID row 1")); },
        30000);
    QVERIFY2(secondPoll, qPrintable(readText(program.file("debug.txt")).right(2000)));

    const QStringList names = {eventLogName(firstDay), eventLogName(QDate::currentDate())};
    const QStringList present =
        QDir(program.folder.path()).entryList({QStringLiteral("log-*.txt")}, QDir::Files);
    if (!log) {
        QCOMPARE(present, QStringList());
        return;
    }
    QCOMPARE(present.size(), 1);
    QVERIFY2(names.contains(present[0]), qPrintable(present[0]));
    const QString text = readText(program.file(present[0]));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}-\\d\\d:\\d\\d:\\d\\d:\\d{3},[01],127\\.0\\.0\\.2,"))
                 .match(text).hasMatch(),
             qPrintable(text));
}

// The demo's folder: its MIB names the traps its switches send, and its floor plan is a
// bitmap that the maps dialog offers.
void TestStartup::sampleFolder()
{
    const QDir sample(QStringLiteral(KESTRIX_SOURCE_DIR "/tools/sample"));
    QByteArray settings;
    const QString sampleSettings = readText(sample.filePath(QStringLiteral("setting.txt")));
    for (const QString& line : sampleSettings.split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("port_trap=")))
            settings += line.toLocal8Bit() + '\n';
    Program program(nextPort++, settings);
    QDirIterator files(sample.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = sample.relativeFilePath(files.next());
        if (name == QLatin1String("setting.txt") || name.startsWith(QLatin1String("switches/")))
            continue;
        QDir(program.folder.path()).mkpath(QFileInfo(name).path());
        QVERIFY2(QFile::copy(sample.filePath(name), program.file(name)), qPrintable(name));
    }
    // tools/run draws the floor plan into the folder.
    QProcess drawer;
    drawer.setWorkingDirectory(program.folder.path());
    drawer.start(QStringLiteral(KESTRIX_BINARY_DIR "/tools/floor_plan/floor_plan"),
                 {QStringLiteral("socketmap.txt"), QStringLiteral("floorplan.bmp")});
    QVERIFY(drawer.waitForFinished(30000));
    QCOMPARE(drawer.exitCode(), 0);
    const QStringList maps =
        readText(program.file(QStringLiteral("maplist.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!maps.isEmpty());
    const QStringList offered = QDir(program.folder.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files);
    for (const QString& map : maps) {
        QVERIFY2(offered.contains(map), qPrintable(map));
        QVERIFY2(!QImage(program.file(map)).isNull(), qPrintable(map));
    }

    program.start({QStringLiteral("debug"), QStringLiteral("log")});
    QVERIFY(program.listening());
    // The MIB list is loaded after the trap listener opens.
    QStringList loads;
    waitUntil(
        [&] {
            loads = readText(program.file(QStringLiteral("debug.txt")))
                        .split(QLatin1Char('\n'))
                        .filter(QStringLiteral(",readMib "));
            return !loads.isEmpty();
        },
        60000);
    QCOMPARE(loads.size(), 1);
    QVERIFY2(loads[0].endsWith(QLatin1String(",readMib mibs/KESTRIX-SAMPLE-MIB.txt loaded")),
             qPrintable(loads[0]));

    // The demo's flapping port, as tools/run-namespace sends it.
    const QString listener = QStringLiteral("127.0.0.1:") + QString::number(program.port);
    for (const QString& state : {QStringLiteral("2"), QStringLiteral("1")}) {
        QVERIFY(SimSwitch::sendTrap({"-v2c", "-c", "public", "--clientaddr=127.0.0.5", listener, "",
                                     state == QLatin1String("2") ? "1.3.6.1.6.3.1.1.5.3" : "1.3.6.1.6.3.1.1.5.4",
                                     "1.3.6.1.2.1.2.2.1.1.3", "i", "3", "1.3.6.1.2.1.2.2.1.7.3", "i", "1",
                                     "1.3.6.1.2.1.2.2.1.8.3", "i", state}));
    }
    QStringList traps;
    const auto trapNames = [&] {
        traps.clear();
        const QString logName = QDir(program.folder.path()).entryList({QStringLiteral("log-*.txt")}).value(0);
        for (const QString& line : readText(program.file(logName)).split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char(','));
            if (fields.value(1) == QLatin1String("127.0.0.5"))
                traps << fields.value(2);
        }
        return traps.size() == 2;
    };
    QVERIFY2(waitUntil(trapNames, 60000), qPrintable(traps.join(QLatin1Char(' '))));
    // The first trap's name GET may serve the second: the lines come in either order.
    traps.sort();
    QCOMPARE(traps, (QStringList{"linkDown", "linkUp"}));
}

// ---- the command runner --------------------------------------------------------------------

void TestStartup::makeRecorder(const QStringList& names)
{
    for (const QString& name : names) {
        QFile script(bin.filePath(name));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                     + bin.filePath(name).toLocal8Bit() + ".part'\nmv '"
                     + bin.filePath(name).toLocal8Bit() + ".part' '"
                     + bin.filePath(name).toLocal8Bit() + ".args'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile::remove(bin.filePath(name + QStringLiteral(".args")));
    }
    const QByteArray path = qgetenv("PATH");
    if (!path.startsWith(bin.path().toLocal8Bit() + ':'))
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
}

void TestStartup::runCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("arguments");

    QTest::newRow("no arguments") << "record" << "";
    QTest::newRow("quotes group a blank") << "record \"a b\" c" << "a b\nc\n";
    QTest::newRow("blanks between arguments") << "record   x    y" << "x\ny\n";
    QTest::newRow("Empty is a program") << "Empty one" << "one\n";
}

void TestStartup::runCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, arguments);
    makeRecorder({QStringLiteral("record"), QStringLiteral("Empty")});
    const QString record = bin.filePath(command.section(QLatin1Char(' '), 0, 0) + QStringLiteral(".args"));
    ::runCommand(command);
    QVERIFY(waitUntil([&] { return QFileInfo::exists(record); }, 10000));
    QCOMPARE(readText(record), arguments);
}

// "empty" and an empty line start nothing; a command started after them shows when the
// runner is done.
void TestStartup::runCommandSkipsEmpty()
{
    makeRecorder({QStringLiteral("empty"), QStringLiteral("record")});
    ::runCommand(QString());
    ::runCommand(QStringLiteral("empty"));
    ::runCommand(QStringLiteral("record done"));
    QVERIFY(waitUntil([&] { return QFileInfo::exists(bin.filePath(QStringLiteral("record.args"))); }, 10000));
    QTest::qWait(500);
    QVERIFY(!QFileInfo::exists(bin.filePath(QStringLiteral("empty.args"))));
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
