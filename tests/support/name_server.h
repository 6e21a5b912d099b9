// A name server on loopback for this process's resolver (tests/fixtures/slow_dns.py), made the
// process's own by a bind mount over /etc/resolv.conf in a mount namespace of its own.
#pragma once

#include "support/small_disk.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

class NameServer {
public:
    NameServer() = default;
    ~NameServer();
    NameServer(const NameServer&) = delete;
    NameServer& operator=(const NameServer&) = delete;

    // Answers each reverse lookup after `delay` seconds ("never": no query is ever answered),
    // but never that of an address whose last octet is in `silent`; the resolver gives up on a
    // query after `timeoutSeconds`. Its files go in `folder`.
    bool start(const QString& folder, const QString& delay, int timeoutSeconds,
               const QStringList& silent = QStringList());
    // The names of the queries it got, oldest first.
    QStringList queries() const;
    // How many of them asked for `name`, in any case.
    int queries(const QString& name) const;

private:
    QProcess process_;
    QString log_;
};

// Whether main gave the process a mount namespace of its own.
extern bool privateMounts;

// The main function of a test that needs a name server: the mount namespace is made before
// the application object and any thread, so that every thread has it.
template <typename Application, typename Test>
int execWithPrivateMounts(int argc, char** argv)
{
    privateMounts = smalldisk::enterPrivateMounts();
    Application app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
