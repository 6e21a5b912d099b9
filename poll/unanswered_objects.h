// Objects that a switch leaves unanswered while it answers others: some agents never answer a
// GET for an object they do not implement (the VLAN objects, the ifXTable on agents with only
// the old interface table, the NUcast counters) instead of answering noSuchObject. Such an
// object is left alone for that switch as a cut table is (poll/back_off.h): the poll goes on
// without it, and its value stays as for no answer. Monitor thread only.
// - One lost request is not yet such a fault: an object is left alone only once two requests
//   for it in a row went unanswered (on two ports of the switch, or on two polls of its one
//   port), so that under random loss it is still asked on the switch's other ports.
// - Objects that come due in the same pass are asked again one at a time, the one tried
//   longest ago first: once one of them goes unanswered again, the switch's others that are
//   due share its outcome and are left alone as long again, so that they cost about one
//   timeout between them, however many come due, and each is the one asked in turn. Once it
//   is answered, the others are asked at once. The same holds for the second requests of
//   objects that went unanswered once: the first of them found unanswered twice leaves the
//   others alone as well.
#pragma once

#include "poll/switch_memory.h"

#include <QString>

// Whether to ask `device` in this pass for the object of the OID setting `object` (the
// object's OID without the index of the port or VLAN).
bool objectAsked(const QString& device, const QString& object);
// How the request for the object ended (poll/switch_memory.h): it was answered, or it went
// unanswered while the switch answers; the outcome is returned.
RequestOutcome noteObjectRequest(const QString& device, const QString& community, const QString& object,
                                 snmplib::Status status);
