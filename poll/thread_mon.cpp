#include "poll/thread_mon.h"

#include "app/communic.h"
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "poll/switch_memory.h"
#include "poll/port_poll.h"
#include "snmp/snmp_library.h"
#include "snmp/snmp_requests.h"
#include "ui_mwtrap.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <memory>

namespace {

QString readCommunity()
{
    QMutexLocker locker(&dataLock);
    return community_read;
}

int pollPeriod()
{
    QMutexLocker locker(&dataLock);
    return pollperiod;
}

// One poll; a poll whose requests all failed before they were sent has waited nowhere, so
// the trap listener is served after it if it has gone unserved for a second.
void poll(int row, bool inPass, PollAsker asker = PollAsker::Operator)
{
    getMonOID(readCommunity(), row, firstPassDone, inPass, asker == PollAsker::Operator);
    snmplib::keepListenerServed();
}

}  // namespace

bool monStopRequested()
{
    return !monRunning && pollRequest && pollRequestRow < 0;
}

void MyThreadMon::run()
{
    debugLog(QStringLiteral("begin run MyThreadMon"));
    // Traps are read in this thread's waits only, never while the GUI thread waits for a SET.
    snmplib::readTrapsInThisThread();
    int end;
    {
        QMutexLocker locker(&dataLock);
        end = monRows.size();
    }
    // What the last thread remembered of the switches is forgotten: "Restart" asks them all.
    forgetAllSwitches();
    // A closing window waits for none of this thread's requests.
    snmplib::abandonThreadRequestsWhen(monStopRequested);
    while (monRunning) {
        int row;
        PollAsker asker;
        if (takePollRequest(&row, &asker)) {
            poll(row, false, asker);
            continue;
        }

        // A pass interrupted by a request goes on as the same pass: the switches that did
        // not answer in it are still not asked. A switch that a request served since the last
        // pass found silent is not asked again at once either: one timeout is enough.
        if (resumeRow == 0)
            beginPollPass();
        bool interrupted = false;
        for (int i = resumeRow; i < end; ++i) {
            poll(i, true);
            if (pollRequest) {
                resumeRow = i + 1;
                interrupted = true;
                break;
            }
        }
        if (firstPassDone) {
            monIdle = true;
            emit communic->sendEnableMenu();
        }

        if (!interrupted) {
            endPollPass();
            passIntervalMs = QDateTime::currentMSecsSinceEpoch() - lastPassEndMs;
            lastPassEndMs = QDateTime::currentMSecsSinceEpoch();
            // Without rows and without a period the turns would spin: wait a second then.
            const int period = end == 0 ? std::max(pollPeriod(), 1) : pollPeriod();
            if (passIntervalMs < qint64(period) * 1000) {
                qint64 left = period - std::max<qint64>(passIntervalMs, 0) / 1000;
                // The requests served count against the wait as the dummy request does, or a
                // device whose traps keep asking for polls would hold the next pass back.
                qint64 spentMs = 0;
                auto count = [&left, &spentMs](qint64 ms) {
                    spentMs += std::max<qint64>(ms, 0);
                    left -= spentMs / 1000;
                    spentMs %= 1000;
                };
                while (left > 0 && !monStopRequested()) {
                    if (takePollRequest(&row, &asker)) {
                        if (row < 0 && !monRunning)
                            break;  // the stop, taken here: end the wait
                        QElapsedTimer served;
                        served.start();
                        poll(row, false, asker);
                        count(served.elapsed());
                        if (left <= 0)
                            break;
                    }
                    emit communic->sendStatus(tr("Delay: left %1 sec.").arg(left), 0);
                    const qint64 took = std::max<qint64>(zaglushka(monStopRequested), 0);
                    if (spentMs + took > 999) {
                        count(took);
                    } else {
                        // The rest of the second serves the trap listener too.
                        snmplib::serveSessions(static_cast<int>(1000 - spentMs - took), monStopRequested);
                        spentMs = 0;
                        --left;
                    }
                }
            }
            resumeRow = 0;
        }
        emit communic->sendStatus(QString(), 0);
        firstPassDone = true;
    }
    debugLog(QStringLiteral("end run MyThreadMon"));
}

void mwTrap::on_refor()
{
    if (!monIdle)
        return;
    debugLog(QStringLiteral("begin on_refor"));
    // The new thread starts as soon as the old one has ended, in whatever event loop the GUI
    // thread then runs (a dialog opened meanwhile has its own): traps are never left unread
    // for longer than that.
    auto restart = std::make_shared<QMetaObject::Connection>();
    *restart = connect(monThread, &QThread::finished, this, [this, restart] {
        disconnect(*restart);
        monRunning = true;
        monThread->start(QThread::InheritPriority);
        monIdle = true;
        debugLog(QStringLiteral("end on_refor"));
    });
    monRunning = false;
    monIdle = false;
}

void mwTrap::on_update()
{
    debugLog(QStringLiteral("begin on_update"));
    const int row = ui->twMon->currentRow();
    {
        QMutexLocker locker(&dataLock);
        if (row < 0 || row >= monRows.size()) {
            debugLog(QStringLiteral("end on_update no row"));
            return;
        }
        freeAll(portMacs);
        MonRow* r = monRows[row];
        r->clearMacTexts();
    }
    for (const char* title : {"MAC", "IP", "DNS"})
        if (QTableWidgetItem* item = ui->twMon->item(row, midx(QLatin1String(title))))
            item->setText(QString());
    requestPoll(row);
    debugLog(QStringLiteral("end on_update"));
}
