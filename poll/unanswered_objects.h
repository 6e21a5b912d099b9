// Objects that a switch leaves unanswered while it answers others: some agents never answer a
// GET for an object they do not implement (the VLAN objects, the ifXTable on agents with only
// the old interface table, the NUcast counters) instead of answering noSuchObject. Each is
// left alone for that switch as a cut table is (poll/back_off.h): the poll goes on without
// it, and its value stays as for no answer. Monitor thread only.
#pragma once

#include <QString>

// Whether to ask `device` in this pass for the object of the OID setting `object` (the
// object's OID without the index of the port or VLAN).
bool objectAsked(const QString& device, const QString& object);
// The switch answered the object, or left it unanswered while it answers others.
void noteObjectAnswer(const QString& device, const QString& object, bool answered);
