#include "snmp/snmp_requests.h"

#include "app/communic.h"
#include "app/logs.h"
#include "snmp/snmp_library.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>
#include <QObject>

namespace {

// The value buffer of one GET holds 999 octets and its terminating zero.
constexpr int maxValueOctets = 999;

// The community of the dummy request: one character, answered by no agent in particular.
const QString dummyCommunity = QStringLiteral("z");

void showStatus(const QString& text)
{
    if (communic)
        emit communic->sendStatus(text, 0);
}

// Each hexadecimal digit of `text` as four "0"/"1" characters, most significant bit first.
QString hexDigitsToBits(const QString& text)
{
    QString bits;
    for (const QChar c : text) {
        bool ok = false;
        const int value = QString(c).toInt(&ok, 16);
        if (!ok)
            continue;
        for (int bit = 3; bit >= 0; --bit)
            bits += (value >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    }
    return bits;
}

bool isException(int type)
{
    return type == snmplib::TypeNoSuchObject || type == snmplib::TypeNoSuchInstance
           || type == snmplib::TypeEndOfMibView;
}

}  // namespace

QString getValueOID(const QString& oid, const QString& address, const QString& community, bool hex,
                    snmplib::Status* status, const snmplib::Patience& patience)
{
    debugLog(QStringLiteral("begin getValueOID"));
    snmplib::Status unused;
    snmplib::Status& outcome = status ? *status : unused;
    outcome = snmplib::Status::Failure;
    snmplib::Session session(address, community, patience);
    if (!session.isOpen()) {
        debugLog(QStringLiteral("end getValueOID session is NULL"));
        return QString();
    }
    OidVector name;
    if (!snmplib::parseOid(oid, &name)) {
        debugLog(QStringLiteral("end getValueOID OID not parse"));
        return QString();
    }

    QVector<snmplib::Variable> answer;
    QByteArray value;
    QString bits;
    outcome = session.get({name}, &answer);
    switch (outcome) {
    case snmplib::Status::Success:
        for (const snmplib::Variable& var : answer) {
            if (hex)
                bits += hexDigitsToBits(snmplib::hexString(var.octets));
            else
                value = var.octets.left(maxValueOctets);
        }
        break;
    case snmplib::Status::Timeout:
        showStatus(QObject::tr("I can not get the name of the port !STAT_TIMEOUT"));
        debugLog(QStringLiteral("end getValueOID STAT_TIMEOUT"));
        break;
    case snmplib::Status::Failure:
        showStatus(QObject::tr("I can not get the name of the port !UNKNOWN ERROR"));
        debugLog(QStringLiteral("end getValueOID UNKNOWN ERROR"));
        break;
    case snmplib::Status::ErrorStatus:
        showStatus(QObject::tr("I can not get the name of the port !STAT_SUCCESS"));
        debugLog(QStringLiteral("end getValueOID !STAT_SUCCESS"));
        break;
    }
    debugLog(QStringLiteral("end getValueOID"));
    if (hex)
        return bits;
    const int zero = value.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? value : value.left(zero));
}

void getTableOID(const QString& root, const QString& device, const QString& community, int mode)
{
    debugLog(QStringLiteral("begin getTableOID"));
    OidVector current;
    if (!snmplib::parseOid(root, &current) || current.isEmpty()) {
        debugLog(QStringLiteral("end getTableOID OID not parse"));
        return;
    }
    snmplib::Session session(device, community);
    if (!session.isOpen()) {
        debugLog(QStringLiteral("end getTableOID session is NULL"));
        return;
    }
    QString macBase, portBase, statusBase;
    {
        QMutexLocker locker(&dataLock);
        macBase = oidMACTable;
        portBase = oidPortTable;
        statusBase = oidStatTable;
    }

    const snmplib::Status status = walkColumn(session, current, QStringLiteral("getTableOID"), true,
                                              [&](const snmplib::Variable& var) {
        if (mode == 0 && var.type == snmplib::TypeInteger) {
            auto* entry = new FdbPortEntry{var.name, oidIndexSuffix(portBase, var.name.size(), var.name.constData()),
                                           int(var.integer), QString(), device};
            QMutexLocker locker(&dataLock);
            fdbPorts.insert(entry);
        } else if (mode == 0 && var.type == snmplib::TypeOctetString) {
            auto* entry = new FdbAddressEntry{var.name, oidIndexSuffix(macBase, var.name.size(), var.name.constData()),
                                              snmplib::hexString(var.octets), device};
            QMutexLocker locker(&dataLock);
            fdbAddresses.insert(entry);
        } else if (mode == 1 && var.type == snmplib::TypeInteger) {
            auto* entry = new FdbStatusEntry{var.name, oidIndexSuffix(statusBase, var.name.size(), var.name.constData()),
                                             0, int(var.integer), QString(), device};
            QMutexLocker locker(&dataLock);
            fdbStatuses.insert(entry);
        }
    });
    if (status == snmplib::Status::Timeout)
        showStatus(QObject::tr("I can not get a table MAC !STAT_TIMEOUT"));
    else if (status == snmplib::Status::Failure)
        showStatus(QObject::tr("I can not get a table MAC !UNKNOWN ERROR"));
    debugLog(QStringLiteral("end getTableOID"));
}

snmplib::Status walkColumn(snmplib::Session& session, const OidVector& root, const QString& name,
                           bool processEvents, const std::function<void(const snmplib::Variable&)>& take)
{
    OidVector end = root;
    ++end.last();
    OidVector current = root;
    for (;;) {
        if (processEvents)
            QCoreApplication::processEvents();
        QVector<snmplib::Variable> answer;
        debugLog(name + QStringLiteral(" start snmp_synch_response"));
        const snmplib::Status status = session.getNext(current, &answer);
        debugLog(name + QStringLiteral(" end snmp_synch_response"));
        if (status != snmplib::Status::Success || answer.isEmpty())
            return status;
        bool walking = true;
        for (const snmplib::Variable& var : qAsConst(answer)) {
            // Past the column, an exception, or an agent that does not move forward: the
            // walk ends with this answer.
            if (snmplib::compareOid(end, var.name) <= 0 || isException(var.type)
                || snmplib::compareOid(var.name, current) <= 0) {
                walking = false;
                continue;
            }
            current = var.name;
            take(var);
        }
        if (!walking)
            return snmplib::Status::Success;
    }
}

QString oidIndexSuffix(const QString& base, int count, const OidElem* name)
{
    OidVector parsed;
    const int length = snmplib::parseOid(base, &parsed) ? parsed.size() : maxOidLen;
    QString suffix;
    for (int position = length; position < count; ++position)
        suffix += QLatin1Char('.') + QString::number(name[position]);
    return suffix;
}

qint64 zaglushka()
{
    debugLog(QStringLiteral("begin zaglushka"));
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    {
        snmplib::Session session(QStringLiteral("127.0.0.1"), dummyCommunity);
        if (session.isOpen())
            session.get({}, nullptr);
    }
    QCoreApplication::processEvents();
    debugLog(QStringLiteral("end zaglushka"));
    return QDateTime::currentMSecsSinceEpoch() - start;
}
