// The main window for in-process tests of the monitor and messages tables: started
// with no monitored ports and its monitor thread stopped, so that a test owns
// `monRows`, `monIdle` and the tables, and its waits read the traps.
#pragma once

#include "app/globals.h"
#include "app/mwtrap.h"
#include "poll/thread_mon.h"
#include "snmp/snmp_library.h"
#include "support/app_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutexLocker>
#include <QTableWidget>

namespace monwindow {

inline QTableWidget* monitorTable(mwTrap* window)
{
    return window->findChild<QTableWidget*>(QStringLiteral("twMon"));
}

inline mwTrap* open(int trapPort)
{
    qputenv("SNMP_PERSISTENT_DIR", QDir::tempPath().toLocal8Bit());
    qunsetenv("RRDCACHED_ADDRESS");
    appfolder::writeSettings(trapPort);
    appfolder::writeFile(QStringLiteral("controlports.txt"), {});
    appfolder::closeModalBoxes();
    auto* window = new mwTrap;
    monRunning = false;
    requestPoll(-1);
    window->monThread->wait();
    snmplib::readTrapsInThisThread();
    QCoreApplication::processEvents();
    {
        QMutexLocker locker(&dataLock);
        pollRequest = false;
    }
    return window;
}

inline void close(mwTrap* window)
{
    delete window;
    QMutexLocker locker(&dataLock);
    freeAll(monRows);
    appfolder::removeFiles({QStringLiteral("setting.txt"), QStringLiteral("controlports.txt")});
}

// A port that is up, with no samples yet.
inline MonRow* addRow(mwTrap* window, const QString& device, int ifIndex,
                      const QString& socket = QString())
{
    auto* row = new MonRow;
    row->device = device;
    row->ifIndex = ifIndex;
    row->ifName = QStringLiteral("gi%1").arg(ifIndex);
    row->socket = socket;
    row->operUp = true;
    int count;
    {
        QMutexLocker locker(&dataLock);
        monRows.append(row);
        count = monRows.size();
    }
    monitorTable(window)->setRowCount(count);
    return row;
}

inline void clearRows(mwTrap* window)
{
    {
        QMutexLocker locker(&dataLock);
        freeAll(monRows);
    }
    monitorTable(window)->clearContents();
    monitorTable(window)->setRowCount(0);
}

}  // namespace monwindow
