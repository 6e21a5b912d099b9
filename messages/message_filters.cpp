/*
 * String rules behind the message views, using no table or lock: where the new messages begin, and
 * how "; "-separated detail lists are merged and read back.
 */
#include "messages/message_filters.h"

#include <QHash>

// Example: A, B, A, C gives 1, since A at index 2 last appeared at 0.
int newMessagesStart(const QStringList& texts)
{
    QHash<QString, int> lastSeen;
    int start = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const auto seen = lastSeen.constFind(texts.at(i));
        if (seen != lastSeen.constEnd())
            start = *seen + 1;
        lastSeen.insert(texts.at(i), i);
    }
    return start;
}

QString mergeDetails(const QString& shown, const QString& added)
{
    const QString separator = QStringLiteral("; ");
    QStringList items = shown.split(separator, Qt::SkipEmptyParts)
                        + added.split(separator, Qt::SkipEmptyParts);
    items.removeDuplicates();
    QString merged;
    for (const QString& item : items)
        merged += item + separator;
    // Drops the trailing "; ": trimmed takes the space, chop the semicolon.
    merged = merged.trimmed();
    merged.chop(1);
    return merged;
}

QString shownDetails(const QString& rowText, const QString& message)
{
    return rowText.trimmed().mid(message.length()).trimmed();
}
