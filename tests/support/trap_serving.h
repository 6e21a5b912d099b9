// Serving the trap listener from a test: the SNMP library reads the listener only while a
// thread waits in a request, and the polling thread that normally does so is not running.
#pragma once

#include "app/communic.h"
#include "app/globals.h"
#include "snmp/snmp_library.h"
#include "snmp/snmp_requests.h"
#include "trap/trap_listener.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace trapserving {

// sysUpTime.0: snmpd answers it itself, so serving requests never show in a switch's request log.
inline const QString& upTimeOid()
{
    static const QString oid = QStringLiteral("1.3.6.1.2.1.1.3.0");
    return oid;
}

// Makes `work` the working folder (the event log goes there, switched on), keeps net-snmp's
// state in it and opens the trap listener on `port`, with ifName as the port-name OID. The
// calling thread reads the traps, as the monitor thread does in the program.
inline bool openListener(const QTemporaryDir& work, const QString& port)
{
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return false;
    qputenv("SNMP_PERSISTENT_DIR", work.filePath(QStringLiteral("persist")).toLocal8Bit());
    eventLogOn = true;
    communic = new Communic;
    port_trap = port;
    oidNamePort = QStringLiteral("1.3.6.1.2.1.31.1.1.1.1");
    initTrap();
    snmplib::readTrapsInThisThread();
    return snmplib::trapListenerOpen();
}

// The day's event log, without the time stamps.
inline QStringList eventLines()
{
    QFile file(QStringLiteral("log-") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))
               + QStringLiteral(".txt"));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
            lines << line.mid(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz,").size());
    }
    return lines;
}

inline int queuedTraps()
{
    QMutexLocker locker(&dataLock);
    return trapQueue.size();
}

// Waits in GETs to a live agent until `count` traps are queued or `timeoutMs` has passed,
// then goes on serving for `extraMs` so that a trap too many would show too.
inline bool serveUntil(int count, const QString& agent, const QString& community, int timeoutMs = 20000,
                       int extraMs = 300)
{
    QDeadlineTimer deadline(timeoutMs);
    while (queuedTraps() < count && !deadline.hasExpired())
        getValueOID(upTimeOid(), agent, community, false);
    QDeadlineTimer extra(extraMs);
    while (!extra.hasExpired())
        getValueOID(upTimeOid(), agent, community, false);
    return queuedTraps() == count;
}

}  // namespace trapserving
