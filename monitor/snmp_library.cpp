// Placeholder until the library module lands: every call fails.
#include "monitor/snmp_library.h"

namespace snmplib {
// Constructing and destroying a session does nothing with the host or community text.
Session::Session(const QString&, const QString&) {}
Session::~Session() {}
Status Session::get(const QVector<OidVector>&, QVector<Variable>*) { return Status::Failure; }
Status Session::getNext(const OidVector&, QVector<Variable>*) { return Status::Failure; }
Status Session::set(const OidVector&, char, const QString&, QVector<Variable>*) { return Status::Failure; }
Status Session::request(void*, QVector<Variable>*) { return Status::Failure; }
// parseOid leaves the vector as it was; compareOid reports every pair of OIDs equal.
bool parseOid(const QString&, OidVector*) { return false; }
int compareOid(const OidVector&, const OidVector&) { return 0; }
// printOid and hexString give empty text.
QString printOid(const OidVector&, int) { return QString(); }
QString hexString(const QByteArray&) { return QString(); }
void readMib(const QString&) {}
void logError(const QString&) {}
void initLibrary() {}
// The listener always reports a busy port, and trapListenerOpen stays false.
ListenerResult openTrapListener(const QString&) { return ListenerResult::PortBusy; }
void closeTrapListener() {}
bool trapListenerOpen() { return false; }
void setNotificationHandler(NotificationHandler) {}
}
