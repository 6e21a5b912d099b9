// The rules of the "New Messages" and "Unique Messages" views.
#pragma once

#include <QString>
#include <QStringList>

// Where "New Messages" starts: just after the latest earlier occurrence of the newest
// text that repeats an earlier one; 0 when no text repeats.
int newMessagesStart(const QStringList& texts);

// The union of two detail lists (items separated by "; "), written the same way.
QString mergeDetails(const QString& shown, const QString& added);

// The details a unique-message row shows after its message text.
QString shownDetails(const QString& rowText, const QString& message);
