// Things that are no configuration file, standing in the place of every file the window
// reads at start: the window opens, and the built-in values and empty lists hold.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "platform/host_arp.h"
#include "support/app_folder.h"
#include "support/config_bytes.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtTest>

using namespace configbytes;

// Registers BadFile as a metatype so it can serve as a column type for QTest::addColumn and QFETCH
// in the data-driven windowOpens.
Q_DECLARE_METATYPE(configbytes::BadFile)

namespace {

// Each file with lines its reader would take, had it read them.
const QList<QPair<const char*, QByteArray>> configFiles = {
    {"setting.txt", "community_read=taken\npollperiod=7\nport_trap=11199\n"},
    {"alerts.txt", "limit_pu_yellow=7\n"},
    {"oid.txt", "oidSpeed=9.9\n"},
    {"macwhitelist.txt", "00-11-22,TAKEN\n"},
    {"macblacklist.txt", "00-11-22,TAKEN\n"},
    {"macgraylist.txt", "00-11-22,TAKEN\n"},
    {"loadmib.txt", "TAKEN-MIB.txt\n"},
    {"maplist.txt", "taken.png\n"},
    {"socketmap.txt", "S1,0,1,2\n"},
    {"filters.txt", "any,1.3.6.1.6.3.1.1.5.3,discard\n"},
    {"custom.txt", "Taken==taken\n"},
    {"controlports.txt", "127.0.0.2,1,S1\n"},
    {"arp.txt", "10.9.9.9 00-11-22-33-44-55\n"},
};

// Builds the path of a file in the executable's own folder, where each configFiles entry is
// replaced by a bad file before the window opens.
QString appFile(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

}  // namespace

class TestBadFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Points net-snmp's persistent directory at a temporary folder owned by this object, so
        // nothing is written outside it.
        qputenv("SNMP_PERSISTENT_DIR", snmpDir.path().toLocal8Bit());
        // The host ARP source yields empty bytes for the whole run, so the host's own cache adds
        // nothing to the arpTable count checked later.
        setHostArpSource([] { return QByteArray(); });
    }

    // Clears the source set in initTestCase.
    void cleanupTestCase() { setHostArpSource(nullptr); }

    // The settings as a new process holds them: a reader that finds no file keeps them.
    void init()
    {
        // The globals are reset under the same lock windowOpens takes to read them.
        QMutexLocker locker(&dataLock);
        // These four values are the ones windowOpens expects back, so each row shows that no
        // reader replaced them with the "taken" lines of configFiles.
        community_read = QStringLiteral("brisol");
        pollperiod = 300;
        port_trap = QStringLiteral("162");
        limit_pu_yellow = 60;
    }

    void cleanup()
    {
        // Removes every bad file after each row, whatever its kind, so the next row's makeBadFile
        // starts with nothing in place.
        for (const auto& file : configFiles)
            removeBadFile(appFile(file.first));
    }

    void windowOpens_data()
    {
        QTest::addColumn<BadFile>("kind");
        // One row per kind (FIFO, folder, link to /dev/zero, oversized), each named by
        // badFileName.
        for (BadFile kind : {BadFile::Fifo, BadFile::Folder, BadFile::LinkToDevZero, BadFile::Oversized})
            QTest::newRow(badFileName(kind)) << kind;
    }

    void windowOpens()
    {
        QFETCH(BadFile, kind);
        // Every file gets the same bad kind; file.second holds the lines a reader would take if it
        // read them.
        for (const auto& file : configFiles)
            makeBadFile(appFile(file.first), kind, file.second);

        // Collects the text of any modal box shown while the window opens; the final comparison
        // needs none.
        auto boxes = appfolder::closeModalBoxes();
        auto* window = new mwTrap;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QStringList state;
        {
            // All globals are read under one lock, so the snapshot is consistent before the window
            // is deleted.
            QMutexLocker locker(&dataLock);
            state << community_read << QString::number(pollperiod) << port_trap
                  << QString::number(limit_pu_yellow) << oidSpeed
                  << QString::number(whiteMacs.size() + blackMacs.size() + grayMacs.size())
                  << QString::number(mapList.size() + socketPositions.size())
                  << QString::number(trapFilters.size() + customCommands.size())
                  << QString::number(monRows.size() + deviceList.size() + arpTable.size());
        }
        delete window;
        // Expected: the four values from init, oidSpeed's built-in OID, and 0 for each summed
        // group; one entry read from any file would make its count 1 or more.
        QCOMPARE(state, (QStringList{"brisol", "300", "162", "60", "1.3.6.1.2.1.2.2.1.5", "0", "0",
                                     "0", "0"}));
        QCOMPARE(*boxes, QStringList());
    }

private:
    // The folder and its contents are removed when the test object is destroyed.
    QTemporaryDir snmpDir;
};

QTEST_MAIN(TestBadFiles)
#include "test_bad_files.moc"
