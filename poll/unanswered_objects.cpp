#include "poll/unanswered_objects.h"

#include "app/logs.h"

namespace {

// Requests in a row that go unanswered before an object is left alone.
constexpr int unansweredToLeaveAlone = 2;

QString objectText(const QString& device, const QString& object)
{
    return device + QLatin1Char(' ') + object;
}

// An object is found left unanswered for good: the switch's others that wait for the answer to
// a further request (left alone and due now, or unanswered once) share its outcome as if asked.
void leaveOthersAlone(SwitchMemory& record, const QString& asked)
{
    for (auto it = record.objects.begin(); it != record.objects.end(); ++it) {
        const bool waiting = it->backOff.failures() > 0 ? it->backOff.due() : it->unansweredInRow > 0;
        if (it.key() != asked && waiting) {
            if (it->backOff.failures() == 0)
                it->triedPass = pollPassNumber();
            it->backOff.fail();
        }
    }
}

void noteUnanswered(const QString& device, const QString& object)
{
    SwitchMemory& record = switchMemory(device);
    ObjectMemory& memory = record.objects[object];
    const QString text = objectText(device, object);
    if (memory.backOff.failures() > 0) {
        record.retryUnansweredPass = pollPassNumber();
    } else if (++memory.unansweredInRow < unansweredToLeaveAlone) {
        debugLog(text + QStringLiteral(" unanswered once: asked again"));
        return;
    }
    leaveOthersAlone(record, object);
    memory.triedPass = pollPassNumber();
    const int alone = memory.backOff.fail();
    debugLog(text + QStringLiteral(" unanswered: not asked for the next %1 passes").arg(alone));
}

// Another object of the switch that is due and was tried longer ago than `due`. Only one that
// the switch's polls came to in this pass or the last counts: one they no longer come to (its
// ports are down, its table is left alone) would hold the others back for ever.
const QString* triedLongerAgo(const SwitchMemory& record, const ObjectMemory& due)
{
    for (auto it = record.objects.cbegin(); it != record.objects.cend(); ++it)
        if (it->backOff.failures() > 0 && it->triedPass < due.triedPass && it->reachedPass >= pollPassNumber() - 1
            && it->backOff.due())
            return &it.key();
    return nullptr;
}

}  // namespace

bool objectAsked(const QString& device, const QString& object)
{
    SwitchMemory& record = switchMemory(device);
    const auto found = record.objects.find(object);
    if (found == record.objects.end() || found->backOff.failures() == 0)
        return true;
    found->reachedPass = pollPassNumber();
    if (!found->backOff.due()) {
        debugLog(objectText(device, object)
                 + QStringLiteral(" not asked: unanswered %1 times in a row, asked again in pass %2")
                       .arg(found->backOff.failures())
                       .arg(found->backOff.tryAgainPass()));
        return false;
    }
    if (record.retryUnansweredPass == pollPassNumber()) {
        debugLog(objectText(device, object)
                 + QStringLiteral(" not asked: another object asked again went unanswered in this pass"));
        return false;
    }
    if (const QString* first = triedLongerAgo(record, *found)) {
        debugLog(objectText(device, object) + QStringLiteral(" not asked: %1 is asked again first").arg(*first));
        return false;
    }
    return true;
}

RequestOutcome noteObjectRequest(const QString& device, const QString& community, const QString& object,
                                 snmplib::Status status)
{
    const RequestOutcome outcome = requestOutcome(device, community, status);
    if (outcome == RequestOutcome::Unanswered) {
        noteUnanswered(device, object);
    } else if (outcome == RequestOutcome::Answered) {
        SwitchMemory& record = switchMemory(device);
        if (record.objects.remove(object) > 0)
            debugLog(objectText(device, object) + QStringLiteral(" answered again"));
    }
    return outcome;
}
