/*
 * Walks one SNMP table column with repeated GETNEXT requests and hands each variable inside the
 * column to a callback. Keys of the rows taken let the loop tell an agent that wraps back to a row
 * it already read (Whole) from one that answers out of order (Stray). The stop request and the row
 * limit are checked before each request.
 */
#include "poll/column_walk.h"

#include "app/logs.h"
#include "poll/thread_mon.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Rows are told apart by a 64-bit hash of their names: a walk of a million rows keeps 8 MB.
quint64 rowKey(const OidVector& name)
{
    // Two differently seeded 32-bit hashes are joined into one key; two distinct rows that match
    // in both would be taken for a row already read.
    return quint64(qHash(name, 0)) << 32 | qHash(name, 1);
}

bool isException(int type)
{
    return type == snmplib::TypeNoSuchObject || type == snmplib::TypeNoSuchInstance
           || type == snmplib::TypeEndOfMibView;
}

}  // namespace

WalkResult walkColumn(snmplib::Session& session, const OidVector& root, const QString& name, int maxRows,
                      bool processEvents, const std::function<void(const snmplib::Variable&)>& take)
{
    // The first OID past the column: root 1.3.6.1.2 gives end 1.3.6.1.3, so any answer at or
    // beyond it has left the subtree.
    OidVector end = root;
    ++end.last();
    OidVector current = root;
    int rows = 0;
    std::vector<quint64> read;
    for (;;) {
        // An agent whose column never ends must not hold a closing window.
        if (monStopRequested()) {
            debugLog(name + QStringLiteral(" stop"));
            return {WalkEnd::Unfinished, snmplib::Status::Success, rows};
        }
        if (rows >= maxRows) {
            debugLog(name + QStringLiteral(" cut at %1 rows").arg(rows));
            return {WalkEnd::Limit, snmplib::Status::Success, rows};
        }
        if (processEvents)
            QCoreApplication::processEvents();
        QVector<snmplib::Variable> answer;
        debugLog(name + QStringLiteral(" start snmp_synch_response"));
        const snmplib::Status status = session.getNext(current, &answer);
        debugLog(name + QStringLiteral(" end snmp_synch_response"));
        if (status == snmplib::Status::Timeout || status == snmplib::Status::Failure)
            return {WalkEnd::Unfinished, status, rows};
        if (status != snmplib::Status::Success || answer.isEmpty())
            return {WalkEnd::Whole, status, rows};
        WalkEnd ending = WalkEnd::Whole;
        bool walking = true;
        for (const snmplib::Variable& var : qAsConst(answer)) {
            // An answer at or past the end, or of an exception type, ends the walk as Whole with
            // no further request.
            if (snmplib::compareOid(end, var.name) <= 0 || isException(var.type)) {
                walking = false;
            } else if (snmplib::compareOid(var.name, current) <= 0) {
                walking = false;
                if (std::find(read.cbegin(), read.cend(), rowKey(var.name)) != read.cend()) {
                    debugLog(name + QStringLiteral(" back at a row already read"));
                } else {
                    debugLog(name + QStringLiteral(" OID not increasing"));
                    ending = WalkEnd::Stray;
                }
            } else {
                current = var.name;
                read.push_back(rowKey(var.name));
                ++rows;
                take(var);
            }
        }
        if (!walking)
            return {ending, snmplib::Status::Success, rows};
    }
}
