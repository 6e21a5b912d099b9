#include "snmp/snmp_requests.h"

#include "app/communic.h"
#include "app/logs.h"
#include "snmp/snmp_library.h"

#include <QCoreApplication>
#include <QDateTime>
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
    // Blanks and other non-hex characters fail toInt and are skipped, so "0A " gives "00001010": 0
    // gives four zeros, and A (10) gives 1,0,1,0 from bit 3 down.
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

}  // namespace

QString getValueOID(const QString& oid, const QString& address, const QString& community, bool hex,
                    snmplib::Status* status, const snmplib::Patience& patience)
{
    debugLog(QStringLiteral("begin getValueOID"));
    snmplib::Status unused;
    // The reference lets every path write one variable whether or not the caller passed `status`.
    // It starts as Failure, so the early returns for no session or a bad OID report Failure.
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
        // With `hex`, the octets of every variable are appended. Without it, each variable
        // overwrites `value`, so the last one wins, cut to 999 octets.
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
    // The text ends at the first zero byte, so "ab\0cd" gives "ab". A failed request leaves
    // `value` empty, so the result is "".
    const int zero = value.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? value : value.left(zero));
}

QString oidIndexSuffix(const QString& base, int count, const OidElem* name)
{
    OidVector parsed;
    // If `base` does not parse, the loop starts at maxOidLen. Example: base parses to 10
    // sub-identifiers, count is 12, name[10] is 5 and name[11] is 7, giving ".5.7".
    const int length = snmplib::parseOid(base, &parsed) ? parsed.size() : maxOidLen;
    QString suffix;
    for (int position = length; position < count; ++position)
        suffix += QLatin1Char('.') + QString::number(name[position]);
    return suffix;
}

qint64 zaglushka(bool (*abandon)())
{
    debugLog(QStringLiteral("begin zaglushka"));
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    {
        // The inner scope closes the session before processEvents runs. The outcome is ignored and
        // no answer is asked for, because only the time spent waiting matters.
        snmplib::Session session(QStringLiteral("127.0.0.1"), dummyCommunity, snmplib::Patience{-1, -1, abandon});
        if (session.isOpen())
            session.get({}, nullptr);
    }
    QCoreApplication::processEvents();
    debugLog(QStringLiteral("end zaglushka"));
    // Wall-clock milliseconds covering the session's opening, the wait, the close and the event
    // processing.
    return QDateTime::currentMSecsSinceEpoch() - start;
}
