// Reading of the configuration files: their lines in the files' code page, and the
// splitting of a line into fields.
#pragma once

#include <QString>
#include <QStringList>

// The lines of a text file decoded from "Windows-1251". A line ends at a line feed; a
// carriage return just before it is dropped. False when the file does not open
// (missing, unreadable, a folder); `lines` is then left empty.
bool readConfigLines(const QString& fileName, QStringList* lines);

// The parts of a line between the occurrences of `separator`, empty parts dropped
// ("a,,b" and ",a,b," both give "a" and "b"). Parts are not trimmed.
QStringList splitFields(const QString& line, const QString& separator);
