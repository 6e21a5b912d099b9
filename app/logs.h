// The debug log, the daily event log and the detached command runner.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Without TZ the C library looks at /etc/localtime again for every local time it makes,
// and every log line and trap makes one: have it read the file once. Called first in main.
void readTimeZoneOnce();
// The local time of a moment (milliseconds since the epoch, UTC) with the fields that
// QDateTime::fromMSecsSinceEpoch gives it, as a time at its offset from UTC. The offset is
// looked up once for each minute (offsets change on whole minutes), not for every time.
QDateTime localTimeAt(qint64 utcMs);
// The local time now, for log lines and trap records.
QDateTime currentLocalTime();
// Appends "dd.MM.yyyy-hh:mm:ss:zzz,<text>" to "debug.txt" when the "debug" switch is on.
// A line feed or carriage return in the text is written as a blank: one call, one line.
// The log is written only when it is a regular file.
void debugLog(const QString& text);
// The same line to "log-dd-MM-yyyy.txt" of the current day when the "log" switch is on.
void eventLog(const QString& text);
// A time as the logs stamp it, "dd.MM.yyyy-hh:mm:ss:zzz"; "" for a null time.
QString logTimeText(const QDateTime& time);
// Starts a command line detached, unless it is empty or "empty". The line is split into
// a program and its arguments (double quotes group blanks); no shell sees it.
void runCommand(const QString& command);
// The command lines that start nothing: "" and "empty".
bool startsNothing(const QString& command);
// Starts a program (the first entry) with its arguments detached; nothing when empty.
void runArguments(QStringList arguments);
