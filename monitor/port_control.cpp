/*
 * Carries out the operator's port actions: switching a monitored port on or off, and sending the
 * configured forwarding-table clear to the first or second entry of deviceList. Each action copies
 * what it needs under dataLock, so the lock is not held while the SET waits. The SET then goes
 * through setWithOutcome. Only a completed switch of a port asks the monitor thread for a fresh
 * poll of that row.
 */
#include "monitor/port_control.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "snmp/snmp_set.h"
#include "ui_mwtrap.h"

#include <QMutexLocker>

namespace {

// One SET whose outcome stays on the status bar as the outcome of the operator's action. The
// outcome opens once the wait has ended: the monitor thread's texts of the wait are not in it.
bool setWithOutcome(const QString& caller, const QString& device, const QString& oid, char type,
                    const QString& value)
{
    // An empty result returns false at once, so no outcome is opened and nothing is reported.
    const std::optional<snmplib::Status> status = sendSet(caller, device, oid, type, value);
    if (!status)
        return false;
    // The outcome brackets only reportSet; mainWindow may be null, and then the report runs
    // without it.
    if (mainWindow)
        mainWindow->beginOutcome();
    const bool completed = reportSet(caller, *status);
    if (mainWindow)
        mainWindow->endOutcome();
    return completed;
}

// "Clear FDB (n)": the SET of one configured triple to entry `index` of deviceList.
void clearFdb(int index, const QString& slot, const QString& oid, const QString& type, const QString& value)
{
    debugLog(QStringLiteral("begin ") + slot);
    QString device;
    QString oidText;
    QString typeText;
    QString valueText;
    {
        QMutexLocker locker(&dataLock);
        // An index past the end of deviceList gives an empty device name rather than failing.
        device = deviceList.value(index);
        oidText = oid;
        typeText = type;
        valueText = value;
    }
    // Only the first character of the configured type is sent, so "i" and "int" both send 'i'; an
    // empty type sends nothing.
    if (!typeText.isEmpty())
        setsnmmovalue(device, oidText, typeText.at(0).toLatin1(), valueText);
    debugLog(QStringLiteral("end ") + slot);
}

}  // namespace

void setsnmmoid(int row, bool off)
{
    if (!monIdle)
        return;
    QString device;
    QString oid;
    {
        QMutexLocker locker(&dataLock);
        if (row < 0 || row >= monRows.size())
            return;
        device = monRows[row]->device;
        // The row's ifIndex is appended to oidAdmin; ifIndex 5 gives oidAdmin followed by ".5".
        oid = oidAdmin + QLatin1Char('.') + QString::number(monRows[row]->ifIndex);
    }
    debugLog(QStringLiteral("begin setsnmmoid"));
    // The standard interface admin status values: 2 takes the port down, 1 brings it up.
    const QString admin = off ? QStringLiteral("2") : QStringLiteral("1");
    if (setWithOutcome(QStringLiteral("setsnmmoid"), device, oid, 'i', admin)) {
        // A SET that was not completed leaves the row to its next regular poll.
        requestPoll(row);
        debugLog(QStringLiteral("===port on/off==="));
    }
    debugLog(QStringLiteral("end setsnmmoid"));
}

void setsnmmovalue(const QString& device, const QString& oid, char type, const QString& value)
{
    if (!monIdle)
        return;
    debugLog(QStringLiteral("begin setsnmmovalue"));
    setWithOutcome(QStringLiteral("setsnmmovalue"), device, oid, type, value);
    debugLog(QStringLiteral("end setsnmmovalue"));
}

void mwTrap::on_portoff()
{
    debugLog(QStringLiteral("begin on_portoff"));
    setsnmmoid(ui->twMon->currentRow(), true);
    debugLog(QStringLiteral("end on_portoff"));
}

void mwTrap::on_porton()
{
    debugLog(QStringLiteral("begin on_porton"));
    setsnmmoid(ui->twMon->currentRow(), false);
    debugLog(QStringLiteral("end on_porton"));
}

void mwTrap::on_clefdb1()
{
    clearFdb(0, QStringLiteral("on_clefdb1"), oidClearFDB1, oidTypeFDB1, oidValueFDB1);
}

void mwTrap::on_clefdb2()
{
    clearFdb(1, QStringLiteral("on_clefdb2"), oidClearFDB2, oidTypeFDB2, oidValueFDB2);
}
