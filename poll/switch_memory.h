// What the monitor thread remembers of the switches it polls: the number of the pass it is
// in, and one record per switch of what went unanswered (its silence in this pass, the
// objects left alone, the cuts of its tables). The records are emptied when the thread
// starts, so that "Restart" asks every switch afresh, and a switch's record goes with its
// last monitored row. Only the thread that polls (the monitor thread) touches them.
#pragma once

#include "poll/back_off.h"
#include "snmp/snmp_library.h"

#include <QHash>
#include <QString>

#include <functional>

// An object that went unanswered (poll/unanswered_objects.h).
struct ObjectMemory {
    int unansweredInRow = 0;  // requests in a row that went unanswered while the switch answered
    BackOff backOff;          // left alone once it has failed
    int reachedPass = 0;      // the last pass whose polls came to it
    int triedPass = 0;        // the last pass that asked it while it was left alone, or left it alone
};

// The walks of one of the switch's tables since its last walk that ended on its own
// (poll/table_cuts.h).
struct TableMemory {
    BackOff backOff;
    int probe = 0;         // the row limit of its walks after a cut; 0: the full limit
    bool endless = false;  // cut at the full limit: its probes do not grow
    int wholeRows = 0;     // the rows of its last walk that ended on its own
    qint64 fullWalkMs = 0;      // when its last walk to the full limit began
    qint64 fullWalkTookMs = 0;  // and how long that walk took
    int limit = 0;         // of the walk in this pass
    int fullLimit = 0;
};

struct SwitchMemory {
    bool silent = false;            // answered nothing in this pass
    bool silentSincePassEnd = false;  // found silent by a request served after the last pass: not asked in the next
    int retryUnansweredPass = 0;    // the pass in which an object left alone went unanswered again
    QHash<QString, ObjectMemory> objects;  // by the object's OID setting
    TableMemory tables[2];          // by SwitchTable
};

// The record of `device`, made empty when there is none.
SwitchMemory& switchMemory(const QString& device);
// The thread starts: every switch is asked afresh.
void forgetAllSwitches();

// A pass begins at its first row: a new number, every switch is asked again (except one
// that a request found silent since the last pass ended), and the records of switches with
// no monitored row are dropped. A pass that goes on at `resumeRow` after a single-row
// request is the same pass.
void beginPollPass();
// The pass ran to its last row: a switch found silent from now on stays silent in the next.
void endPollPass();
// The number of the pass in progress (0 before the first).
int pollPassNumber();
// The clock of the back-offs, in milliseconds; tests set their own.
qint64 pollClockMs();
void setPollClock(std::function<qint64()> clock);

// How a request to a switch ended.
enum class RequestOutcome {
    Answered,       // any answer, an error status or a failure that was not a timeout
    Unanswered,     // it timed out while the switch answers: the object's or walk's own fault
    SwitchSilent,   // the switch answers nothing: it is marked silent in this pass
};
// The one place that tells a timeout of the switch from one of the object or walk asked: one
// short request (sysUpTime.0, which every agent serves itself) follows the timeout. It has
// one second and one retry: a lost datagram does not make a live switch silent, and an agent
// that was only slow at one table answers once it is done with it. So one silent switch costs
// a pass one request timeout (the library's tries, 6 s by default) and this request (at most
// 2 s), once: its other rows in the pass ask it nothing.
RequestOutcome requestOutcome(const QString& device, const QString& community, snmplib::Status status);
// The switch answered nothing: its other rows in this pass ask nothing.
void markSwitchSilent(const QString& device);
// A single-row request asks the switch again, whatever the pass found.
void forgetSwitchSilent(const QString& device);
bool switchSilent(const QString& device);
