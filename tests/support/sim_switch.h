#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A simulated switch for tests: Debian's snmpd on one loopback address (port 161), served by
// tests/sim/switch.py from a JSON fixture (format in tests/sim/README.md). Run inside `unshare -n`.
class SimSwitch
{
public:
    SimSwitch(const QString &address, const QStringList &readCommunities,
              const QStringList &writeCommunities, const QJsonObject &fixture = QJsonObject());
    SimSwitch(const QString &address, const QStringList &readCommunities,
              const QStringList &writeCommunities, const QString &fixturePath);
    ~SimSwitch();

    SimSwitch(const SimSwitch &) = delete;
    SimSwitch &operator=(const SimSwitch &) = delete;

    // Puts a UDP relay in front of snmpd (tests/sim/relay.py), which drops or holds back requests
    // (and loses answers) as the fixture's "drop", "lose", "loss", "late" and "silentFrom" say:
    // an agent that leaves one object unanswered. Call before start().
    void putRelayInFront() { m_relayed = true; }

    // Starts snmpd (and the relay) and waits (up to about 5 s) until it answers; the request log is then empty.
    bool start();
    void stop();
    bool isRunning() const;
    // Stops snmpd (SIGSTOP): a switch that has gone silent. Requests wait unanswered in its
    // socket until resume() (SIGCONT), which answers them late.
    bool suspend();
    bool resume();

    QString address() const { return m_address; }
    QString fixturePath() const;

    // Replaces the fixture; the switch sees it from its next request.
    bool setFixture(const QJsonObject &fixture);

    // Lines "get OID", "getnext OID", "set OID TYPE VALUE" (OIDs without a leading dot), oldest first;
    // "error ..." lines report a fixture the back-end could not use.
    QStringList requests() const;
    void clearRequests();

    // What snmpd printed so far, for failure messages.
    QString output();

    // Runs snmptrap (or snmpinform) with the arguments as given; true when it exits with 0.
    static bool sendTrap(const QStringList &args, bool inform = false);

private:
    bool writeConfig();
    bool waitUntilAnswering();

    QString m_address;
    QStringList m_readCommunities;
    QStringList m_writeCommunities;
    QJsonObject m_fixture;
    bool m_fixtureValid = true;
    QTemporaryDir m_dir;
    QProcess m_snmpd;
    bool m_relayed = false;
    QProcess m_relay;
    QString m_output;
};
