// The SNMP door's housekeeping: a quiet start (the library's complaints about MIB modules
// that "mibs" lacks and the search path go to the debug log, once each, not to the
// terminal), the outcome of each MIB load in the debug log, printed names that follow a
// module loaded by a parse, no socket a started command could inherit, and the lock in
// waits inside the trap callback: released at every level while blocked, and a request
// nested too deep to serve the trap listener that holds it for a second at most; a request
// whose answer or timeout comes while a trap callback inside its wait waits itself. Run
// under ThreadSanitizer by tools/tsan-tests.
#include "app/globals.h"
#include "snmp/snmp_library.h"
#include "support/sim_switch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

QStringList debugLines()
{
    QFile file(QStringLiteral("debug.txt"));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
            lines << line.mid(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz,").size());
    }
    return lines;
}

// Runs `work` with the process's standard error going to a file; returns what was written.
template <typename Work>
QByteArray standardError(const QString& path, Work work)
{
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    work();
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

void writeMib(const QString& name, const QByteArray& text)
{
    QFile file(QStringLiteral("mibs/") + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// A trap handler whose every call waits in a GET to an agent that never answers, so that
// each trap that arrives meanwhile nests one level deeper.
namespace nesting {

const QString silentAddress = QStringLiteral("127.0.0.9");
const OidVector upTime{1, 3, 6, 1, 2, 1, 1, 3, 0};

struct Wait {
    int level;
    qint64 ms;
    snmplib::Status status;
};
thread_local int level = 0;
QVector<Wait> waits;
std::atomic<int> deepest{0};

// A linkDown from 127.0.0.5 to the listener on `port`.
bool sendLinkDown(const QString& port)
{
    return SimSwitch::sendTrap({"-v2c", "-c", "public", "--clientaddr=127.0.0.5", "127.0.0.1:" + port, "",
                                "1.3.6.1.6.3.1.1.5.3"});
}

void waitForSilence(const snmplib::Notification&)
{
    const int mine = ++level;
    deepest = std::max(deepest.load(), mine);
    snmplib::Session session(silentAddress, QStringLiteral("public"));
    QElapsedTimer took;
    took.start();
    const snmplib::Status status = session.get({upTime}, nullptr);
    waits.append({mine, took.elapsed(), status});
    --level;
}

// A trap handler that waits 3 s in a GET to the silent agent; when it ended, on `clock`.
QElapsedTimer clock;
std::atomic<qint64> innerEndMs{-1};
std::atomic<int> innerStatus{-1};

void waitLongForSilence(const snmplib::Notification&)
{
    snmplib::Session session(silentAddress, QStringLiteral("public"), snmplib::Patience{3000, 0});
    innerStatus = int(session.get({upTime}, nullptr));
    innerEndMs = clock.elapsed();
}

}  // namespace nesting

}  // namespace

class TestSnmpLibrary : public QObject {
    Q_OBJECT

    QTemporaryDir work;

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid() && QDir::setCurrent(work.path()));
        qputenv("SNMP_PERSISTENT_DIR", work.filePath(QStringLiteral("persist")).toLocal8Bit());
        QVERIFY(QDir().mkdir(QStringLiteral("mibs")));
        // In "mibs" from the start but loaded by nothing: the library loads it on demand.
        writeMib(QStringLiteral("KESTRIX-LATE-MIB.txt"),
                 "KESTRIX-LATE-MIB DEFINITIONS ::= BEGIN\n"
                 "kestrixLate OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99997 }\n"
                 "END\n");
        debugLogOn = true;
    }

    // The default modules are missing from "mibs": each complaint once, in the debug log.
    void quietStart()
    {
        const QByteArray terminal = standardError(work.filePath(QStringLiteral("stderr.txt")), [] {
            snmplib::initLibrary();
            OidVector name;
            for (int i = 0; i < 2; ++i)
                snmplib::parseOid(QStringLiteral("IF-MIB::ifIndex.1"), &name);
        });
        QVERIFY2(!terminal.contains("Cannot find module"), terminal.constData());
        QVERIFY2(!terminal.contains("MIB search path"), terminal.constData());
        QVERIFY(debugLines().contains(QStringLiteral("MIB search path: mibs")));
        QStringList complaints;
        for (const QString& line : debugLines())
            if (line.startsWith(QLatin1String("Cannot find module")))
                complaints << line;
        QVERIFY(!complaints.isEmpty());
        QCOMPARE(QSet<QString>(complaints.cbegin(), complaints.cend()).size(), complaints.size());
        QVERIFY(std::any_of(complaints.cbegin(), complaints.cend(),
                            [](const QString& line) { return line.startsWith(QLatin1String("Cannot find module (IF-MIB)")); }));
    }

    void mibLoading_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("name");  // a name of the file that parses once it loaded
        QTest::newRow("a module of its own") << "KESTRIX-TEST-MIB.txt"
                                             << QByteArray("KESTRIX-TEST-MIB DEFINITIONS ::= BEGIN\n"
                                                           "kestrixTest OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 }\n"
                                                           "END\n")
                                             << " loaded" << "KESTRIX-TEST-MIB::kestrixTest";
        QTest::newRow("missing") << "NO-SUCH-MIB.txt" << QByteArray() << " not loaded" << "";
        QTest::newRow("not a MIB") << "notes.txt" << QByteArray("these are notes { and } nothing else\n")
                                   << " not loaded" << "";
        QTest::newRow("imports a module the folder lacks")
            << "KESTRIX-IMPORTS-MIB.txt"
            << QByteArray("KESTRIX-IMPORTS-MIB DEFINITIONS ::= BEGIN\n"
                          "IMPORTS ifIndex FROM NO-SUCH-IF-MIB;\n"
                          "kestrixImports OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99998 }\n"
                          "END\n")
            << " loaded, modules missing: NO-SUCH-IF-MIB" << "KESTRIX-IMPORTS-MIB::kestrixImports";
    }

    // Every load names its outcome in the debug log.
    void mibLoading()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, outcome);
        QFETCH(QString, name);
        if (!text.isEmpty())
            writeMib(file, text);
        const QString path = QStringLiteral("mibs/") + file;
        const QByteArray terminal = standardError(work.filePath(QStringLiteral("stderr.txt")), [&] {
            QCOMPARE(snmplib::readMib(path), !outcome.startsWith(QLatin1String(" not")));
        });
        if (outcome.startsWith(QLatin1String(" loaded")))
            QVERIFY2(terminal.isEmpty(), terminal.constData());
        const QStringList lines = debugLines().filter(QStringLiteral("readMib ") + path);
        QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("readMib ") + path + outcome);
        OidVector parsed;
        if (!name.isEmpty())
            QVERIFY(snmplib::parseOid(name, &parsed));
    }

    // A parse naming a module of "mibs" that is not loaded yet loads it: names printed before
    // it print with the module's names after it.
    void printedNamesFollowAModuleLoadedByAParse()
    {
        const OidVector late{1, 3, 6, 1, 4, 1, 99997, 1};
        QVERIFY(!snmplib::printOidForms(late)[1].contains(QLatin1String("kestrixLate")));
        OidVector parsed;
        QVERIFY(snmplib::parseOid(QStringLiteral("KESTRIX-LATE-MIB::kestrixLate"), &parsed));
        QCOMPARE(parsed, late.mid(0, 7));
        const snmplib::OidForms forms = snmplib::printOidForms(late);
        QCOMPARE(forms[0], QStringLiteral("kestrixLate.1"));
        QCOMPARE(forms[1], QStringLiteral("KESTRIX-LATE-MIB::kestrixLate.1"));
        QCOMPARE(forms[3], QStringLiteral(".1.3.6.1.4.1.99997.1"));
    }

    // Eight traps nest eight callbacks whose GETs wait for a silent agent. The GET at the
    // depth limit cannot serve the trap listener, so it gives up after about a second, not
    // after the library's 6 s; the GETs below it keep their whole timeout.
    void requestAtTheDepthLimit()
    {
        QCOMPARE(snmplib::openTrapListener(QStringLiteral("11170")), snmplib::ListenerResult::Open);
        snmplib::setNotificationHandler(nesting::waitForSilence);
        snmplib::readTrapsInThisThread();
        std::atomic<int> sent{0};
        std::thread sender([&sent] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            for (int trap = 0; trap < 8; ++trap)
                sent += nesting::sendLinkDown(QStringLiteral("11170"));
        });
        nesting::waitForSilence(snmplib::Notification());
        sender.join();
        snmplib::setNotificationHandler(nullptr);
        snmplib::closeTrapListener();
        QCOMPARE(sent.load(), 8);
        QMap<int, nesting::Wait> byLevel;
        for (const nesting::Wait& wait : qAsConst(nesting::waits)) {
            qInfo("level %d: %lld ms", wait.level, wait.ms);
            QCOMPARE(wait.status, snmplib::Status::Timeout);
            byLevel.insert(wait.level, wait);
        }
        QCOMPARE(byLevel.keys(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QVERIFY2(byLevel[9].ms < 1500, qPrintable(QString::number(byLevel[9].ms)));
        for (int level = 1; level < 9; ++level)
            QVERIFY2(byLevel[level].ms >= 5000, qPrintable(QString::number(byLevel[level].ms)));
    }

    // Another thread waits for a silent agent inside a trap callback, holding the lock at
    // several levels meanwhile: the GUI thread still gets the library at once.
    void guiThreadDuringANestedWait()
    {
        QCOMPARE(snmplib::openTrapListener(QStringLiteral("11171")), snmplib::ListenerResult::Open);
        snmplib::setNotificationHandler(nesting::waitForSilence);
        nesting::waits.clear();
        nesting::deepest = 0;
        std::unique_ptr<QThread> other(QThread::create([] {
            snmplib::readTrapsInThisThread();
            nesting::waitForSilence(snmplib::Notification());
        }));
        other->start();
        QTRY_COMPARE_WITH_TIMEOUT(nesting::deepest.load(), 1, 2000);
        QVERIFY(nesting::sendLinkDown(QStringLiteral("11171")));
        QTRY_COMPARE_WITH_TIMEOUT(nesting::deepest.load(), 2, 3000);
        QElapsedTimer took;
        took.start();
        OidVector parsed;
        QVERIFY(snmplib::parseOid(QStringLiteral("1.3.6.1.2.1.1.3.0"), &parsed));
        const qint64 ms = took.elapsed();
        QVERIFY(other->wait(20000));
        snmplib::setNotificationHandler(nullptr);
        snmplib::closeTrapListener();
        qInfo("OID parse during the nested wait: %lld ms", ms);
        QVERIFY2(ms < 500, qPrintable(QString::number(ms)));
        QCOMPARE(nesting::waits.size(), 2);
    }

    void outerRequestInANestedWait_data()
    {
        QTest::addColumn<bool>("answering");
        QTest::newRow("its answer comes meanwhile") << true;
        QTest::newRow("its timeout comes meanwhile") << false;
    }

    // A request waits; 0.1 s in, a trap comes, whose handler waits 3 s for a silent agent.
    // The outer request's answer (a second in, with a timeout of 2 s) or its timeout (two tries
    // of a second) comes during that wait, which reads and times out every request of its
    // thread: the outer request has its outcome as soon as the handler is done. Read late, the
    // answer would have timed out; timed out late, the request would still try again.
    void outerRequestInANestedWait()
    {
        QFETCH(bool, answering);
        QCOMPARE(snmplib::openTrapListener(QStringLiteral("11173")), snmplib::ListenerResult::Open);
        snmplib::setNotificationHandler(nesting::waitLongForSilence);
        nesting::innerEndMs = -1;
        nesting::innerStatus = -1;
        SimSwitch slow(QStringLiteral("127.0.0.2"), {QStringLiteral("public")}, {});
        if (answering) {
            QVERIFY2(slow.start(), qPrintable(slow.output()));
            QVERIFY(slow.setFixture(QJsonDocument::fromJson(R"({"ports": {"1": {}}, "delay": 1})").object()));
        }
        std::atomic<int> outerStatus{-1};
        std::atomic<qint64> outerEndMs{-1};
        std::unique_ptr<QThread> reader(QThread::create([&] {
            snmplib::readTrapsInThisThread();
            const OidVector ifName1{1, 3, 6, 1, 2, 1, 31, 1, 1, 1, 1, 1};
            snmplib::Session session(answering ? slow.address() : nesting::silentAddress, QStringLiteral("public"),
                                     answering ? snmplib::Patience{2000, 0} : snmplib::Patience{1000, 1});
            nesting::clock.start();
            outerStatus = int(session.get({ifName1}, nullptr));
            outerEndMs = nesting::clock.elapsed();
        }));
        reader->start();
        QThread::msleep(100);
        QVERIFY(nesting::sendLinkDown(QStringLiteral("11173")));
        QVERIFY(reader->wait(20000));
        snmplib::setNotificationHandler(nullptr);
        snmplib::closeTrapListener();
        snmplib::readTrapsInThisThread();

        qInfo("the handler's wait ended %lld ms in, the outer request %lld ms in", nesting::innerEndMs.load(),
              outerEndMs.load());
        QCOMPARE(nesting::innerStatus.load(), int(snmplib::Status::Timeout));
        QCOMPARE(outerStatus.load(), int(answering ? snmplib::Status::Success : snmplib::Status::Timeout));
        QVERIFY2(outerEndMs - nesting::innerEndMs < 400, qPrintable(QString::number(outerEndMs - nesting::innerEndMs)));
    }

    // With the trap listener and a request's session open, no socket survives an exec.
    void socketsCloseOnExec()
    {
        QCOMPARE(snmplib::openTrapListener(QStringLiteral("11169")), snmplib::ListenerResult::Open);
        snmplib::Session session(QStringLiteral("127.0.0.2"), QStringLiteral("public"));
        QVERIFY(session.isOpen());
        int sockets = 0;
        for (const QFileInfo& entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System)) {
            if (!entry.symLinkTarget().contains(QLatin1String("socket:")))
                continue;
            ++sockets;
            const int flags = fcntl(entry.fileName().toInt(), F_GETFD);
            QVERIFY2(flags >= 0 && (flags & FD_CLOEXEC), qPrintable(entry.fileName()));
        }
        QVERIFY(sockets >= 2);
        snmplib::closeTrapListener();
    }
};

QTEST_MAIN(TestSnmpLibrary)
#include "test_snmp_library.moc"
